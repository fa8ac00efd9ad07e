// What a sample description says of its coding, in the words media tools use: the codec's name
// and short name, the profile and level the stream's configuration names, the coded picture
// size and depth, the sampling rate, the channels and the bits of a sample, how uncompressed
// sound is laid out, and the format of a timecode track.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"
#include "platform/codecs/Timecode.h"

namespace lvp {

struct CodecFacts {
  std::string name;  // "H.264", "AMR-NB", ...; the format code itself for a format not known
  std::optional<std::string> id;  // the short name media tools give it: "h264", "pcm_s16le", ...
  std::optional<std::string> profile;
  std::optional<std::string> level;
  std::optional<uint32_t> width, height;  // coded pixels, after the stream's cropping
  std::optional<uint32_t> depth;          // bits of a pixel, as the video entry gives them
  std::optional<uint32_t> sampleRate;
  std::optional<uint32_t> channels;
  // Of a sound sample of one channel, or of a coded picture's luma sample.
  std::optional<uint32_t> bitsPerSample;
  // Of uncompressed sound: "signed 16-bit little-endian", "32-bit float big-endian".
  std::optional<std::string> sampleFormat;
  // Of sound that a description of version 0 or 1 holds one byte-aligned frame at a time
  // (uncompressed and G.711 sound): the host counts each audio frame, a sample of every
  // channel, as one media sample of this many bytes, whatever sizes the sample table gives.
  std::optional<uint32_t> bytesPerFrame;
  std::optional<TimecodeFormat> timecode;  // of a timecode track
};

// The facts of a description of that format in a media of that type, its bytes as a movie file
// holds them (all big-endian: SampleDescriptionFileBytes gives them). What the bytes do not say,
// or say in a malformed way, is left out; the name is always there.
LVP_API CodecFacts DescribeCodec(lv::FourCC mediaType, lv::FourCC format,
                                 std::span<const uint8_t> fileBytes);

}  // namespace lvp
