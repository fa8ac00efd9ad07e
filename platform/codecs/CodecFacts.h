// What a sample description says of its coding, in the words media tools use: the codec's name,
// the profile and level the stream's configuration names, the coded picture size, the sampling
// rate and the channels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"

namespace lvp {

struct CodecFacts {
  std::string name;  // "H.264", "AMR-NB", ...; the format code itself for a format not known
  std::optional<std::string> profile;
  std::optional<std::string> level;
  std::optional<uint32_t> width, height;  // coded pixels, after the stream's cropping
  std::optional<uint32_t> sampleRate;
  std::optional<uint32_t> channels;
};

// The facts of a description of that format in a media of that type, its bytes as a movie file
// holds them (all big-endian: SampleDescriptionFileBytes gives them). What the bytes do not say,
// or say in a malformed way, is left out; the name is always there.
LVP_API CodecFacts DescribeCodec(lv::FourCC mediaType, lv::FourCC format,
                                 std::span<const uint8_t> fileBytes);

}  // namespace lvp
