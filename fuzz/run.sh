#!/usr/bin/env bash
# fuzz/run.sh TARGET SECONDS [libFuzzer flags...]
# Builds the fuzz build when needed (LV_FUZZ_BUILD_DIR, default build/fuzz), cuts the target's
# seed corpus out of the test fixtures and the shared media into BUILD/corpus/TARGET, and fuzzes
# for SECONDS. Findings go to BUILD/findings/TARGET/.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer flags...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LV_FUZZ_BUILD_DIR:-$root/build/fuzz}

"$root/scripts/deps.sh" fuzz
# Runs started side by side take turns at the build.
mkdir -p "$build"
(
  flock 9
  if [ ! -f "$build/CMakeCache.txt" ]; then
    (cd "$root" && cmake --preset fuzz -B "$build")
  fi
  cmake --build "$build" --target "fuzz_$target" lv_fuzz_seeds -j4
) 9>"$build/.build-lock"

corpus=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$corpus" "$findings"
sources=()
for folder in "$root/tests/data" "$root/samples" "$root/fuzz/seeds" "$root/../shared/media"; do
  if [ -d "$folder" ]; then sources+=("$folder"); fi
done
find "${sources[@]}" -type f ! -name '*.sh' ! -name '*.md' -print0 |
  xargs -0 "$build/bin/lv_fuzz_seeds" "$target" "$corpus"

case $target in
  import3gpp | movie_file | translate | build_movie | fragments | export) dict=boxes ;;
  es_descriptor | visual_header) dict=mpeg4 ;;
  texml | subtitles) dict=texml ;;
  tsml | text_encoding) dict=tsml ;;
  *) dict= ;;
esac
flags=(-rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 -max_total_time="$seconds"
  -artifact_prefix="$findings/")
if [ -n "$dict" ]; then flags+=(-dict="$root/fuzz/dict/$dict.dict"); fi
exec "$build/bin/fuzz_$target" "${flags[@]}" "$@" "$corpus"
