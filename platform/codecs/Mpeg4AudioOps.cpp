// The host's answers about MPEG-4 audio streams, from their elementary stream descriptors.
#include <cstring>
#include <span>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/codecs/Mpeg4AudioStream.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

// 'escl': the channel layout of the stream whose descriptor is the specifier.
constexpr lv::FourCC kChannelLayoutProperty = "escl"_4cc;

lv::OSErr ReadStream(uint32_t size, const void* descriptor, Mpeg4AudioStream* stream) {
  // A null pointer is accepted only with size 0, and then reaches the parser as an empty span.
  if (!descriptor && size) return lv::kParamErr;
  return ReadMpeg4AudioStream({static_cast<const uint8_t*>(descriptor), size}, stream);
}

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostStreamInfoFromEsds(const void* descriptor, uint32_t size,
                                      lv::AudioStreamInfo* info) {
  if (!info) return lv::kParamErr;
  Mpeg4AudioStream stream;
  if (lv::OSErr error = ReadStream(size, descriptor, &stream)) return error;
  *info = stream.info;
  return 0;
}

lv::OSErr lvp::HostAudioPropertySize(lv::FourCC property, uint32_t specifierSize,
                                     const void* specifier, uint32_t* size) {
  // The size is zeroed before the remaining checks, so a call that fails after this point reports
  // 0 bytes.
  if (!size) return lv::kParamErr;
  *size = 0;
  if (property != kChannelLayoutProperty) return lv::kPropertyNotSupportedErr;
  Mpeg4AudioStream stream;
  // The answer has a constant size, but the descriptor is still parsed, so a bad one is refused
  // here as it would be when the value is fetched.
  if (lv::OSErr error = ReadStream(specifierSize, specifier, &stream)) return error;
  *size = sizeof stream.layout;
  return 0;
}

lv::OSErr lvp::HostAudioProperty(lv::FourCC property, uint32_t specifierSize, const void* specifier,
                                 uint32_t* size, void* value) {
  if (!size || !value) return lv::kParamErr;
  if (property != kChannelLayoutProperty) return lv::kPropertyNotSupportedErr;
  Mpeg4AudioStream stream;
  if (lv::OSErr error = ReadStream(specifierSize, specifier, &stream)) return error;
  // On entry the size is the room at the value, on return the bytes written. A larger buffer is
  // accepted; with a smaller one neither the size nor the value is changed.
  if (*size < sizeof stream.layout) return lv::kParamErr;
  // Copied as bytes because nothing is known about the alignment of the caller's buffer.
  std::memcpy(value, &stream.layout, sizeof stream.layout);
  *size = sizeof stream.layout;
  return 0;
}
