#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the three builds, starts the services the tests
# need (Firebird, an X display for Wine), runs the native tests, the Windows x86_64 tests under Wine
# and the Windows i686 tests under the 32-bit Wine (which a 64-bit machine runs through qemu-user),
# stops what it started, and fails on any failure.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

# Everything the run calls is installed first and checked, so that a missing program is named with
# its package here rather than failing half-way with "command not found".
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" linux win64 win32 clang

# Wine's programs are called one way throughout: the 64-bit loader and server of Debian's wine64
# (CMake's test emulator is the same loader, cmake/mingw-x86_64.cmake), and for the i686 programs the
# 32-bit loader of wine32 (cmake/mingw-i686.cmake), which the same 64-bit server serves.
WINE=/usr/lib/wine/wine64
WINE32=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver64

started_firebird=0
xvfb_pid=
export WINEPREFIX=${VORTA_WINEPREFIX:-$(mktemp -d /tmp/vorta-wine.XXXXXX)}
# The i686 programs run in a prefix of a 32-bit Windows (WINEARCH=win32), as the 32-bit build's users have.
WINEPREFIX32=${VORTA_WINEPREFIX32:-$(mktemp -d /tmp/vorta-wine32.XXXXXX)}
cleanup() {
  set +e
  WINEPREFIX=$WINEPREFIX "$WINESERVER" -k 2>/dev/null
  WINEPREFIX=$WINEPREFIX32 "$WINESERVER" -k 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  ((started_firebird)) && "$ROOT/scripts/firebird-test-server.sh" stop
  [[ -z ${VORTA_WINEPREFIX:-} ]] && rm -rf "$WINEPREFIX"
  [[ -z ${VORTA_WINEPREFIX32:-} ]] && rm -rf "$WINEPREFIX32"
}
trap cleanup EXIT

if ! "$ROOT/scripts/firebird-test-server.sh" status >/dev/null 2>&1; then
  "$ROOT/scripts/firebird-test-server.sh" start
  started_firebird=1
fi

# An X display of our own for the windows, message boxes and dialogs that Wine shows.
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 1 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done

export WINEDEBUG=-all
# wine: the loader; the prefix comes from WINEPREFIX (and WINEARCH for a new 32-bit one).
make_prefix() {
  local wine=$1
  "$wine" wineboot -i >/dev/null 2>&1
  # The new prefix goes on starting its services after wineboot returns; a test that installs a service
  # before they are done finds the service manager refusing it. Wait until the prefix is idle.
  "$WINESERVER" -w
  # No window manager runs on that display: Wine then places and activates its windows itself, instead
  # of waiting up to 2 s on every window it destroys for a manager that never answers.
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
  "$WINESERVER" -w  # a persistent server cannot start while another one serves the prefix (exit 2)
  # The prefix's server and its background programs (services, plug and play, RPC) then stay up for
  # the whole run, started here once with no terminal. Otherwise every test program starts them anew
  # and they linger 3 s after it ends, holding the test's output open (4 s of every program's 5 under
  # the emulated 32-bit Wine), and what they print while they go down, such as a crash of the
  # emulator, lands in that test's output.
  "$WINESERVER" -p
  "$wine" wineboot </dev/null >/dev/null 2>&1
}
make_prefix "$WINE"
WINEPREFIX=$WINEPREFIX32 WINEARCH=win32 make_prefix "$WINE32"

status=0
echo "== native tests"
# The database tests must run here, against the server started above, not be skipped.
VORTA_REQUIRE_FIREBIRD=1 ctest --test-dir build/linux --output-on-failure || status=1
echo "== native tests built by clang with the address, leak and undefined-behaviour sanitizers"
# Any report of a sanitizer ends its program with a failure, so it fails its test.
# intercept_tls_get_addr=0: LeakSanitizer does not follow the blocks of dynamic thread-local storage
# through its own record of __tls_get_addr's answers, which that runtime (clang 14) misreads with the
# libraries the database client loads on a fresh Debian 12: a bogus block made its tracer crash at every
# exit of the database tests there. The blocks stay reachable for it through each thread's own vector.
sanitized_ctest() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    VORTA_REQUIRE_FIREBIRD=1 ctest --test-dir build/clang --output-on-failure "$@"
}
sanitized_log=$(mktemp /tmp/vorta-sanitized.XXXXXX)
if ! sanitized_ctest 2>&1 | tee "$sanitized_log"; then
  # LeakSanitizer's own tracer now and then crashes while it stops a program's threads at exit
  # ("Tracer caught signal 11", a known fault of the sanitizer runtime). When that is the only fault
  # (every test passed, no sanitizer reported anything), the failed programs run once more.
  if grep -q 'LeakSanitizer has encountered a fatal error' "$sanitized_log" &&
    ! grep -qE 'ERROR: [A-Za-z]+Sanitizer|runtime error:|\[  FAILED  \]' "$sanitized_log"; then
    echo "(LeakSanitizer's tracer crashed at a program's exit, not a finding: the failed tests run again)"
    sanitized_ctest --rerun-failed || status=1
  else
    status=1
  fi
fi
rm -f "$sanitized_log"
echo "== fuzz targets, ${VORTA_FUZZ_SECONDS:-30} s each"
"$ROOT/scripts/fuzz.sh" "${VORTA_FUZZ_SECONDS:-30}" "$ROOT/build/clang" || status=1
echo "== Windows x86_64 tests under Wine"
# The Czech locale gives Wine the Central European ANSI code page (1250), as on the applications' machines.
LC_ALL=cs_CZ.UTF-8 ctest --test-dir build/win64 --output-on-failure || status=1
echo "== Windows i686 tests under the 32-bit Wine (qemu-user)"
WINEPREFIX=$WINEPREFIX32 LC_ALL=cs_CZ.UTF-8 ctest --test-dir build/win32 --output-on-failure || status=1
exit $status
