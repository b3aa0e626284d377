#!/usr/bin/env bash
# Copy and delete benchmark: two trees in a temporary folder, the 50,000 files in 2,000 folders of
# the listing benchmark (by default) and a few large files (1 GiB in all by default), each copied in
# turns with FRCopyDirList (bench program vorta_copybench, which links libvorta.so as a host does) and
# with `cp -a`, and each copy deleted in turns with FRDeleteAnyDir and `rm -rf`; several rounds after
# a warm-up, whole processes timed, `sync` (untimed) before every timed step so that no step pays for
# the previous one's write-back. Reports the median wall times and the ratio (targets: copying small
# files at most 0.9 times cp -a, large ones at most 1.0, deleting at most 1.0 times rm -rf), as the
# median of each round's own ratio
# (of the two middle ones, their geometric mean): the step that goes second in a round pays for the
# first one's pages in the cache, and with an even number of rounds (each order as often) that
# cancels out, where a ratio of medians keeps it; and one round in which the disk stalls (a virtual
# disk writing blocks for the first time made one step of the first round take ten times as long,
# whichever tool it was) does not decide the ratio, as it would a mean.
# A measurement, not a test: it never fails on the numbers.
#
# After the rounds one more copy and deletion of ours, untimed, gives their peak memory.
#
# Usage: bench/copy-delete.sh [-b BUILD_DIR] [-r ROUNDS] [-f FILES] [-d FOLDERS] [-n LARGE] [-m MIB]
#   -b  a native build folder (default build/linux; the bench programs are built there)
#   -n, -m  the large tree: LARGE files of MIB MiB each (default 4 of 256; -n 0: no large tree)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/bench/round-ratio.bash"
build=$ROOT/build/linux rounds=10 files=50000 folders=2000 large=4 mib=256
while getopts "b:r:f:d:n:m:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    r) rounds=$OPTARG ;;
    f) files=$OPTARG ;;
    d) folders=$OPTARG ;;
    n) large=$OPTARG ;;
    m) mib=$OPTARG ;;
    *) sed -n '19,21p' "$0" >&2; exit 2 ;;
  esac
done

dirbench=$build/bin/vorta_dirbench copybench=$build/bin/vorta_copybench
# Built, or brought up to date, in the build folder.
[[ -f $build/CMakeCache.txt ]] || cmake -S "$ROOT" -B "$build" >/dev/null
cmake --build "$build" --target vorta_dirbench vorta_copybench -j2 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/vorta-copybench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$dirbench" generate "$work/many" "$files" "$folders" >/dev/null
kinds=(many)
if ((large > 0)); then
  "$copybench" large "$work/large" "$large" "$mib" >/dev/null
  kinds+=(large)
fi
sync

elapsed_ms() {
  sync
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  echo $(((${end/./} - ${start/./}) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
results=()
for kind in "${kinds[@]}"; do
  src=$work/$kind
  # Warm-up: both read the source once and write a copy that is thrown away.
  cp -a "$src" "$work/warm-cp" && rm -rf "$work/warm-cp"
  "$copybench" copy "$src" "$work/warm-ours" && "$copybench" delete "$work/warm-ours"
  cp_t=() ours_t=() rm_t=() del_t=()
  for ((i = 1; i <= rounds; i++)); do
    # Alternating which goes first, for copying and for deleting.
    if ((i % 2)); then
      cp_t+=("$(elapsed_ms cp -a "$src" "$work/by-cp")")
      ours_t+=("$(elapsed_ms "$copybench" copy "$src" "$work/by-ours")")
      rm_t+=("$(elapsed_ms rm -rf "$work/by-cp")")
      del_t+=("$(elapsed_ms "$copybench" delete "$work/by-ours")")
    else
      ours_t+=("$(elapsed_ms "$copybench" copy "$src" "$work/by-ours")")
      cp_t+=("$(elapsed_ms cp -a "$src" "$work/by-cp")")
      del_t+=("$(elapsed_ms "$copybench" delete "$work/by-ours")")
      rm_t+=("$(elapsed_ms rm -rf "$work/by-cp")")
    fi
  done
  cp_m=$(printf '%s\n' "${cp_t[@]}" | median) ours_m=$(printf '%s\n' "${ours_t[@]}" | median)
  rm_m=$(printf '%s\n' "${rm_t[@]}" | median) del_m=$(printf '%s\n' "${del_t[@]}" | median)
  # Peak memory of one more copy and deletion of ours, untimed.
  copy_peak=$("$copybench" copy "$src" "$work/by-ours" --peak | sed -n 's/^peak_rss_kib=//p')
  delete_peak=$("$copybench" delete "$work/by-ours" --peak | sed -n 's/^peak_rss_kib=//p')
  entries=$(find "$src" -mindepth 1 | wc -l)
  if [[ $kind == many ]]; then
    echo "tree: $files files in $folders folders ($(du -sh "$src" | cut -f1) on disk)"
    copy_target=0.9 label=$kind-$(size_label "$files")
  else
    echo "tree: $large files of $mib MiB"
    copy_target=1.0 label=$kind
    entries=""  # a handful of files: a cost per entry would say nothing
  fi
  copy_ratio=$(round_ratio 2 "${ours_t[*]}" "${cp_t[*]}") delete_ratio=$(round_ratio 2 "${del_t[*]}" "${rm_t[*]}")
  echo "  cp -a:          ${cp_t[*]} ms; median $cp_m ms"
  echo "  FRCopyDirList:  ${ours_t[*]} ms; median $ours_m ms; ratio $copy_ratio (target: at most $copy_target); peak memory $copy_peak KiB"
  echo "  rm -rf:         ${rm_t[*]} ms; median $rm_m ms"
  echo "  FRDeleteAnyDir: ${del_t[*]} ms; median $del_m ms; ratio $delete_ratio (target: at most 1.0); peak memory $delete_peak KiB"
  # Lines for scripts (bench/run-all.sh): result <name> <ours ms> <reference> <reference ms> <ratio>
  # <target> [<entries> <our peak KiB>]; the small files' names carry the tree's size (copy-many-50k).
  per_entry=${entries:+ $entries}
  results+=("result copy-$label $ours_m cp-a $cp_m $copy_ratio $copy_target${per_entry:+$per_entry $copy_peak}"
            "result delete-$label $del_m rm-rf $rm_m $delete_ratio 1.0${per_entry:+$per_entry $delete_peak}")
done
printf '%s\n' "${results[@]}"
