#!/usr/bin/env bash
# Starts and stops the Firebird 3 server that the database tests use (Debian's firebird3.0-server).
#   scripts/firebird-test-server.sh start   set SYSDBA's password, start the server, wait until it answers
#   scripts/firebird-test-server.sh stop    stop the server this script started (by its PID)
#   scripts/firebird-test-server.sh status
#   scripts/firebird-test-server.sh pid     print the PID of the server this script started
# SYSDBA's password comes from VORTA_TEST_FB_PASSWORD (default: masterkey, a test-only value).
# The server listens on 127.0.0.1 only (RemoteBindAddress = localhost), logs in with Srp and encrypts
# the wire. Test databases must live in folders that user firebird can write.
#
# VORTA_FB_PORT (default 3050) selects the instance. Port 3050 is the system's installation with its
# own configuration and security database. Any other port is a private instance: a root folder of its
# own under VORTA_FB_RUN_DIR with a copy of the configuration (that port), its own lock folder and its
# own copy of the security database, so that a test may stop, kill or freeze it without disturbing the
# server other tests use. Clients reach it as "localhost/<port>:".
set -euo pipefail

PORT=${VORTA_FB_PORT:-3050}
[[ $PORT =~ ^[0-9]+$ ]] || { echo "firebird: VORTA_FB_PORT must be a port number" >&2; exit 2; }
if [[ $PORT == 3050 ]]; then
  RUN_DIR=${VORTA_FB_RUN_DIR:-/run/vorta-firebird}
  ROOT=
  SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
  SERVICE=localhost:service_mgr
else
  RUN_DIR=${VORTA_FB_RUN_DIR:-/run/vorta-firebird-$PORT}
  ROOT=$RUN_DIR/root
  SECURITY_DB=$ROOT/security3.fdb
  SERVICE=localhost/$PORT:service_mgr
fi
PID_FILE=$RUN_DIR/firebird.pid
SERVER=/usr/sbin/firebird
SYSTEM_ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0
PASSWORD=${VORTA_TEST_FB_PASSWORD:-masterkey}

# The environment of every Firebird program this script runs for the instance.
instance_env() {
  if [[ -n $ROOT ]]; then
    env FIREBIRD="$ROOT" FIREBIRD_LOCK="$ROOT/lock" "$@"
  else
    "$@"
  fi
}

running_pid() {
  [[ -f $PID_FILE ]] || return 1
  local pid
  pid=$(cat "$PID_FILE")
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null && echo "$pid"
}

answers() {
  ISC_USER=SYSDBA ISC_PASSWORD=$PASSWORD fbsvcmgr "$SERVICE" info_server_version >/dev/null 2>&1
}

port_taken() {
  ss -ltnH 2>/dev/null | awk '{print $4}' | grep -Eq "(^|:)$PORT\$"
}

# A private instance's root: the system's files linked, the configuration copied with the port and
# the security database of its own.
make_private_root() {
  rm -rf "$ROOT"
  mkdir -p "$ROOT/lock"
  local f
  for f in firebird.msg plugins lib UDF plugins.conf fbtrace.conf; do
    ln -s "$SYSTEM_ROOT/$f" "$ROOT/$f"
  done
  # The character-set module is copied: the server resolves links in the module's path and then no
  # longer finds it under the name in fbintl.conf ($(root)/intl/fbintl), and every character set of
  # the module (WIN1250 among them) would be "not installed".
  mkdir "$ROOT/intl"
  cp -L "$SYSTEM_ROOT/intl/libfbintl.so" "$SYSTEM_ROOT/intl/fbintl.conf" "$ROOT/intl/"
  grep -v -E '^\s*(RemoteServicePort|SecurityDatabase)\s*=' /etc/firebird/3.0/firebird.conf >"$ROOT/firebird.conf"
  printf 'RemoteServicePort = %s\nSecurityDatabase = %s\n' "$PORT" "$SECURITY_DB" >>"$ROOT/firebird.conf"
  printf 'security.db = %s\n{\n\tRemoteAccess = false\n}\n' "$SECURITY_DB" >"$ROOT/databases.conf"
  cp /var/lib/firebird/3.0/system/security3.fdb "$SECURITY_DB"
  chown -R firebird:firebird "$ROOT"
  chmod 0770 "$ROOT/lock"
}

start() {
  if pid=$(running_pid); then
    echo "firebird: already running on port $PORT (pid $pid)"
    return 0
  fi
  if port_taken; then
    echo "firebird: port $PORT is taken by a server this script did not start; stop it first" >&2
    return 1
  fi
  # The server and its tools run as user firebird, who must be able to pass the root folder to reach
  # anything. A system unpacked from a tarball of a private folder can have a root of mode 0700, where
  # every program fails for that user with "Permission denied"; a root others can pass is the norm.
  if ! runuser -u firebird -- /bin/true 2>/dev/null; then
    echo "firebird: user firebird cannot pass the root folder (mode $(stat -c %a /)); allowing others to pass it"
    chmod o+x /
  fi
  mkdir -p "$RUN_DIR"
  [[ -z $ROOT ]] || make_private_root
  # The password is set in the security database while the server is stopped, through the embedded
  # engine, as user firebird so that lock files keep the owner the server needs. It goes through
  # standard input, never the command line.
  instance_env runuser -u firebird -- isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null <<SQL
create or alter user SYSDBA password '${PASSWORD//\'/\'\'}' using plugin Srp;
commit;
SQL
  # The server names database files in its locale's character set: under a UTF-8 locale a path with
  # Czech letters reaches the file system as the bytes the client sent; under the C locale of a bare
  # environment (a new machine, a service without a system locale) the server refuses it ("Cannot
  # transliterate character between character sets").
  start-stop-daemon --start --background --make-pidfile --pidfile "$PID_FILE" \
    --chuid firebird:firebird --exec /usr/bin/env -- LC_ALL=C.UTF-8 ${ROOT:+FIREBIRD=$ROOT FIREBIRD_LOCK=$ROOT/lock} "$SERVER"
  for _ in $(seq 1 150); do
    if answers; then
      echo "firebird: running on port $PORT (pid $(cat "$PID_FILE"))"
      return 0
    fi
    if ! running_pid >/dev/null; then
      echo "firebird: the server exited during start" >&2
      return 1
    fi
    sleep 0.2
  done
  echo "firebird: no answer from $SERVICE after 30 s" >&2
  stop
  return 1
}

stop() {
  local pid
  if ! pid=$(running_pid); then
    rm -f "$PID_FILE"
    return 0
  fi
  kill -CONT "$pid" 2>/dev/null || true  # a frozen server (SIGSTOP in a test) must see the TERM
  kill "$pid"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
  fi
  rm -f "$PID_FILE"
  [[ -z $ROOT ]] || rm -rf "$ROOT"
  echo "firebird: stopped on port $PORT (pid $pid)"
}

case ${1:-} in
  start) start ;;
  stop) stop ;;
  status)
    if pid=$(running_pid) && answers; then echo "firebird: running on port $PORT (pid $pid)"; else echo "firebird: not running on port $PORT"; exit 1; fi
    ;;
  pid) running_pid || exit 1 ;;
  *)
    echo "usage: $0 start|stop|status|pid   (VORTA_FB_PORT selects the instance, default 3050)" >&2
    exit 2
    ;;
esac
