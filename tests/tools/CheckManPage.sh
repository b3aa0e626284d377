#!/bin/sh
# vortactl's manual page renders without a warning of man's formatter (groff, as man-db calls it), and
# it has a section for every command that `vortactl --help` lists: the page is made from the help, and
# a change of the help's layout must not make it drop commands unnoticed.
#   CheckManPage.sh <vortactl> <vortactl.1>
set -u
vortactl=$1
page=$2
[ -s "$page" ] || { echo "no manual page at $page" >&2; exit 1; }
warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns about $page:" >&2
  echo "$warnings" >&2
  exit 1
fi
commands=$("$vortactl" --help | sed -n '/^Příkazy:/,/^$/p' | sed -n 's/^  \([a-z][a-z]*\)  .*/\1/p' | grep -v '^help$')
[ -n "$commands" ] || { echo "vortactl --help lists no commands" >&2; exit 1; }
status=0
for command in $commands; do
  if ! grep -qx "\.SS $command" "$page"; then
    echo "the manual page has no section for the command $command" >&2
    status=1
  fi
done
exit $status
