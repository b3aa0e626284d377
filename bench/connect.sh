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

. "$ROOT/bench/test-server.bash"

bench="$ROOT/build/linux/bin/vorta_connectbench"
"$bench" create "$SERVER$work/CISELNIKY.FDB"
"$bench" compare "$SERVER" "$work/CISELNIKY.FDB" "$ROUNDS"
