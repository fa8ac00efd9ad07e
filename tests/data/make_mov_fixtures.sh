#!/bin/sh
# shellcheck disable=SC2086 # the option lists are split into words on purpose
# Writes the host-form movie fixtures of tests/data/mov/ with Debian's ffmpeg and its mov muxer,
# from synthetic sources only: lavfi's testsrc and sine, and a subtitle file written here. Each
# file is a kind of .mov that phones, cameras and editors wrote. Encoders run on one thread with
# bit-exact flags, so a rerun with the same ffmpeg gives the same bytes.
#
#   tests/data/make_mov_fixtures.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/mov"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -threads 1 -map_metadata -1"
ff() { ffmpeg -nostdin -v error -y "$@"; }
picture="-f lavfi -i testsrc=size=96x64:rate=10:duration=1"
tone="-f lavfi -i sine=frequency=440:sample_rate=8000:duration=1"
stereo="-f lavfi -i sine=frequency=440:sample_rate=16000:duration=1,pan=stereo|c0=c0|c1=c0"
h264="-c:v libx264 -preset ultrafast -g 5 -bf 0"

cat >"$work/captions.srt" <<'SRT'
1
00:00:00,000 --> 00:00:00,400
First caption

2
00:00:00,500 --> 00:00:00,900
Second caption
SRT

mkdir -p "$out"
cd "$out"
# H.264 + AAC, the camera phone's pair.
ff $picture $tone $exact $h264 -c:a aac -b:a 24k -ac 1 -f mov h264_aac.mov
# MPEG-4 visual + 16-bit PCM big-endian ('twos').
ff $picture $tone $exact -c:v mpeg4 -q:v 10 -c:a pcm_s16be -f mov mp4v_pcm_be.mov
# Motion JPEG + 16-bit PCM little-endian ('sowt'), as still cameras recorded.
ff $picture $tone $exact -c:v mjpeg -q:v 8 -pix_fmt yuvj420p -c:a pcm_s16le -f mov mjpeg_pcm_le.mov
# Motion JPEG + IMA ADPCM ('ima4'), stereo.
ff $picture $stereo $exact -c:v mjpeg -q:v 8 -pix_fmt yuvj420p -c:a adpcm_ima_qt -f mov \
  mjpeg_ima4.mov
# Apple lossless sound alone.
ff $tone $exact -c:a alac -f mov alac.mov
# 8-bit PCM ('raw ') and 24-bit PCM ('in24'), sound alone.
ff $tone $exact -c:a pcm_u8 -f mov pcm_u8.mov
ff $tone $exact -c:a pcm_s24be -f mov pcm_s24.mov
# The host's text media beside a picture.
ff $picture -i "$work/captions.srt" $exact $h264 -c:s mov_text -f mov h264_text.mov
# H.264 with B-frames, so composition offsets, and a timecode track.
ff $picture $exact -c:v libx264 -preset ultrafast -g 5 -bf 2 -timecode 01:00:00:00 -f mov \
  h264_bframes_tmcd.mov
# Run-length coded picture ('rle ').
ff $picture $exact -c:v qtrle -f mov qtrle.mov
# Fast start (the movie box first), a picture turned a quarter and a title with an artist: the
# muxer takes the turn only when it copies the stream.
ff $picture $tone $exact $h264 -c:a aac -b:a 24k -ac 1 -f mov "$work/plain.mov"
ff -i "$work/plain.mov" -c copy -fflags +bitexact -metadata title="Harbour at dusk" \
  -metadata artist="K. Tanaka" -metadata:s:v:0 rotate=90 -movflags +faststart -f mov \
  faststart_rotated.mov
