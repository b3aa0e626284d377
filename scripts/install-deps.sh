#!/usr/bin/env bash
# Installs what building and testing need, when something is missing (Debian packages; run as root).
set -euo pipefail

packages=(cmake g++ make googletest g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 xvfb locales
          firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev attr iproute2 x11-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Windows tests run under LC_ALL=cs_CZ.UTF-8 (ANSI code page 1250); without that host locale Wine
# cannot map non-ASCII file names (Czech folder names) to the host's file system.
if ! locale -a 2>/dev/null | grep -ix 'cs_CZ\.utf-\?8' >/dev/null; then
  localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8
fi
