#!/usr/bin/env bash
# Directory-listing benchmark: generates a tree (by default 50,000 files in 2,000 folders) in a
# temporary folder, then lists it in turns with FRFindCompleteDirList (bench program vorta_dirbench)
# and with `find DIR -printf '%s %p\n' > /dev/null`, several rounds after a warm-up, and reports the
# median wall times, their ratio (target: at most 0.7) and the listing's peak memory against the size
# of the listing's own text (target: below three times). A measurement, not a test: it never fails on
# the numbers.
#
# Usage: bench/dir-listing.sh [-b BUILD_DIR] [-r ROUNDS] [-f FILES] [-d FOLDERS] [-k]
#   -b  a native build folder (default build/linux; the bench program is built there)
#   -k  keep the generated tree (its path is printed)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/bench/round-ratio.bash"
build=$ROOT/build/linux rounds=11 files=50000 folders=2000 keep=0
while getopts "b:r:f:d:k" opt; do
  case $opt in
    b) build=$OPTARG ;;
    r) rounds=$OPTARG ;;
    f) files=$OPTARG ;;
    d) folders=$OPTARG ;;
    k) keep=1 ;;
    *) sed -n '9,12p' "$0" >&2; exit 2 ;;
  esac
done

bench=$build/bin/vorta_dirbench
# Built, or brought up to date, in the build folder.
[[ -f $build/CMakeCache.txt ]] || cmake -S "$ROOT" -B "$build" >/dev/null
cmake --build "$build" --target vorta_dirbench -j2 >/dev/null

tree=$(mktemp -d "${TMPDIR:-/tmp}/vorta-dirbench.XXXXXX")
cleanup() { ((keep)) && echo "tree kept: $tree" || rm -rf "$tree"; }
trap cleanup EXIT
"$bench" generate "$tree" "$files" "$folders"

# Wall time of one command in milliseconds (bash's microsecond clock).
elapsed_ms() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  echo $(((${end/./} - ${start/./}) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run_find() { find "$tree" -printf '%s %p\n'; }
run_ours() { "$bench" list "$tree"; }

# Warm-up: both read the tree once so that every round finds it in the page cache.
run_find >/dev/null
run_ours >/dev/null
find_times=() ours_times=()
for ((i = 1; i <= rounds; i++)); do
  find_times+=("$(elapsed_ms run_find)")
  ours_times+=("$(elapsed_ms run_ours)")
done
find_ms=$(printf '%s\n' "${find_times[@]}" | median)
ours_ms=$(printf '%s\n' "${ours_times[@]}" | median)

report=$("$bench" list "$tree" --text)
value() { sed -n "s/^$1=//p" <<<"$report"; }
peak=$(value peak_rss_kib) text16=$(value text_utf16_bytes) text8=$(value text_utf8_bytes)

echo "tree: $files files in $folders folders; $(value entries) entries listed, $(value total_size) bytes in files"
echo "rounds: $rounds (find, then ours, in turns)"
echo "find:  ${find_times[*]} ms; median $find_ms ms"
echo "ours:  ${ours_times[*]} ms; median $ours_ms ms (listing alone in the last run: $(value list_ms) ms)"
ratio=$(awk -v o="$ours_ms" -v f="$find_ms" 'BEGIN { printf "%.2f", (f > 0 ? o / f : 0) }')
echo "ratio: $ratio (target: at most 0.7)"
awk -v p="$peak" -v b="$(value rss_before_kib)" -v t16="$text16" -v t8="$text8" 'BEGIN {
  printf "memory: peak %.1f MiB (%.1f MiB before listing); listing text %.1f MiB as UTF-16 (%.1f MiB as UTF-8)\n",
         p / 1024, b / 1024, t16 / 1048576, t8 / 1048576
  printf "peak / text: %.2f of the UTF-16 text (target: below 3), %.2f of the UTF-8 text\n",
         p * 1024 / t16, p * 1024 / t8 }'
# One line for scripts (bench/run-all.sh): result <name> <ours ms> <reference> <reference ms> <ratio>
# <target> <entries> <our peak KiB>; the name carries the tree's size (listing-50k).
echo "result listing-$(size_label "$files") $ours_ms find $find_ms $ratio 0.7 $(value entries) $peak"
