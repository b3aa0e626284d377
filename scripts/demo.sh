#!/usr/bin/env bash
# Builds the native library and runs the demo host (tools/vortactl) with the given command. Without a
# command: `vortactl info`, then a backup cycle on a small sample database (created, backed up,
# restored, read back, with the progress shown). The cycle uses Firebird's embedded engine (a local
# database path, no server needed) when no server listens on this computer; when one does, it goes
# through that server with the remembered login (VORTA_SERVER_PASSWORD), or is skipped without it.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" linux >/dev/null
vortactl=$ROOT/build/linux/bin/vortactl
if (($#)); then
  exec "$vortactl" "$@"
fi
"$vortactl" info

echo
echo "== backup cycle on a sample database"
# Firebird's client and embedded engine name files in the process's character set: the sample's Czech
# file name needs a UTF-8 locale (C.UTF-8 comes with every Debian system) where none is set.
if [[ $(locale charmap 2>/dev/null) != UTF-8 ]]; then
  export LC_ALL=C.UTF-8
fi
sample="Příliš žluťoučký kůň úpěl ďábelské ódy"
if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
  if [[ -z ${VORTA_SERVER_PASSWORD:-} ]]; then
    echo "skipped: a database server listens on this computer; set VORTA_SERVER_PASSWORD (its SYSDBA password) to run the cycle through it"
    exit 0
  fi
  server=(--server localhost) isql_prefix=localhost: user=${VORTA_SERVER_USER:-SYSDBA}
  export ISC_USER=$user ISC_PASSWORD=$VORTA_SERVER_PASSWORD
  echo "through the server on localhost"
else
  server=(--protocol local) isql_prefix="" user=SYSDBA
  echo "through the embedded engine (no server runs here)"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vorta-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 0777 "$work"  # the server's own user writes the database and the backup there
database=$work/ukázka.fdb backup=$work/ukázka.fbk
# Bounded: a cycle that does not end is reported as a failure, never waited on for ever.
run() { timeout 300 "$@"; }

printf "create database '%s' user '%s' default character set UTF8;
create table zakaznici (jmeno varchar(60));
insert into zakaznici values ('%s');
commit;\n" "$isql_prefix$database" "$user" "$sample" | run isql-fb -q -ch UTF8 -bail
[[ -f $database ]] || { echo "demo: the sample database was not created" >&2; exit 1; }
echo "created $database"
run "$vortactl" backup "$database" "$backup" "${server[@]}" </dev/null
run "$vortactl" restore "$backup" "$database" "${server[@]}" </dev/null
read_back=$(echo "select jmeno from zakaznici;" | run isql-fb -q -ch UTF8 "$isql_prefix$database" |
  sed -n '/^=/{n;p;}' | sed 's/ *$//')
echo "read back: $read_back"
if [[ $read_back != "$sample" ]]; then
  echo "demo: the restored database does not hold what was backed up" >&2
  exit 1
fi
echo "== backup cycle done"
