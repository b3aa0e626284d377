#!/usr/bin/env bash
# Starts and stops the Firebird 3 server that the database tests use (Debian's firebird3.0-server).
#   scripts/firebird-test-server.sh start   set SYSDBA's password, start the server, wait until it answers
#   scripts/firebird-test-server.sh stop    stop the server this script started (by its PID)
#   scripts/firebird-test-server.sh status
# SYSDBA's password comes from VORTA_TEST_FB_PASSWORD (default: masterkey, a test-only value).
# The server listens on 127.0.0.1:3050 only (RemoteBindAddress = localhost), logs in with Srp and
# encrypts the wire. Test databases must live in folders that user firebird can write.
set -euo pipefail

RUN_DIR=${VORTA_FB_RUN_DIR:-/run/vorta-firebird}
PID_FILE=$RUN_DIR/firebird.pid
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
SERVER=/usr/sbin/firebird
PASSWORD=${VORTA_TEST_FB_PASSWORD:-masterkey}

running_pid() {
  [[ -f $PID_FILE ]] || return 1
  local pid
  pid=$(cat "$PID_FILE")
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null && echo "$pid"
}

answers() {
  ISC_USER=SYSDBA ISC_PASSWORD=$PASSWORD fbsvcmgr localhost:service_mgr info_server_version >/dev/null 2>&1
}

port_taken() {
  ss -ltnH 2>/dev/null | awk '{print $4}' | grep -Eq '(^|:)3050$'
}

start() {
  if pid=$(running_pid); then
    echo "firebird: already running (pid $pid)"
    return 0
  fi
  if port_taken; then
    echo "firebird: port 3050 is taken by a server this script did not start; stop it first" >&2
    return 1
  fi
  mkdir -p "$RUN_DIR"
  # The password is set in the security database while the server is stopped, through the embedded
  # engine, as user firebird so that lock files keep the owner the server needs. It goes through
  # standard input, never the command line.
  runuser -u firebird -- isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null <<SQL
create or alter user SYSDBA password '${PASSWORD//\'/\'\'}' using plugin Srp;
commit;
SQL
  start-stop-daemon --start --background --make-pidfile --pidfile "$PID_FILE" \
    --chuid firebird:firebird --exec "$SERVER"
  for _ in $(seq 1 150); do
    if answers; then
      echo "firebird: running (pid $(cat "$PID_FILE"))"
      return 0
    fi
    if ! running_pid >/dev/null; then
      echo "firebird: the server exited during start" >&2
      return 1
    fi
    sleep 0.2
  done
  echo "firebird: no answer from localhost:service_mgr after 30 s" >&2
  stop
  return 1
}

stop() {
  local pid
  if ! pid=$(running_pid); then
    rm -f "$PID_FILE"
    return 0
  fi
  kill "$pid"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
  fi
  rm -f "$PID_FILE"
  echo "firebird: stopped (pid $pid)"
}

case ${1:-} in
  start) start ;;
  stop) stop ;;
  status)
    if pid=$(running_pid) && answers; then echo "firebird: running (pid $pid)"; else echo "firebird: not running"; exit 1; fi
    ;;
  *)
    echo "usage: $0 start|stop|status" >&2
    exit 2
    ;;
esac
