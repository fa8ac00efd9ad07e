// What the host makes of an MPEG-4 audio elementary stream descriptor: the stream's format
// and its channel layout.
#pragma once

#include <cstdint>
#include <span>

#include "host/HostTypes.h"
#include "platform/codecs/AudioChannels.h"

namespace lvp {

struct Mpeg4AudioStream {
  // Format 'mp4a'; the format flags hold the audio object type (5 with SBR, 29 with parametric
  // stereo); the rate and the frames per packet are those of the decoded output.
  lv::AudioStreamInfo info{};
  ChannelLayoutRecord layout{};
};

// From the payload of an 'esds' after its version and flags: 0; -50 for a malformed
// descriptor or audio configuration; the host's "no codec" error for a stream that is not
// MPEG-4 audio or MPEG-2 AAC.
lv::OSErr ReadMpeg4AudioStream(std::span<const uint8_t> descriptor, Mpeg4AudioStream* stream);

}  // namespace lvp
