#!/usr/bin/env bash
# An install tree of this build in a temporary prefix, and what a host application does with
# it. `installed_tree_test.sh CASE`; the environment names the build and the work folder (see
# CMakeLists.txt). The install case makes the tree that the other cases use.
set -euo pipefail
unset LV_MANIFEST LVSysDir
here=$(cd "$(dirname "$0")" && pwd)
prefix=${LV_PREFIX:-$LV_WORK/prefix}
libdir=$prefix/$LV_LIBDIR
samples=$prefix/share/lumivista/samples

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The example's output for every bundled sample, against what it must print.
check_example() {
  local program=$1 output
  output=$(cd "$samples" && for sample in *; do "$program" "$sample"; done) ||
    fail "$program failed"
  diff -u "$here/list_tracks.expected" - <<<"$output" || fail "$program printed other tracks"
}

case_install() {
  rm -rf "$LV_WORK"
  cmake --install "$LV_BUILD_DIR" --prefix "$prefix" >/dev/null
}

case_layout() {
  local files=(
    bin/lvimport
    "$LV_LIBDIR/Lumivista.lvs.$LV_VERSION"
    "$LV_LIBDIR/Lumivista.lvs.${LV_VERSION%%.*}"
    "$LV_LIBDIR/Lumivista.lvs"
    "$LV_PLUGINDIR/liblvimporters.so"
    "$LV_PLUGINDIR/lvimporters.manifest"
    "$LV_LIBDIR/cmake/Lumivista/LumivistaConfig.cmake"
    "$LV_LIBDIR/cmake/Lumivista/LumivistaConfigVersion.cmake"
    "$LV_LIBDIR/pkgconfig/lumivista.pc"
    include/lumivista/platform/importing/ImportService.h
    share/man/man1/lvimport.1.gz
    share/bash-completion/completions/lvimport
    share/doc/lumivista/copyright
    share/lumivista/samples/phone.3gp
  )
  for file in "${files[@]}"; do [ -e "$prefix/$file" ] || fail "$file is not installed"; done
  objdump -p "$libdir/Lumivista.lvs.$LV_VERSION" | grep -q "SONAME *Lumivista.lvs.${LV_VERSION%%.*}$" ||
    fail "the host library's SONAME is not versioned"
  if find "$prefix/include" -name '*.cpp' | grep -q .; then fail "sources among the headers"; fi
  grep -q "^Version: $LV_VERSION$" "$libdir/pkgconfig/lumivista.pc" || fail "pkg-config version"
  grep -q "set(PACKAGE_VERSION \"$LV_VERSION\")" \
    "$libdir/cmake/Lumivista/LumivistaConfigVersion.cmake" || fail "CMake package version"
  "$prefix/bin/lvimport" --version | grep -qx "lvimport $LV_VERSION" || fail "lvimport --version"
}

# Every installed header compiles on its own, with nothing but the installed tree.
case_headers() {
  local header
  while IFS= read -r header; do
    echo "#include \"$header\"" |
      $CXX -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include/lumivista" -x c++ - ||
      fail "$header does not compile on its own"
  done < <(cd "$prefix/include/lumivista" && find . -name '*.h' | sed 's|^\./||' | sort)
}

case_example-cmake() {
  local build=$LV_WORK/example-cmake
  cmake -S "$LV_SOURCE_DIR/examples/list-tracks" -B "$build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror $LV_SANITIZE_FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$LV_SANITIZE_FLAGS" >/dev/null
  cmake --build "$build" >/dev/null
  check_example "$build/list_tracks"
}

case_example-pkg-config() {
  local build=$LV_WORK/example-pkg-config
  mkdir -p "$build"
  cp "$LV_SOURCE_DIR"/examples/list-tracks/{list_tracks.cpp,Makefile} "$build"
  [ "$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --modversion lumivista)" = "$LV_VERSION" ] ||
    fail "pkg-config --modversion"
  PKG_CONFIG_PATH=$libdir/pkgconfig make -s -C "$build" CXX="$CXX" \
    CXXFLAGS="-O2 -Wall -Wextra -Werror $LV_SANITIZE_FLAGS" \
    LDFLAGS="$LV_SANITIZE_FLAGS -Wl,-rpath,$libdir"
  check_example "$build/list_tracks"
}

# A copy of the tree elsewhere works on its own: the program finds the host, the host the
# plug-in and the plug-in the host, each from its own folder, and nothing of the first tree
# is loaded.
case_moved() {
  local moved=$LV_WORK/moved output loaded
  rm -rf "$moved"
  cp -a "$prefix" "$moved"
  output=$(LD_DEBUG=files LD_DEBUG_OUTPUT=$LV_WORK/moved-loader "$moved/bin/lvimport" --json) ||
    fail "the moved lvimport failed"
  [ "$(wc -l <<<"$output")" = "$(ls "$moved/share/lumivista/samples" | wc -l)" ] ||
    fail "the moved lvimport did not import every bundled sample"
  if grep -q '"result":[^0]' <<<"$output"; then fail "a bundled sample failed to import"; fi
  loaded=$(cat "$LV_WORK"/moved-loader.*)
  for module in Lumivista.lvs liblvimporters.so; do
    grep -q "file=$moved/.*$module" <<<"$loaded" || fail "$module was not loaded from the copy"
  done
  if grep -q "file=$prefix/" <<<"$loaded"; then fail "the copy loaded the first tree"; fi
}

"case_$1"
