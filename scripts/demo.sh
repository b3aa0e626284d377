#!/usr/bin/env bash
# Builds the native library and runs the demo host (tools/vortactl) with the given command (default: info).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" linux >/dev/null
if (($#)); then
  exec "$ROOT/build/linux/bin/vortactl" "$@"
fi
exec "$ROOT/build/linux/bin/vortactl" info
