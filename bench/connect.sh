#!/usr/bin/env bash
# Opens one database through TryConnectDB and through a bare attach of the client library with the
# same parameters, alternating in one run; prints the median time of each and their ratio. Uses the
# test server (VORTA_FB_PORT selects its instance, default 3050) and starts it when none of ours runs.
#   bench/connect.sh [rounds]      (default 300)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${1:-300}
PORT=${VORTA_FB_PORT:-3050}
export ISC_USER=SYSDBA ISC_PASSWORD=${VORTA_TEST_FB_PASSWORD:-masterkey}
if [[ $PORT == 3050 ]]; then SERVER=localhost:; else SERVER=localhost/$PORT:; fi

"$ROOT/scripts/build.sh" linux >/dev/null
started=0
if ! "$ROOT/scripts/firebird-test-server.sh" status >/dev/null 2>&1; then
  "$ROOT/scripts/firebird-test-server.sh" start >/dev/null
  started=1
fi
work=$(mktemp -d /tmp/vorta-bench.XXXXXX)
chmod 777 "$work"
cleanup() {
  rm -rf "$work"
  ((started)) && "$ROOT/scripts/firebird-test-server.sh" stop >/dev/null
}
trap cleanup EXIT

bench="$ROOT/build/linux/bin/vorta_connectbench"
"$bench" create "$SERVER$work/CISELNIKY.FDB"
"$bench" compare "$SERVER" "$work/CISELNIKY.FDB" "$ROUNDS"
