#!/usr/bin/env bash
# Backs up one 20 MB database through the library's backup service (verbose, every line read) and
# with the server's own tool, `gbak -b -v -se localhost:service_mgr`, alternating, in one run; prints
# the median time of each and the median of the rounds' own ratios. Starts the test server when none
# of ours runs.
#   bench/backup.sh [rounds]      (default 16, an even number: each restore goes first as often)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${1:-16}
export ISC_USER=SYSDBA ISC_PASSWORD=${VORTA_TEST_FB_PASSWORD:-masterkey}

. "$ROOT/bench/test-server.bash"
. "$ROOT/bench/round-ratio.bash"

bench="$ROOT/build/linux/bin/vorta_backupbench"
"$bench" create "localhost:$work/bench.fdb" 20
echo "database: $(du -h "$work/bench.fdb" | cut -f1)"

now() { date +%s%N; }
# Runs one step and appends its wall time in ms to the named list.
timed() {
  local -n list=$1
  shift
  local t0
  t0=$(now)
  "$@" >/dev/null
  list+=($((($(now) - t0) / 1000000)))
}
ours=() theirs=() routine=() restore=() gbakrestore=()
for ((i = 0; i < ROUNDS; i++)); do
  rm -f "$work"/*.fbk "$work"/restored*.fdb
  # The order alternates by round, so that each of ours goes before and after gbak as often.
  if ((i % 2)); then backups="routine gbak ours" restores="gbak ours"; else backups="ours gbak routine" restores="ours gbak"; fi
  for who in $backups; do
    case $who in
      ours) timed ours "$bench" backup localhost: "$work/bench.fdb" "$work/ours.fbk" ;;
      gbak) timed theirs gbak -b -v -se localhost:service_mgr "$work/bench.fdb" "$work/gbak.fbk" ;;
      routine) timed routine "$bench" routine-backup localhost: "$work/bench.fdb" "$work/routine.fbk" ;;
    esac
  done
  # Restores of the same file: ours into a new file beside the target, then the replace; gbak with the
  # page size that the routine asks the server for (4096), so that both runs write the same database.
  for who in $restores; do
    case $who in
      ours) timed restore "$bench" restore localhost: "$work/gbak.fbk" "$work/restored-ours.fdb" ;;
      gbak) timed gbakrestore gbak -c -v -rep -p 4096 -se localhost:service_mgr "$work/gbak.fbk" "$work/restored-gbak.fdb" ;;
    esac
  done
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m_ours=$(median "${ours[@]}") m_theirs=$(median "${theirs[@]}") m_routine=$(median "${routine[@]}")
m_restore=$(median "${restore[@]}") m_gbakrestore=$(median "${gbakrestore[@]}")
r_service=$(round_ratio 3 "${ours[*]}" "${theirs[*]}") r_backup=$(round_ratio 3 "${routine[*]}" "${theirs[*]}")
r_restore=$(round_ratio 3 "${restore[*]}" "${gbakrestore[*]}")
echo "rounds: $ROUNDS"
echo "vorta backup service: median ${m_ours} ms (${ours[*]})"
echo "gbak -se:             median ${m_theirs} ms (${theirs[*]})"
echo "ratio vorta/gbak: $r_service (target: at most 1.05)"
echo "CreateBackupDBNew:     median ${m_routine} ms (${routine[*]})"
echo "ratio CreateBackupDBNew/gbak -b: $r_backup (target: at most 1.05)"
echo "RestoreDBFromBackupNew: median ${m_restore} ms (${restore[*]})"
echo "gbak -c -p 4096 -se:    median ${m_gbakrestore} ms (${gbakrestore[*]})"
echo "ratio RestoreDBFromBackupNew/gbak -c: $r_restore (target: at most 1.05)"
# Lines for scripts (bench/run-all.sh): result <name> <ours ms> <reference> <reference ms> <ratio> <target>
printf 'result backup %s gbak-b %s %.2f 1.05\n' "$m_routine" "$m_theirs" "$r_backup"
printf 'result restore %s gbak-c %s %.2f 1.05\n' "$m_restore" "$m_gbakrestore" "$r_restore"
