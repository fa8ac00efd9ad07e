// MPEG-4 elementary stream descriptors (ISO/IEC 14496-1 7.2.6.5), as the payload of an 'esds'
// after its version and flags.
#pragma once

#include "tests/support/BoxBuilder.h"

namespace lvtest {

// A tag, the size in `sizeBytes` bytes of the expandable form, the contents.
inline Bytes Descriptor(uint8_t tag, const Bytes& contents, int sizeBytes = 1) {
  Bytes out{tag};
  for (int i = sizeBytes - 1; i >= 0; --i)
    out.push_back(uint8_t((contents.size() >> (7 * i)) & 0x7F) | (i ? 0x80 : 0));
  out.insert(out.end(), contents.begin(), contents.end());
  return out;
}

struct EsdsFields {
  uint8_t objectType = 0x40;
  Bytes specificInfo;
  int sizeBytes = 1;
  bool withSpecificInfo = true;
  Bytes esHeader{0, 1, 0};  // ES_ID, flags
  Bytes beforeDecoderConfig;
};

inline Bytes Esds(const EsdsFields& f) {
  Bytes decoder{f.objectType, 0x15, 0, 0x18, 0, 0, 1, 0xF4, 0, 0, 1, 0xF4, 0};
  if (f.withSpecificInfo) {
    Bytes dsi = Descriptor(5, f.specificInfo, f.sizeBytes);
    decoder.insert(decoder.end(), dsi.begin(), dsi.end());
  }
  return Descriptor(3,
                    Concat({f.esHeader, f.beforeDecoderConfig, Descriptor(4, decoder, f.sizeBytes),
                            Descriptor(6, {2}, f.sizeBytes)}),
                    f.sizeBytes);
}

}  // namespace lvtest
