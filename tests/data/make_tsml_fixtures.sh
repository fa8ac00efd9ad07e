#!/bin/sh
# Writes the operator-family fixtures telops_amc.3gp and telops_kddi.3gp of tests/data/3gpp/:
# the ffmpeg-made H.263 + AMR file tests/data/3gpp/h263_amr.3gp with a TSML uuid box (Shift-JIS
# telops with carrier emoji) put between its media data and its movie box, so that no chunk
# offset moves, and with its major brand replaced: 'amc ' (the telops import as a text track)
# and 'kddi' (they do not).
#
#   tests/data/make_tsml_fixtures.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)
base="$here/3gpp/h263_amr.3gp"
out="$here/3gpp"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
# Carrier emoji are two-byte Shift-JIS codes that no converter maps: written as raw bytes.
emoji_f640() { printf '\366\100'; }  # F640, the first of its run
emoji_f7fc() { printf '\367\374'; }  # F7FC, the last code of all

# Three telops with gaps between them; the second has a coloured span, an underline, a line
# break and a link; the third has no end, a highlighted emoji and entity references. The first
# telop's wrap value is bare, as some phones write it.
{
  printf '<?xml version="1.0" encoding="Shift_JIS"?>\r\n<tsml>\r\n<head>\r\n<layout>'
  printf '<region background-color="#000080"/><font color="#FFFFFF"/></layout>\r\n</head>\r\n'
  printf '<body>\r\n<telop begin="200" end="800" wrap=true>'
  sjis 'こんにちは'
  emoji_f640
  printf '</telop>\r\n<telop begin="1000" end="1600"><font color="#FF0000">'
  sjis '赤'
  printf '</font>'
  sjis 'と'
  printf '<u>'
  sjis '下線'
  printf '</u><br/><a href="http://example.com/?a=1&amp;b=2">'
  sjis 'リンク'
  printf '</a></telop>\r\n<telop begin="1700"><rev>'
  emoji_f7fc
  printf '</rev> &amp; &nbsp;'
  sjis '終'
  printf '</telop>\r\n</body>\r\n</tsml>\r\n'
} >"$work/telops.tsml"

# uuid box: size, 'uuid', the TSML extended type, four bytes the reader skips, the document.
length=$(wc -c <"$work/telops.tsml")
size=$((8 + 16 + 4 + length))
{
  printf "\\$(printf '%03o' $((size >> 24 & 255)))\\$(printf '%03o' $((size >> 16 & 255)))"
  printf "\\$(printf '%03o' $((size >> 8 & 255)))\\$(printf '%03o' $((size & 255)))"
  printf 'uuid'
  printf 'tsml\250\214\021\324\201\227\000\220\047\010\167\003'
  printf '\000\000\000\000'
  cat "$work/telops.tsml"
} >"$work/tsml.box"

# The base file's boxes: ftyp (28 bytes), free (8), mdat, moov. The uuid box goes before moov.
box_at() { od -An -tx1 -j "$1" -N 8 "$base" | tr -d ' \n'; }
moov=0
while :; do
  header=$(box_at $moov)
  [ "${header#????????}" = 6d6f6f76 ] && break  # 'moov'
  moov=$((moov + 0x$(printf '%s' "$header" | cut -c1-8)))
done
mkdir -p "$out"
for brand in 'amc ' kddi; do
  name=$(printf '%s' "$brand" | tr -d ' ')
  {
    head -c 8 "$base"
    printf '%s' "$brand"
    tail -c +13 "$base" | head -c $((moov - 12))
    cat "$work/tsml.box"
    tail -c +$((moov + 1)) "$base"
  } >"$out/telops_$name.3gp"
done
