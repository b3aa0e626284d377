#!/usr/bin/env bash
# Makes the PE seeds of the pe_version target (fuzz/corpus/pe_version/) from the version resources of
# the file-version tests: 32- and 64-bit libraries with one (czech.rc) and two (multi.rc) translations,
# linked as the tests' fixtures are but with 16-byte section alignment, so that each is under 2 KB and
# the fuzzer starts inside the resource tree. Needs the mingw-w64 tools; the seeds are kept in the tree,
# so that a build without them fuzzes from the same start.
#   fuzz/make-pe-seeds.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
rc_dir=$ROOT/tests/files/versions
out=$ROOT/fuzz/corpus/pe_version
work=$(mktemp -d /tmp/vorta-pe-seeds.XXXXXX)
trap 'rm -rf "$work"' EXIT

for arch in x86_64 i686; do
  entry=FixtureEntry
  [[ $arch == i686 ]] && entry=_FixtureEntry@12  # the decorated name of a 32-bit __stdcall function
  for rc in czech multi; do
    "$arch-w64-mingw32-windres" --preprocessor="$arch-w64-mingw32-g++-posix" --preprocessor-arg=-E \
      --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED -c 65001 -O coff -o "$work/$rc.o" "$rc_dir/$rc.rc"
    "$arch-w64-mingw32-g++-posix" -shared -nostdlib -s -Os -o "$out/$arch-$rc.dll" "$rc_dir/Entry.cpp" "$work/$rc.o" \
      -Wl,-e,$entry -Wl,--no-insert-timestamp -Wl,--exclude-all-symbols -Wl,--disable-reloc-section \
      -Wl,--file-alignment,16 -Wl,--section-alignment,16
  done
done
chmod a-x "$out"/*.dll
ls -l "$out"
