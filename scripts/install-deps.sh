#!/usr/bin/env bash
# Installs what building and testing need, when something is missing (Debian packages; run as root).
#   scripts/install-deps.sh           install the missing packages, then check every program is there
#   scripts/install-deps.sh --check   only check, naming the package that brings a missing program
# The table below is the one list of what the scripts and the tests call; add to it, not around it.
set -euo pipefail

# program (absolute path, or a name looked up on PATH) -> Debian package that brings it
programs=(
  cmake:cmake
  g++:g++
  clang++:clang
  make:make
  pkg-config:pkgconf
  x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64
  x86_64-w64-mingw32-windres:binutils-mingw-w64-x86-64
  x86_64-w64-mingw32-objdump:binutils-mingw-w64-x86-64
  i686-w64-mingw32-g++-posix:g++-mingw-w64-i686
  i686-w64-mingw32-windres:binutils-mingw-w64-i686
  /usr/lib/wine/wine64:wine64
  /usr/lib/wine/wineserver64:wine64
  Xvfb:xvfb
  localedef:locales
  /usr/sbin/firebird:firebird3.0-server
  isql-fb:firebird3.0-utils
  fbsvcmgr:firebird3.0-utils
  gbak:firebird3.0-utils
  gfix:firebird3.0-utils
  start-stop-daemon:dpkg
  runuser:util-linux
  findmnt:util-linux
  ss:iproute2
  setfattr:attr
  getfattr:attr
  xwininfo:x11-utils
)
# Packages that bring no program of the table: libraries and sources the builds and tests use.
libraries=(googletest libcli11-dev libfbclient2 firebird-dev libclang-rt-14-dev)

program_present() {
  if [[ $1 == /* ]]; then [[ -x $1 ]]; else command -v "$1" >/dev/null 2>&1; fi
}

package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

check() {
  local entry missing=0
  for entry in "${programs[@]}"; do
    if ! program_present "${entry%%:*}"; then
      echo "install-deps: '${entry%%:*}' is missing: it comes with the Debian package ${entry#*:}" >&2
      missing=1
    fi
  done
  for entry in "${libraries[@]}"; do
    if ! package_installed "$entry"; then
      echo "install-deps: the Debian package $entry is missing" >&2
      missing=1
    fi
  done
  if ! locale -a 2>/dev/null | grep -ix 'cs_CZ\.utf-\?8' >/dev/null; then
    echo "install-deps: the locale cs_CZ.UTF-8 is missing (localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8)" >&2
    missing=1
  fi
  return $missing
}

if [[ ${1:-} == --check ]]; then
  check
  exit
fi

wanted=()
for entry in "${programs[@]}"; do wanted+=("${entry#*:}"); done
wanted+=("${libraries[@]}")
missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  package_installed "$p" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Windows tests run under LC_ALL=cs_CZ.UTF-8 (ANSI code page 1250); without that host locale Wine
# cannot map non-ASCII file names (Czech folder names) to the host's file system.
# It goes into the system's list as well: a later reconfiguration of the locales package (an install of
# the C library for another architecture, say) rebuilds the locales from that list and drops others.
if ! locale -a 2>/dev/null | grep -ix 'cs_CZ\.utf-\?8' >/dev/null; then
  if [[ -f /etc/locale.gen ]] && command -v locale-gen >/dev/null; then
    grep -qx 'cs_CZ.UTF-8 UTF-8' /etc/locale.gen || echo 'cs_CZ.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen >/dev/null
  else
    localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8
  fi
fi

check
