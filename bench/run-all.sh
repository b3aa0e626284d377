#!/usr/bin/env bash
# Runs every benchmark of the project, each against its reference tool as its own script does it
# (alternating, in one run), and prints one table of medians and ratios, then the scripts' own
# "result" lines for other scripts to read:
#   result <name> <ours ms> <reference> <reference ms> <ratio> <target> [<entries> <our peak KiB>]
# The file benchmarks run at two sizes, 50,000 files in 2,000 folders and 500,000 files in 20,000
# folders, and their rows show the time and the peak memory per entry of the tree, so that a cost that
# grows faster than the tree shows at once (the large files' copy runs with the first size only).
# A measurement, not a test: it fails only when a benchmark cannot run. Each run's whole output is kept
# in the log folder it names at the end.
#   bench/run-all.sh [benchmark ...]     (names of bench/*.sh without .sh; default: all)
# BENCH_SIZES="50000:2000 500000:20000" (files:folders) and BENCH_BIG_ROUNDS (the rounds at sizes
# after the first; default 4 for the copy, 5 for the listing) change the sizes.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
logs=$(mktemp -d "${TMPDIR:-/tmp}/vorta-bench-logs.XXXXXX")
read -r -a sizes <<<"${BENCH_SIZES:-50000:2000 500000:20000}"

names=("$@")
if ((${#names[@]} == 0)); then
  for script in "$ROOT"/bench/*.sh; do
    name=${script##*/}
    name=${name%.sh}
    [[ $name == run-all ]] || names+=("$name")
  done
fi

# One run per benchmark, or per size for the file benchmarks: "<log name> <script> [arguments]".
runs=()
for name in "${names[@]}"; do
  case $name in
    copy-delete | dir-listing)
      first=1
      for size in "${sizes[@]}"; do
        files=${size%%:*} folders=${size##*:}
        args=(-f "$files" -d "$folders")
        if ((!first)); then
          if [[ $name == copy-delete ]]; then args+=(-n 0 -r "${BENCH_BIG_ROUNDS:-4}"); else args+=(-r "${BENCH_BIG_ROUNDS:-5}"); fi
        fi
        runs+=("$name-$files $name ${args[*]}")
        first=0
      done
      ;;
    *) runs+=("$name $name") ;;
  esac
done

status=0
results=()
for run in "${runs[@]}"; do
  read -r log name args <<<"$run"
  echo "== $log" >&2
  # shellcheck disable=SC2086 # the arguments are words made above
  if "$ROOT/bench/$name.sh" $args >"$logs/$log.log" 2>&1; then
    mapfile -t lines < <(grep '^result ' "$logs/$log.log" || true)
    ((${#lines[@]})) || echo "run-all: $log gave no result line (log: $logs/$log.log)" >&2
    results+=("${lines[@]}")
  else
    echo "run-all: $log failed (log: $logs/$log.log)" >&2
    tail -5 "$logs/$log.log" >&2
    status=1
  fi
done

# The processor by its name and, as a virtual machine's name may say little, its family and model.
cpu=$(awk -F': ' '/^model name/ { name = $2 } /^cpu family/ { family = $2 } /^model\t/ { model = $2 }
  /^$/ { exit } END { printf "%s (family %s, model %s)", name, family, model }' /proc/cpuinfo)
echo "measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores, $cpu, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-17s %10s  %-11s %10s  %6s  %-24s %9s %9s\n' benchmark "ours (ms)" reference "ref (ms)" ratio "target" "µs/entry" "B/entry"
for line in "${results[@]}"; do
  read -r _ name ours ref refms ratio target entries peak <<<"$line"
  verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t ? "ok" : "over") }')
  per_entry="" per_peak=""
  if [[ -n ${entries:-} && ${entries:-0} -gt 0 ]]; then
    per_entry=$(awk -v ms="$ours" -v n="$entries" 'BEGIN { printf "%.2f", ms * 1000 / n }')
    per_peak=$(awk -v kib="$peak" -v n="$entries" 'BEGIN { printf "%.0f", kib * 1024 / n }')
  fi
  printf '%-17s %10s  %-11s %10s  %6s  %-24s %9s %9s\n' "$name" "$ours" "$ref" "$refms" "$ratio" \
    "at most $target ($verdict)" "$per_entry" "$per_peak"
done
printf '%s\n' "${results[@]}"
echo "logs: $logs"
exit $status
