# Sourced by the database benchmarks (bench/backup.sh, bench/connect.sh): builds the native tree, starts
# the test server when none of ours runs (and stops it again at the end), and makes a scratch folder the
# server can write, $work, removed at the end. Needs ROOT.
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
  # An "if": the trap's last status becomes the script's, and a server that was already running is
  # no failure.
  if ((started)); then "$ROOT/scripts/firebird-test-server.sh" stop >/dev/null; fi
}
trap cleanup EXIT
