#!/usr/bin/env bash
# Builds lvimport and imports the files given, or the bundled sample when none is given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target lvimport lvimporters >/dev/null
exec build/default/bin/lvimport "$@"
