// The MPEG-4 elementary stream descriptor of an 'esds' atom (ISO/IEC 14496-1 ES_Descriptor with
// its DecoderConfigDescriptor, DecoderSpecificInfo and SLConfigDescriptor).
#pragma once

#include <cstdint>

#include "base/ByteCursor.h"
#include "host/HostResources.h"
#include "host/HostTypes.h"

namespace lv {

struct EsInfo {
  uint16_t esId = 0;
  uint8_t esFlags = 0;  // stream dependence 0x80, URL 0x40, OCR stream 0x20, priority
  uint8_t objectType = 0;
  uint8_t streamType = 0;  // stream type, up-stream flag and reserved bit as one byte
  uint32_t bufferSize = 0;
  uint32_t maxBitRate = 0;
  uint32_t avgBitRate = 0;
  UniqueHandle decoderInfo;  // the decoder-specific information bytes
  uint8_t slPredefined = 0;
};

constexpr OSErr kMalformedEsDescriptor = -1;

// Parses the descriptor that fills `payload` (an 'esds' payload after its version and flags).
// 0, or kMalformedEsDescriptor for a missing or misplaced descriptor, a size overrun, a
// truncated field or no memory for the decoder-specific information; *info is reset first.
// Only the layout ES, decoder configuration, decoder-specific information, SL configuration
// is accepted.
OSErr ParseEsDescriptor(ByteCursor payload, EsInfo* info);

// The decoder-specific information of the first 'esds' extension of a video sample entry
// (fixed fields in native order) into `config`, resized to fit. The host's error when there is
// no such extension; -2010 with warnings -1 and -6 (posted when the target is not null) for a
// malformed descriptor.
OSErr ExtractDecoderConfig(Handle entry, Handle config, ComponentInstance warningTarget);

}  // namespace lv
