#!/bin/sh
# Writes the bundled samples:
#   speech_nb.amr  a few seconds of AMR narrow-band speech at 7.95 kbit/s with discontinuous
#                  transmission, so that the pauses become SID and no-data frames;
#   phone.3gp      two seconds of what a phone of the 3GPP era recorded: H.263 video at 176 x 144
#                  (ffmpeg's test pattern) and AMR narrow-band speech at 12.2 kbit/s, muxed by
#                  ffmpeg (brand 3gp4, the media data before the movie box) with a title.
#
#   samples/make_sample.sh [ENCODER]
#
# The voice comes from espeak-ng, resampled to 8 kHz by ffmpeg; without them the encoder's own
# synthetic signal is used (and phone.3gp, which needs ffmpeg, is not written). ENCODER is a built
# amrnb_encode; without it the encoder is compiled into a temporary folder.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
encoder=${1:-$("$here/../tests/tools/build_amrnb_encode.sh" "$work")}

# speak TEXT SECONDS: the voice as raw 8 kHz PCM in $work/voice.raw, padded or cut to SECONDS
# when they are given.
speak() {
  espeak-ng -v en -s "${3:-175}" -w "$work/voice.wav" "$1"
  ffmpeg -nostdin -v error -y -i "$work/voice.wav" ${2:+-af apad -t "$2"} -ar 8000 -ac 1 \
    -f s16le "$work/voice.raw"
}

if command -v espeak-ng >/dev/null && command -v ffmpeg >/dev/null; then
  speak "This is a short speech sample. Its frames are read, but never decoded."
  "$encoder" --mode MR795 --dtx --pcm "$work/voice.raw" -o "$here/speech_nb.amr"

  speak "A phone movie, two seconds long." 2 190
  "$encoder" --mode MR122 --pcm "$work/voice.raw" -o "$work/phone.amr"
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=176x144:rate=15:duration=2 \
    -i "$work/phone.amr" -fflags +bitexact -flags:v +bitexact -threads 1 -map_metadata -1 \
    -c:v h263 -g 15 -q:v 12 -c:a copy -metadata title="Phone sample" -f 3gp "$here/phone.3gp"
  ls -l "$here/phone.3gp"
else
  echo "espeak-ng or ffmpeg missing: using the synthetic signal, no phone.3gp" >&2
  "$encoder" --mode MR795 --dtx --seconds 4 -o "$here/speech_nb.amr"
fi
ls -l "$here/speech_nb.amr"
