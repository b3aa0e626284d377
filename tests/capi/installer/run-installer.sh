#!/bin/sh
# Builds tests/capi/installer/VortaInstaller.nsi with makensis, runs the installer silently under the
# 32-bit Wine (WINEPREFIX as the i686 tests have it) and checks what it found and left behind.
#   run-installer.sh <wine loader> <folder of the i686 vorta.dll> <version fixtures folder>
set -eu
wine=$1
bin=$2
fixtures=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vorta-installer.XXXXXX)
trap 'rm -rf "$work"' EXIT
makensis -V2 -INPUTCHARSET UTF8 -DBIN="$bin" -DFIXTURES="$fixtures" -DOUTFILE="$work/vorta-test-installer.exe" \
  "$here/VortaInstaller.nsi"
target="$work/cil"
# the installer's folder as Windows names it: Wine's drive Z: is the root of this file system
"$wine" "$work/vorta-test-installer.exe" /S "/D=Z:$(printf '%s' "$target" | tr / '\\')"
if [ ! -f "$target/results.txt" ]; then
  echo "the installer wrote no results" >&2
  exit 1
fi
iconv -f UTF-16 -t UTF-8 "$target/results.txt" | tr -d '\r' >"$work/results"
cat "$work/results"
fail=0
expect() {  # name, extended regular expression its value must match
  if ! grep -Eq "^$1=$2\$" "$work/results"; then
    echo "FAILED: $1 should match $2" >&2
    fail=1
  fi
}
expect loaded '[1-9][0-9]*'
expect version '[1-9][0-9]*'
expect is_admin '0,[01]'
expect free_space '0,[1-9][0-9]*'
expect compare '0,-1'
expect registry_existed '0'  # else the installer left someone's key alone and tested nothing there
expect registry_write '0,Z:.*\\cil\\Účetnictví'
expect registry_read '0,[0-9]+,Z:.*\\cil\\Účetnictví'
expect registry_delete '0,'
expect shortcut '0'
expect copy '0'
expect copy_missing '-?[1-9][0-9]*,0,.*chybi\.dll.*'
[ -f "$target/Kalos.lnk" ] || { echo "FAILED: no shortcut Kalos.lnk" >&2; fail=1; }
cmp -s "$fixtures/vercs.dll" "$target/vercs.dll" || { echo "FAILED: vercs.dll was not copied" >&2; fail=1; }
exit $fail
