#!/usr/bin/env bash
# Installs what building and testing need, when something is missing (Debian packages; run as root).
#   scripts/install-deps.sh           install the missing packages, then check every program is there
#   scripts/install-deps.sh --check   only check, naming the package that brings a missing program
# The table below is the one list of what the scripts and the tests call; add to it, not around it.
set -euo pipefail

# program (absolute path, or a name looked up on PATH) -> Debian package that brings it
programs=(
  cmake:cmake
  gcc:gcc
  g++:g++
  clang:clang
  clang++:clang
  make:make
  pkg-config:pkgconf
  x86_64-w64-mingw32-gcc-posix:gcc-mingw-w64-x86-64
  x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64
  x86_64-w64-mingw32-windres:binutils-mingw-w64-x86-64
  x86_64-w64-mingw32-objdump:binutils-mingw-w64-x86-64
  i686-w64-mingw32-gcc-posix:gcc-mingw-w64-i686
  i686-w64-mingw32-g++-posix:g++-mingw-w64-i686
  i686-w64-mingw32-windres:binutils-mingw-w64-i686
  i686-w64-mingw32-dlltool:binutils-mingw-w64-i686
  /usr/lib/wine/wine64:wine64
  /usr/lib/wine/wineserver64:wine64
  /usr/lib/wine/wine:wine32:i386
  /usr/bin/qemu-i386:qemu-user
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
  /usr/bin/python3:python3
  makensis:nsis
  doxygen:doxygen
  groff:groff-base
)
# Packages that bring no program of the table: libraries and sources the builds and tests use.
libraries=(googletest libcli11-dev libfbclient2 firebird-dev libclang-rt-14-dev)
# The i686 tests run Debian's 32-bit Wine, which a 64-bit machine runs through qemu-user. Debian 12's
# own qemu (7.2) needs about a minute of emulated start-up for every 32-bit Wine program (it walks its
# map of the guest's memory page by page on each of the thousands of mappings Wine makes at start);
# 8.0 keeps that map in a tree, and 10.0 from bookworm-backports starts a program in about a second.
qemu_package=qemu-user
qemu_minimum=1:8.0
# UTF-8 locales the tests run in. The Windows tests run under LC_ALL=cs_CZ.UTF-8 (ANSI code page 1250);
# without that host locale Wine cannot map non-ASCII file names (Czech folder names) to the host's file
# system. The version-language test starts Wine in the others too, some with LANG and LC_CTYPE or
# LC_MESSAGES naming different ones: Wine takes a locale that is not installed as C.
locales=(cs_CZ sk_SK pl_PL de_DE en_GB)

program_present() {
  if [[ $1 == /* ]]; then [[ -x $1 ]]; else command -v "$1" >/dev/null 2>&1; fi
}

locale_present() {  # language_TERRITORY: whether its UTF-8 locale is installed
  locale -a 2>/dev/null | grep -ix "$1\.utf-\?8" >/dev/null
}

package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

qemu_new_enough() {
  package_installed "$qemu_package" &&
    dpkg --compare-versions "$(dpkg-query -W -f='${Version}' "$qemu_package")" ge "$qemu_minimum"
}

# The kernel hands i386 ELF programs (the 32-bit Wine) to qemu-i386 through binfmt_misc. Ours is the
# usual qemu-user line for i386 with the F flag: the interpreter is opened once, at registration, so it
# also works in other mount namespaces and chroots.
binfmt=/proc/sys/fs/binfmt_misc
i386_magic='7f454c4601010100000000000000000002000300'
i386_registration() {  # prints the enabled registration that handles i386 programs, if any
  local entry
  for entry in "$binfmt"/*; do
    [[ -f $entry && $entry != */register && $entry != */status ]] || continue
    if grep -qx 'enabled' "$entry" && grep -q "^magic $i386_magic" "$entry"; then
      echo "$entry"
      return 0
    fi
  done
  return 1
}
register_i386() {
  if ! mountpoint -q "$binfmt"; then
    mount -t binfmt_misc binfmt_misc "$binfmt"
  fi
  # Someone else's registration is used as it is, never changed or removed.
  i386_registration >/dev/null && return 0
  # A registration of ours that was left disabled is replaced. (An enabled one is kept above: flag F
  # holds its interpreter open, so it goes on working even when that file is gone.)
  if [[ -e $binfmt/vorta-qemu-i386 ]]; then
    echo -1 >"$binfmt/vorta-qemu-i386"
  fi
  printf '%s' ':vorta-qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:F' \
    >"$binfmt/register"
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
  for entry in "${locales[@]}"; do
    if ! locale_present "$entry"; then
      echo "install-deps: the locale $entry.UTF-8 is missing (localedef -i $entry -f UTF-8 $entry.UTF-8)" >&2
      missing=1
    fi
  done
  if package_installed "$qemu_package" && ! qemu_new_enough; then
    echo "install-deps: $qemu_package is older than $qemu_minimum: 32-bit Wine programs would start in minutes, not seconds (Debian 12: bookworm-backports)" >&2
    missing=1
  fi
  if ! i386_registration >/dev/null; then
    echo "install-deps: 32-bit programs cannot run: no binfmt_misc registration for i386 programs (run scripts/install-deps.sh as root)" >&2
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
  [[ $p == "$qemu_package" ]] && continue  # below: it may have to come from elsewhere
  package_installed "$p" || missing+=("$p")
done
qemu_from=()
if ! qemu_new_enough && [[ $(. /etc/os-release && echo "${VERSION_CODENAME:-}") == bookworm ]]; then
  qemu_from=(-t bookworm-backports)
fi
if ((${#missing[@]})) || ! qemu_new_enough; then
  export DEBIAN_FRONTEND=noninteractive
  if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  if ((${#qemu_from[@]})) && ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    cat >/etc/apt/sources.list.d/vorta-bookworm-backports.sources <<'SOURCES'
# Added by vorta's scripts/install-deps.sh for qemu-user: packages from backports are installed only
# when asked for by name.
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  fi
  apt-get update -qq
  if ((${#missing[@]})); then
    echo "install-deps: installing ${missing[*]}"
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  if ! qemu_new_enough; then
    echo "install-deps: installing $qemu_package ${qemu_from[*]}"
    apt-get install -y -qq --no-install-recommends "${qemu_from[@]}" "$qemu_package" >/dev/null
  fi
fi

register_i386

# The locales go into the system's list as well: a later reconfiguration of the locales package (an
# install of the C library for another architecture, say) rebuilds the locales from that list and drops
# others.
generate=()
for entry in "${locales[@]}"; do locale_present "$entry" || generate+=("$entry"); done
if ((${#generate[@]})); then
  if [[ -f /etc/locale.gen ]] && command -v locale-gen >/dev/null; then
    for entry in "${generate[@]}"; do
      grep -qx "$entry.UTF-8 UTF-8" /etc/locale.gen || echo "$entry.UTF-8 UTF-8" >>/etc/locale.gen
    done
    locale-gen >/dev/null
  else
    for entry in "${generate[@]}"; do localedef -i "$entry" -f UTF-8 "$entry.UTF-8"; done
  fi
fi

check
