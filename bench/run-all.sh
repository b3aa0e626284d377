#!/usr/bin/env bash
# Runs every benchmark of the project (every other bench/*.sh), each against its reference tool as its
# own script does it (alternating, in one run), and prints one table of medians and ratios, then the
# scripts' own "result" lines for other scripts to read:
#   result <name> <ours ms> <reference> <reference ms> <ratio> <target>
# A measurement, not a test: it fails only when a benchmark cannot run. Each script's whole output is
# kept in the log folder it names at the end.
#   bench/run-all.sh [benchmark ...]     (names without .sh; default: all)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
logs=$(mktemp -d "${TMPDIR:-/tmp}/vorta-bench-logs.XXXXXX")

names=("$@")
if ((${#names[@]} == 0)); then
  for script in "$ROOT"/bench/*.sh; do
    name=${script##*/}
    name=${name%.sh}
    [[ $name == run-all ]] || names+=("$name")
  done
fi

status=0
results=()
for name in "${names[@]}"; do
  echo "== $name" >&2
  if "$ROOT/bench/$name.sh" >"$logs/$name.log" 2>&1; then
    mapfile -t lines < <(grep '^result ' "$logs/$name.log" || true)
    ((${#lines[@]})) || echo "run-all: $name gave no result line (log: $logs/$name.log)" >&2
    results+=("${lines[@]}")
  else
    echo "run-all: $name failed (log: $logs/$name.log)" >&2
    tail -5 "$logs/$name.log" >&2
    status=1
  fi
done

echo "measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-16s %10s  %-8s %10s  %6s  %s\n' benchmark "ours (ms)" reference "ref (ms)" ratio "target"
for line in "${results[@]}"; do
  read -r _ name ours ref refms ratio target <<<"$line"
  verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t ? "ok" : "over") }')
  printf '%-16s %10s  %-8s %10s  %6s  at most %s (%s)\n' "$name" "$ours" "$ref" "$refms" "$ratio" "$target" "$verdict"
done
printf '%s\n' "${results[@]}"
echo "logs: $logs"
exit $status
