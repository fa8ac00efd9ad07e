#!/bin/sh
# Compiles amrnb_encode into a folder and prints its path, for the scripts that make AMR files
# without a CMake build (needs libopencore-amrnb-dev and pkg-config).
#
#   tests/tools/build_amrnb_encode.sh FOLDER
set -eu
here=$(cd "$(dirname "$0")" && pwd)
encoder="$1/amrnb_encode"
${CXX:-c++} -std=c++20 -O2 "$here/amrnb_encode.cpp" $(pkg-config --cflags --libs opencore-amrnb) \
  -o "$encoder"
echo "$encoder"
