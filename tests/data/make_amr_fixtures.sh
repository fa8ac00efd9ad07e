#!/bin/sh
# Writes the AMR narrow-band fixtures of tests/data/amr/ from the synthetic signal of
# tests/tools/amrnb_encode.cpp. The output depends only on the encoder library, so a rerun on the
# same machine gives the same bytes.
#
#   tests/data/make_amr_fixtures.sh [ENCODER]
#
# ENCODER is a built amrnb_encode; without it the encoder is compiled into a temporary folder.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/amr"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
encoder=${1:-$("$here/../tools/build_amrnb_encode.sh" "$work")}

mkdir -p "$out"
# What each file is there for:
"$encoder" --mode MR475 --seconds 2 -o "$out/nb_475_2s.amr"          # lowest rate, 100 frames
"$encoder" --mode MR795 --seconds 2 -o "$out/nb_795_2s.amr"          # a middle rate
"$encoder" --mode MR122 --seconds 3 -o "$out/nb_122_3s.amr"          # highest rate, 150 frames
"$encoder" --mode MR102 --seconds 2.5 --dtx -o "$out/nb_102_dtx.amr" # SID and no-data frames
"$encoder" --mode MR59 --frames 101 -o "$out/nb_59_101frames.amr"    # a last sample of one frame
ls -l "$out"
