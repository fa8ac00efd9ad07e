#!/bin/sh
# shellcheck disable=SC2086 # the option lists are split into words on purpose
# Writes the fragmented MP4 and 3GPP fixtures of tests/data/fragmented/ with Debian's ffmpeg, from
# synthetic sources only (lavfi's testsrc and sine). Encoders run on one thread with bit-exact
# flags, so a rerun with the same ffmpeg gives the same bytes. Each file is checked below for what
# it is there for; tests/fragments/RealFragmentedFilesTest.cpp compares its import with ffprobe.
#
#   tests/data/make_fragmented_fixtures.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/fragmented"

exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -threads 1 -map_metadata -1"
ff() { ffmpeg -nostdin -v error -y "$@"; }
# 2 s of a 160 x 90 test picture at 10 frames a second, a key frame every 10 and two B-frames
# between references, so that the runs carry composition offsets.
picture="-f lavfi -i testsrc=size=160x90:rate=10:duration=2"
h264="-c:v libx264 -preset veryfast -g 10 -bf 2 -b:v 40k"
tone="-f lavfi -i sine=frequency=440:sample_rate=16000:duration=2"
aac="-c:a aac -b:a 24k -ac 1"
fragmented="frag_keyframe+empty_moov"

mkdir -p "$out"
cd "$out"
# A fragment per key frame, each 'tfhd' with an explicit base_data_offset.
ff $picture $exact $h264 -movflags $fragmented -f mp4 h264_keyframes.mp4
# Every track fragment based at the first byte of its 'moof' (default-base-is-moof).
ff $picture $exact $h264 -movflags $fragmented+default_base_moof -f mp4 h264_base_moof.mp4
# No base offset at all: the first track fragment is based at its 'moof', the second (the sound)
# continues where the picture's data ended.
ff $picture $tone $exact $h264 $aac -movflags $fragmented+omit_tfhd_offset -f mp4 \
  av_omit_offset.mp4
# Each track fragment in a 'moof' of its own.
ff $picture $tone $exact $h264 $aac -movflags $fragmented+separate_moof -f mp4 \
  av_separate_moof.mp4
# Picture and sound in the same 'moof', each with an explicit base offset.
ff $picture $tone $exact $h264 $aac -movflags $fragmented -f mp4 av_keyframes.mp4
# A 3GPP file of 0.1 s fragments: many of them, most beginning with a frame that is no key frame.
ff $picture $tone $exact $h264 $aac -frag_duration 100000 -movflags empty_moov -f 3gp \
  av_short_fragments.3gp

# What the files are there for, checked on the bytes and in ffprobe's trace, so that another
# ffmpeg cannot change it unnoticed.
fail() { echo "$1: $2" >&2; exit 1; }
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
# The distinct flags of the file's 'tfhd' boxes, as six hex digits.
tfhd_flags() { hex "$1" | grep -oE '74666864[0-9a-f]{8}' | cut -c11-16 | sort -u | tr '\n' ' '; }
expect_tfhd() {
  [ "$(tfhd_flags "$1")" = "$2 " ] || fail "$1" "'tfhd' flags $(tfhd_flags "$1"), not $2"
}
trace() { ffprobe -v trace "$1" 2>&1; }
boxes() { trace "$1" | grep -c "type:'$2' parent:'$3'" || true; }
# The number of track fragments of each 'moof', as a sorted list of distinct counts.
trafs_per_moof() {
  trace "$1" | awk "/type:'moof'/ { if (n) print n; n = 0 } /type:'traf'/ { n++ } END { print n }" |
    sort -u | tr '\n' ' '
}
# The number of runs whose first sample is no key frame.
runs_without_key_start() {
  trace "$1" | awk "/type:'trun'/ { first = 1; next }
    /AVIndex stream 0/ { if (first && / keyframe 0/) n++; first = 0 } END { print n + 0 }"
}
brand() { dd if="$1" bs=1 skip=8 count=4 2>/dev/null; }

expect_tfhd h264_keyframes.mp4 000039
expect_tfhd h264_base_moof.mp4 020038
expect_tfhd av_omit_offset.mp4 000038
expect_tfhd av_separate_moof.mp4 000039
expect_tfhd av_keyframes.mp4 000039
expect_tfhd av_short_fragments.3gp 000039
for f in h264_keyframes.mp4 h264_base_moof.mp4; do
  [ "$(trafs_per_moof $f)" = "1 " ] || fail $f "not one track fragment per 'moof'"
  [ "$(boxes $f moof root)" -eq 2 ] || fail $f "not two fragments"
done
for f in av_omit_offset.mp4 av_keyframes.mp4; do
  [ "$(trafs_per_moof $f)" = "2 " ] || fail $f "not two track fragments per 'moof'"
done
[ "$(trafs_per_moof av_separate_moof.mp4)" = "1 " ] || fail av_separate_moof.mp4 "shared 'moof'"
[ "$(boxes av_separate_moof.mp4 moof root)" -eq 4 ] || fail av_separate_moof.mp4 "not 4 'moof'"
[ "$(boxes av_short_fragments.3gp moof root)" -ge 20 ] || fail av_short_fragments.3gp "few 'moof'"
[ "$(runs_without_key_start av_short_fragments.3gp)" -ge 10 ] ||
  fail av_short_fragments.3gp "few runs that begin between key frames"
[ "$(brand av_short_fragments.3gp)" = 3gp6 ] || fail av_short_fragments.3gp "no brand 3gp6"
# Composition offsets in the picture's runs (trun flags 0xa05); the sound's runs of the file without
# base offsets begin at data_offset 0, just after the picture's data (trun flags 0x301).
trun=$(printf trun | od -An -tx1 | tr -d ' \n')
hex h264_keyframes.mp4 | grep -q "${trun}00000a05" ||
  fail h264_keyframes.mp4 "no 'trun' with composition offsets"
hex av_omit_offset.mp4 | grep -qE "${trun}00000301[0-9a-f]{8}00000000" ||
  fail av_omit_offset.mp4 "no sound 'trun' that continues after the picture's data"
ls -l "$out"
