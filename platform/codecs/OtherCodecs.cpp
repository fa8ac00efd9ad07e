// Descriptions of text and timecode media: text has a name only; a timecode description holds
// the format its samples' frame numbers count in.
#include "base/FourCCs.h"
#include "platform/codecs/CodecFamilies.h"

namespace lvp {
namespace {

struct NamedCodec {
  lv::FourCC format;
  const char* name;
  const char* id;
};

constexpr NamedCodec kTextCodecs[] = {
    {lv::format::kTx3g, "3GPP timed text", "mov_text"},
    {lv::format::kText, "Text", "mov_text"},
};

constexpr NamedCodec kTimecodeCodecs[] = {
    {lv::format::kTmcd, "Timecode", nullptr},
};

}  // namespace

void DescribeText(lv::FourCC format, std::span<const uint8_t>, CodecFacts& facts) {
  if (const NamedCodec* codec = codec_rows::Find<NamedCodec>(kTextCodecs, format))
    codec_rows::Name(*codec, facts);
}

void DescribeTimecode(lv::FourCC format, std::span<const uint8_t> bytes, CodecFacts& facts) {
  const NamedCodec* codec = codec_rows::Find<NamedCodec>(kTimecodeCodecs, format);
  if (!codec) return;
  codec_rows::Name(*codec, facts);
  facts.timecode = ReadTimecodeFormat(bytes);
}

}  // namespace lvp
