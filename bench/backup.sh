#!/usr/bin/env bash
# Backs up one 20 MB database through the library's backup service (verbose, every line read) and
# with the server's own tool, `gbak -b -v -se localhost:service_mgr`, alternating, in one run; prints
# the median time of each and their ratio. Starts the test server when none of ours runs.
#   bench/backup.sh [rounds]      (default 7)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${1:-7}
export ISC_USER=SYSDBA ISC_PASSWORD=${VORTA_TEST_FB_PASSWORD:-masterkey}

. "$ROOT/bench/test-server.bash"

bench="$ROOT/build/linux/bin/vorta_backupbench"
"$bench" create "localhost:$work/bench.fdb" 20
echo "database: $(du -h "$work/bench.fdb" | cut -f1)"

now() { date +%s%N; }
ours=() theirs=() routine=() restore=() gbakrestore=()
for ((i = 0; i < ROUNDS; i++)); do
  rm -f "$work"/*.fbk "$work"/restored*.fdb
  t0=$(now)
  "$bench" backup localhost: "$work/bench.fdb" "$work/ours.fbk" >/dev/null
  t1=$(now)
  gbak -b -v -se localhost:service_mgr "$work/bench.fdb" "$work/gbak.fbk" >/dev/null
  t2=$(now)
  "$bench" routine-backup localhost: "$work/bench.fdb" "$work/routine.fbk" >/dev/null
  t3=$(now)
  # restores of the same file: ours into a new file beside the target, then the replace
  "$bench" restore localhost: "$work/gbak.fbk" "$work/restored-ours.fdb" >/dev/null
  t4=$(now)
  gbak -c -v -rep -se localhost:service_mgr "$work/gbak.fbk" "$work/restored-gbak.fdb" >/dev/null
  t5=$(now)
  ours+=($(((t1 - t0) / 1000000)))
  theirs+=($(((t2 - t1) / 1000000)))
  routine+=($(((t3 - t2) / 1000000)))
  restore+=($(((t4 - t3) / 1000000)))
  gbakrestore+=($(((t5 - t4) / 1000000)))
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
echo "rounds: $ROUNDS"
echo "vorta backup service: median ${m_ours} ms (${ours[*]})"
echo "gbak -se:             median ${m_theirs} ms (${theirs[*]})"
awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN {printf "ratio vorta/gbak: %.3f (target: at most 1.05)\n", a / b}'
m_routine=$(median "${routine[@]}")
m_restore=$(median "${restore[@]}")
m_gbakrestore=$(median "${gbakrestore[@]}")
echo "CreateBackupDBNew:     median ${m_routine} ms (${routine[*]})"
awk -v a="$m_routine" -v b="$m_theirs" 'BEGIN {printf "ratio CreateBackupDBNew/gbak -b: %.3f (target: at most 1.05)\n", a / b}'
echo "RestoreDBFromBackupNew: median ${m_restore} ms (${restore[*]})"
echo "gbak -c -se:            median ${m_gbakrestore} ms (${gbakrestore[*]})"
awk -v a="$m_restore" -v b="$m_gbakrestore" 'BEGIN {printf "ratio RestoreDBFromBackupNew/gbak -c: %.3f (target: at most 1.05)\n", a / b}'
# Lines for scripts (bench/run-all.sh): result <name> <ours ms> <reference> <reference ms> <ratio> <target>
awk -v a="$m_routine" -v b="$m_theirs" 'BEGIN {printf "result backup %s gbak-b %s %.2f 1.05\n", a, b, a / b}'
awk -v a="$m_restore" -v b="$m_gbakrestore" 'BEGIN {printf "result restore %s gbak-c %s %.2f 1.05\n", a, b, a / b}'
