#!/bin/sh
# Writes samples/speech_nb.amr: a few seconds of AMR narrow-band speech at 7.95 kbit/s with
# discontinuous transmission, so that the pauses become SID and no-data frames.
#
#   samples/make_sample.sh [ENCODER]
#
# The voice comes from espeak-ng, resampled to 8 kHz by ffmpeg; without them the encoder's own
# synthetic signal is used. ENCODER is a built amrnb_encode; without it the encoder is compiled
# into a temporary folder.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/speech_nb.amr"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
encoder=${1:-$("$here/../tests/tools/build_amrnb_encode.sh" "$work")}

text="This is a short speech sample. Its frames are read, but never decoded."
if command -v espeak-ng >/dev/null && command -v ffmpeg >/dev/null; then
  espeak-ng -v en -s 175 -w "$work/voice.wav" "$text"
  ffmpeg -v error -i "$work/voice.wav" -ar 8000 -ac 1 -f s16le "$work/voice.raw"
  "$encoder" --mode MR795 --dtx --pcm "$work/voice.raw" -o "$out"
else
  echo "espeak-ng or ffmpeg missing: using the synthetic signal" >&2
  "$encoder" --mode MR795 --dtx --seconds 4 -o "$out"
fi
ls -l "$out"
