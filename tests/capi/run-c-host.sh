#!/bin/sh
# Runs the C host (tests/capi/CHost.c) with a database of its own on the tests' Firebird server
# (localhost, or the port VORTA_TEST_FB_PORT names), made here with isql-fb; SYSDBA's password comes
# from VORTA_TEST_FB_PASSWORD (default masterkey) through isql's environment, never its command line.
# Without a server the host leaves its database part out (and fails where VORTA_REQUIRE_FIREBIRD=1).
#   run-c-host.sh <host program> <version fixtures folder>
set -u
host=$1
fixtures=$2
port=${VORTA_TEST_FB_PORT:-3050}
server=localhost
[ "$port" = 3050 ] || server="localhost/$port"
folder=$(mktemp -d /tmp/vorta-c-db.XXXXXX) || exit 2
trap 'rm -rf "$folder"' EXIT
chmod 777 "$folder"  # the server (user firebird) writes the databases and backups here
if ISC_USER=SYSDBA ISC_PASSWORD=${VORTA_TEST_FB_PASSWORD:-masterkey} isql-fb -q >"$folder/isql.log" 2>&1 <<SQL
CREATE DATABASE '$server:$folder/data.fdb';
CREATE TABLE ZAZNAMY (ID INTEGER NOT NULL PRIMARY KEY, TEXT VARCHAR(40));
INSERT INTO ZAZNAMY VALUES (1, 'první');
COMMIT;
SQL
then
  export VORTA_C_DATABASE="$folder/data.fdb" VORTA_C_SERVER="$server" VORTA_C_FOLDER="$folder"
else
  echo "no test database on $server (isql-fb):" >&2
  cat "$folder/isql.log" >&2
fi
"$host" "$fixtures"
