#!/usr/bin/env bash
# Makes the Debian package from the release build (cmake --preset release && cmake --build
# --preset release first), checks its metadata and contents, installs it with apt-get, puts the
# installed tree to work (lvimport on every bundled sample, the manual page, the completion, the
# example host application with CMake and with pkg-config) and removes it again: the packages
# and the files under /usr and /etc are as before. Needs root; CI runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$source_dir/build/release
[ "$(id -u)" -eq 0 ] || { echo "package-test.sh: needs root (it installs the package)" >&2; exit 2; }
if dpkg-query -W -f='${Status}' lumivista 2>/dev/null | grep -q "ok installed"; then
  echo "package-test.sh: lumivista is installed already; not touching it" >&2
  exit 2
fi

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
rm -f "$build"/lumivista_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/lumivista_"$version"_*.deb)
[ -f "$deb" ] || fail "cpack made no package lumivista_${version}_*.deb"

# Metadata: name, version, the dependencies that dpkg-shlibdeps found.
[ "$(dpkg-deb -f "$deb" Package)" = lumivista ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libpugixml1v5 zlib1g; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends ($depends) lacks $library"
done

# Contents: the install layout under /usr.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for file in /usr/bin/lvimport "/usr/$libdir/Lumivista.lvs.$version" "/usr/$libdir/Lumivista.lvs" \
  "/usr/$libdir/lumivista/liblvimporters.so" "/usr/$libdir/lumivista/lvimporters.manifest" \
  /usr/include/lumivista/platform/importing/ImportService.h \
  "/usr/$libdir/cmake/Lumivista/LumivistaConfig.cmake" "/usr/$libdir/pkgconfig/lumivista.pc" \
  /usr/share/man/man1/lvimport.1.gz /usr/share/bash-completion/completions/lvimport \
  /usr/share/doc/lumivista/copyright /usr/share/lumivista/samples/phone.3gp; do
  grep -qx -- "$file" <<<"$contents" || fail "the package lacks $file"
done
if grep -v '^/usr/' <<<"$contents" | grep -q .; then fail "files outside /usr"; fi

# What removal must give back.
work=$(mktemp -d)
packages_before=$(dpkg-query -W -f='${Package}\n' | sort)
find /usr /etc -xdev 2>/dev/null | sort >"$work/files-before"

remove() {
  local added
  added=$(comm -13 <(echo "$packages_before") <(dpkg-query -W -f='${Package}\n' | sort))
  # shellcheck disable=SC2086
  [ -z "$added" ] || DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $added >/dev/null
}
trap 'remove; rm -rf "$work"' EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null

# The installed lvimport imports every bundled sample.
samples=(/usr/share/lumivista/samples/*)
output=$(cd / && lvimport --json) || fail "lvimport on the bundled samples"
[ "$(wc -l <<<"$output")" = "${#samples[@]}" ] || fail "lvimport did not import every sample"
for sample in "${samples[@]}"; do
  lvimport "$sample" >/dev/null || fail "lvimport $sample"
done
[ "$(lvimport --version)" = "lvimport $version" ] || fail "lvimport --version"

# The manual page and the completion.
if command -v man >/dev/null; then
  man -w lvimport | grep -q "/usr/share/man/man1/lvimport.1.gz" || fail "man does not find lvimport"
  man lvimport 2>/dev/null | grep -q -- "--importer" || fail "man lvimport shows no options"
fi
tests/packaging/completion_test.sh /usr/bin/lvimport /usr/share/bash-completion/completions/lvimport

# The example host application against the installed tree, with CMake and with pkg-config.
for case in layout example-cmake example-pkg-config; do
  LV_PREFIX=/usr LV_WORK=$work LV_SOURCE_DIR=$source_dir LV_LIBDIR=$libdir \
    LV_PLUGINDIR="$libdir/lumivista" LV_VERSION=$version CXX=c++ LV_SANITIZE_FLAGS='' \
    tests/packaging/installed_tree_test.sh "$case"
done

# Removed, the machine is as it was.
trap 'rm -rf "$work"' EXIT
remove
[ "$(dpkg-query -W -f='${Package}\n' | sort)" = "$packages_before" ] || fail "packages differ"
find /usr /etc -xdev 2>/dev/null | sort >"$work/files-after"
diff "$work/files-before" "$work/files-after" || fail "files differ after the removal"
echo "package-test.sh: $(basename "$deb") built, installed, used and removed"
