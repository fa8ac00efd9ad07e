#!/bin/sh
# shellcheck disable=SC2086 # the option lists are split into words on purpose
# Writes the 3GPP, 3GPP2 and MP4 fixtures of tests/data/3gpp/ with Debian's ffmpeg, from synthetic
# sources only: lavfi's testsrc and sine, a subtitle file written here, and AMR narrow-band speech
# from tests/tools/amrnb_encode (ffmpeg has no AMR encoder, so the .amr file is muxed as it is).
# Encoders run on one thread with bit-exact flags, so a rerun with the same ffmpeg gives the same
# bytes. tests/import3gpp/RealFilesTest.cpp says what each file is there for.
#
#   tests/data/make_3gp_fixtures.sh [ENCODER]
#
# ENCODER is a built amrnb_encode; without it the encoder is compiled into a temporary folder.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/3gpp"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
encoder=${1:-$("$here/../tools/build_amrnb_encode.sh" "$work")}

exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -threads 1 -map_metadata -1"
ff() { ffmpeg -nostdin -v error -y "$@"; }
# A 176 x 144 test picture at 10 frames a second, a key frame every 10.
qcif="-f lavfi -i testsrc=size=176x144:rate=10:duration=2"
h263="-c:v h263 -g 10 -q:v 16"
# MPEG-4 visual with two B-frames between references, so that the file has composition offsets.
mpeg4="-c:v mpeg4 -g 10 -bf 2 -q:v 16"
tone="-f lavfi -i sine=frequency=440:sample_rate=16000:duration=2"
aac="-c:a aac -b:a 24k -ac 1"

"$encoder" --mode MR122 --seconds 2 -o "$work/nb_122.amr"
"$encoder" --mode MR795 --seconds 2.5 --dtx -o "$work/nb_795_dtx.amr"
"$encoder" --mode MR475 --seconds 2 -o "$work/nb_475.amr"
"$encoder" --mode MR67 --seconds 1 -o "$work/nb_67_1s.amr"

# AMR wide-band frames for a track the importer cannot translate: the muxer reads only the frame
# headers, so the payload can be zeros. 50 frames of mode 8 (61 bytes with the header byte).
printf '#!AMR-WB\n' >"$work/wb.awb"
i=0
while [ $i -lt 50 ]; do
  printf '\104' >>"$work/wb.awb"
  head -c 60 /dev/zero >>"$work/wb.awb"
  i=$((i + 1))
done

cat >"$work/captions.srt" <<'EOF'
1
00:00:00,000 --> 00:00:00,800
First caption

2
00:00:01,000 --> 00:00:01,900
Second caption
EOF

mkdir -p "$out"
cd "$out"
# H.263 + AMR-NB, the phone's usual pair; brand 3gp4, media data before the movie box.
ff $qcif -i "$work/nb_122.amr" $exact $h263 -c:a copy -f 3gp h263_amr.3gp
# MPEG-4 visual with B-frames + AAC; brand 3gp4.
ff $qcif $tone $exact $mpeg4 $aac -f 3gp mp4v_aac.3gp
# H.264 with B-frames + AAC; brand 3gp6. 160 x 90 is no multiple of 16: the stream crops.
ff -f lavfi -i testsrc=size=160x90:rate=10:duration=2 $tone $exact \
  -c:v libx264 -preset veryfast -g 10 -bf 2 -b:v 40k $aac -f 3gp h264_aac.3gp
# Audio only: AMR-NB with SID and no-data frames, the movie box before the media data.
ff -i "$work/nb_795_dtx.amr" $exact -c:a copy -movflags +faststart -f 3gp amr_dtx.3gp
# 3GPP2 (brand 3g2a): MPEG-4 visual without B-frames + AMR-NB.
ff $qcif -i "$work/nb_475.amr" $exact -c:v mpeg4 -g 10 -q:v 16 -c:a copy -f 3g2 mp4v_amr.3g2
# ISO base media (brand isom): H.264 + stereo AAC at 44.1 kHz, the movie box first.
ff $qcif -f lavfi -i sine=frequency=330:sample_rate=44100:duration=2 $exact \
  -c:v libx264 -preset veryfast -g 10 -bf 1 -b:v 40k -c:a aac -b:a 32k -ac 2 \
  -movflags +faststart -f mp4 h264_aac_isom.mp4
# The sound starts half a second after the picture: its edit list begins with an empty edit.
ff $qcif -itsoffset 0.5 -i "$work/nb_122.amr" $exact -map 0:v -map 1:a $h263 -c:a copy \
  -f 3gp edit_delay.3gp
