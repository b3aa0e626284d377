#!/usr/bin/env bash
# Runs the i686 tests named in tests/i686-subset.txt under the 32-bit Wine (/usr/lib/wine/wine), which
# these 64-bit machines run through qemu-user emulation (scripts/install-deps.sh sets that up).
#   scripts/test-i686.sh [build folder, default build/win32]
# Expects WINEPREFIX (a 32-bit prefix, made with WINEARCH=win32) and DISPLAY; all programs share that
# prefix, whose server is kept running between them, so each pays only its own start.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$ROOT/build/win32}/bin
WINE32=/usr/lib/wine/wine
: "${WINEPREFIX:?a 32-bit Wine prefix}" "${DISPLAY:?an X display}"
export WINEDEBUG=${WINEDEBUG:--all}

status=0
while read -r program filter _; do
  [[ -z $program || $program == \#* ]] && continue
  started=$SECONDS
  log=$(mktemp /tmp/vorta-i686.XXXXXX)
  if (cd "$bin" && LC_ALL=cs_CZ.UTF-8 timeout 1500 "$WINE32" "$program.exe" --gtest_brief=1 \
        --gtest_filter="$filter") >"$log" 2>&1 </dev/null; then
    echo "i686: $program ($filter): $(grep -o '[0-9]* tests\?\.' "$log" | tail -1 | tr -d .) passed, $((SECONDS - started)) s"
  else
    echo "i686: $program ($filter) FAILED after $((SECONDS - started)) s:" >&2
    tail -60 "$log" >&2
    status=1
  fi
  rm -f "$log"
done <"$ROOT/tests/i686-subset.txt"
exit $status
