#!/usr/bin/env bash
# Builds lvimport and imports the files given, or the bundled samples when none is given. Paths
# are taken as seen from where the script is run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$root" && scripts/deps.sh)
log="$(mktemp)"
echo "lvimport.sh: building lvimport in $root/build/default ..." >&2
if ! (cd "$root" && cmake --preset default &&
  cmake --build --preset default -j "$(nproc)" --target lvimport lvimporters) >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "lvimport.sh: the build failed" >&2
  exit 2
fi
rm -f "$log"
exec "$root/build/default/bin/lvimport" "$@"