# 3GPP user data strings (titl, auth, cprt, dscp, and perf, which stays an item of bytes).
ff -i "$work/nb_67_1s.amr" $exact -c:a copy -metadata title="Harbour at dawn" \
  -metadata author="A. Tester" -metadata copyright="(c) 2024 Lumivista tests" \
  -metadata comment="Synthetic speech" -metadata artist="Nobody" -f 3gp user_data.3gp
# The 3GPP metadata boxes ffmpeg writes (perf, gnre, albm with a track number, yrrc, loci) and,
# in an MP4, the same tags as items of a 'meta' box's 'ilst'.
tags="-metadata title=Harbour -metadata artist=Nobody -metadata album=Shore -metadata genre=Speech
  -metadata date=2024"
ff $tone $exact -c:a aac -b:a 16k -t 0.5 $tags -metadata track=3 \
  -metadata location=+53.3000-002.5000/ -f 3gp metadata.3gp
ff $tone $exact -c:a aac -b:a 16k -t 0.5 $tags -metadata track=3/12 -f mp4 metadata.mp4
# A timed-text track: ffmpeg gives it the handler 'sbtl', which the host does not take.
ff $qcif -i "$work/captions.srt" $exact $h263 -c:s mov_text -f 3gp timed_text.3gp
# AMR wide-band ('sawb'), which has no host sound description.
ff -i "$work/wb.awb" $exact -c:a copy -f 3gp amr_wb.3gp
# RTP hint tracks beside H.263 + AMR: sample descriptions ('rtp ') the host keeps in file order.
ff -i h263_amr.3gp $exact -c copy -movflags rtphint -f 3gp rtp_hint.3gp
# Picture and a track that cannot be translated, for the lenient import: H.263 with AMR
# wide-band, and MPEG-4 visual with Opus ('Opus') in MP4.
ff -f lavfi -i testsrc=size=176x144:rate=10:duration=1 -i "$work/wb.awb" $exact $h263 \
  -c:a copy -f 3gp h263_amr_wb.3gp
ff -f lavfi -i testsrc=size=176x144:rate=10:duration=1 \
  -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 $exact -c:v mpeg4 -q:v 16 \
  -c:a libopus -b:a 16k -f mp4 mp4v_opus.mp4
# Tracks that the host does not take: a timecode track (handler 'tmcd') in MP4, and a text
# track (handler 'text') in a file of brand 'qt  ', which sets text tracks aside.
ff -f lavfi -i testsrc=size=176x144:rate=10:duration=1 $exact -c:v mpeg4 -q:v 16 \
  -timecode 00:00:00:00 -f mp4 mp4v_tmcd.mp4
ff -f lavfi -i testsrc=size=176x144:rate=10:duration=1 -i "$work/captions.srt" $exact \
  -c:v mpeg4 -q:v 16 -c:s mov_text -f mov mp4v_text.mov

# What the files are there for, checked on the bytes so that another ffmpeg cannot change it
# unnoticed: the brands, the empty edit, the user data strings and the text handler.
has() { od -An -v -tx1 "$1" | tr -d ' \n' | grep -q "$2" || { echo "$1: no $3" >&2; exit 1; }; }
hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
has h263_amr.3gp "$(hex ftyp3gp4)" "brand 3gp4"
has h264_aac.3gp "$(hex ftyp3gp6)" "brand 3gp6"
has mp4v_amr.3g2 "$(hex ftyp3g2a)" "brand 3g2a"
has h264_aac_isom.mp4 "$(hex ftypisom)" "brand isom"
has mp4v_aac.3gp "$(hex ctts)" "composition offsets"
has edit_delay.3gp "$(hex elst)0000000000000002" "edit list of two edits"
for tag in titl auth cprt dscp perf; do has user_data.3gp "$(hex $tag)0000000015c7" "$tag (eng)"; done
for tag in perf gnre albm yrrc loci; do has metadata.3gp "$(hex $tag)" "$tag"; done
has metadata.mp4 "$(hex ilst)" "'ilst'"
has timed_text.3gp "$(hex hdlr)0000000000000000$(hex sbtl)" "'sbtl' handler"
has amr_wb.3gp "$(hex sawb)" "'sawb' entry"
has rtp_hint.3gp "$(hex hdlr)0000000000000000$(hex hint)" "'hint' handler"
has h263_amr_wb.3gp "$(hex sawb)" "'sawb' entry"
has mp4v_opus.mp4 "$(hex Opus)" "'Opus' entry"
has mp4v_tmcd.mp4 "$(hex hdlr)0000000000000000$(hex tmcd)" "'tmcd' handler"
has mp4v_text.mov "$(hex ftypqt)" "brand 'qt  '"
has mp4v_text.mov "$(hex mhlrtext)" "'text' handler"
ls -l "$out"
