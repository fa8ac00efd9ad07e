#!/usr/bin/env bash
# Builds and runs every test: `scripts/test.sh` for the default build, `scripts/test.sh asan`
# for the address and undefined-behaviour sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
