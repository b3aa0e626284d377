#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build on top of its seed corpus for a while.
#   scripts/fuzz.sh [seconds per target, default 30] [build folder, default build/clang]
# New inputs that add coverage go to a scratch copy of the corpus, not into the tree. A target that
# finds a crash or a broken property stops, leaves the input as crash-* in the scratch folder, and
# fails the run; copy that input into fuzz/corpus/<target>/ as a regression case once it is mended.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=${2:-$ROOT/build/clang}
work=$(mktemp -d /tmp/vorta-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT

status=0
for program in "$build"/bin/fuzz_*; do
  name=${program##*/fuzz_}
  mkdir -p "$work/$name"
  seeds=("$ROOT/fuzz/corpus/$name")
  # The file-version fixtures of the build are real Windows libraries and programs.
  [[ $name == pe_version && -d $build/bin/versions ]] && seeds+=("$build/bin/versions")
  if (cd "$work" && "$program" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
        "$work/$name" "${seeds[@]}" >"$work/$name.log" 2>&1); then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz: $name: $runs runs, nothing found"
  else
    echo "fuzz: $name FAILED:" >&2
    tail -40 "$work/$name.log" >&2
    mkdir -p "$ROOT/build/fuzz-findings/$name"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$ROOT/build/fuzz-findings/$name/" 2>/dev/null || true
    status=1
  fi
done
exit $status
