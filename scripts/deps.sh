#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(build-essential cmake pkg-config clang-format libgtest-dev libgmock-dev zlib1g-dev
  libbenchmark-dev libcli11-dev rapidjson-dev libpugixml-dev libopencore-amrnb-dev ffmpeg librsvg2-bin)
# The floor benchmark compares with mediainfo; the tests do not need it.
packages+=(mediainfo)
# `deps.sh fuzz`: the fuzz build (fuzz/run.sh) needs clang with its libFuzzer and sanitizer runtimes.
if [ "${1:-}" = fuzz ]; then packages+=(clang libclang-rt-14-dev); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
