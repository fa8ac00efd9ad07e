// Sample entries, elementary stream descriptors and MPEG-4 visual configurations for the tests
// of the sample-description translation. Sizes are counted by the builders.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/notices/Notices.h"
#include "tests/support/BitWriter.h"
#include "tests/support/BoxBuilder.h"

namespace lvtest {

// ---- elementary stream descriptors (ISO/IEC 14496-1)

// A descriptor whose size is written in `sizeBytes` bytes of the expandable form; 0: as few as
// the size needs.
inline Bytes Descriptor(uint8_t tag, const Bytes& contents, int sizeBytes = 0) {
  Bytes out{tag};
  uint32_t size = uint32_t(contents.size());
  if (sizeBytes == 0)
    for (sizeBytes = 1; sizeBytes < 4 && (size >> (7 * sizeBytes)) != 0;) ++sizeBytes;
  for (int i = sizeBytes - 1; i >= 0; --i)
    out.push_back(uint8_t(((size >> (7 * i)) & 0x7F) | (i ? 0x80 : 0)));
  out.insert(out.end(), contents.begin(), contents.end());
  return out;
}

// Built by appending: an initializer list here trips GCC 12's uninitialized-use warning at -O2.
inline Bytes DefaultDecoderInfo() {
  Bytes info;
  info.push_back(0x12);
  info.push_back(0x10);
  return info;
}

struct EsFields {
  uint16_t esId = 1;
  uint8_t flags = 0;
  Bytes optional;  // the fields the flags announce
  uint8_t objectType = 0x40;
  uint8_t streamType = 0x15;
  uint32_t bufferSize = 0x012345;
  uint32_t maxBitRate = 128000;
  uint32_t avgBitRate = 96000;
  Bytes decoderInfo = DefaultDecoderInfo();
  uint8_t slPredefined = 2;
  bool slConfig = true;  // without it the descriptor is malformed
  int esSizeBytes = 0;
};

inline void AppendBig(Bytes& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

inline Bytes EsDescriptorBytes(const EsFields& f) {
  Bytes config{f.objectType, f.streamType};
  AppendBig(config, f.bufferSize, 3);
  AppendBig(config, f.maxBitRate, 4);
  AppendBig(config, f.avgBitRate, 4);
  config = Concat({config, Descriptor(5, f.decoderInfo)});
  Bytes es;
  AppendBig(es, f.esId, 2);
  es.push_back(f.flags);
  es = Concat({es, f.optional, Descriptor(4, config)});
  if (f.slConfig) es = Concat({es, Descriptor(6, {f.slPredefined})});
  return Descriptor(3, es, f.esSizeBytes);
}

inline Box Esds(const Bytes& descriptor) {
  return Box("esds").Full(0, 0).Raw(descriptor);
}

// ---- video sample entries (ISO/IEC 14496-12 VisualSampleEntry)

struct VisualFields {
  uint16_t dataRefIndex = 1;
  uint16_t width = 320;
  uint16_t height = 240;
  uint32_t resolution = 0x00480000;
  uint16_t depth = 24;
  uint16_t colourTableId = 0xFFFF;
};

inline Box VisualEntry(const char (&format)[5], std::initializer_list<Box> extensions,
                       const VisualFields& f = {}) {
  Box entry(format);
  entry.Zeros(6).U16(f.dataRefIndex).U16(0).U16(0).U32(0).U32(0).U32(0);
  entry.U16(f.width).U16(f.height).U32(f.resolution).U32(f.resolution).U32(0).U16(1);
  entry.U8(5).Text("codec").Zeros(26).U16(f.depth).U16(f.colourTableId);
  return entry.Children(extensions);
}

// ---- sound sample entries

inline Box SoundEntry(const char (&format)[5], uint16_t dataRefIndex,
                      std::initializer_list<Box> children) {
  Box entry(format);
  entry.Zeros(6).U16(dataRefIndex).Zeros(8).U16(2).U16(16).U32(0).U32(44100u << 16);
  return entry.Children(children);
}

inline Box Damr() {
  return Box("damr").Code("FFMP").U8(0).U16(0x81FF).U8(0).U8(1);
}

// A QCELP file header as 3GPP2 carries it as decoder-specific information (little-endian).
struct QcelpFields {
  std::string name = "Qcelp 13K";
  uint16_t averageBitRate = 14000;
  uint16_t packetSize = 35;
  uint16_t blockSize = 160;
  uint16_t samplingRate = 8000;
  uint16_t sampleSize = 16;
  std::string form = "QLCM";
  size_t size = 162;  // a whole header with its rate map
};

inline Bytes QcelpHeader(const QcelpFields& f) {
  Bytes h(f.size, 0);
  auto little16 = [&](size_t at, uint16_t v) {
    if (at + 1 < h.size()) {
      h[at] = uint8_t(v);
      h[at + 1] = uint8_t(v >> 8);
    }
  };
  for (size_t i = 0; i < 4 && i < h.size(); ++i) h[i] = uint8_t(f.form[i]);
  for (size_t i = 0; i < f.name.size() && 32 + i < h.size(); ++i) h[32 + i] = uint8_t(f.name[i]);
  little16(112, f.averageBitRate);
  little16(114, f.packetSize);
  little16(116, f.blockSize);
  little16(118, f.samplingRate);
  little16(120, f.sampleSize);
  return h;
}

inline Bytes QcelpEsds(const Bytes& header, uint8_t objectType = 0xE1) {
  EsFields es;
  es.objectType = objectType;
  es.streamType = 0x15;
  es.decoderInfo = header;
  return EsDescriptorBytes(es);
}

// ---- MPEG-4 visual configurations (ISO/IEC 14496-2)

inline Bytes SequenceHeader(uint8_t profile) {
  return BitWriter().StartCode(0xB0).Bits(profile, 8).Build();
}

struct VisualObjectFields {
  uint8_t type = 1;  // video
  bool signalType = false;
  uint8_t videoFormat = 5;
  bool colourDescription = false;
  uint8_t primaries = 1, transfer = 1, matrix = 1;
};

// The visual object header and the video object start code that follows it.
inline Bytes VisualObject(const VisualObjectFields& f = {}) {
  BitWriter w;
  w.StartCode(0xB5).Bits(0, 1).Bits(f.type, 4);
  if (f.type == 1 || f.type == 2) {
    w.Bits(f.signalType, 1);
    if (f.signalType) {
      w.Bits(f.videoFormat, 3).Bits(0, 1).Bits(f.colourDescription, 1);
      if (f.colourDescription) w.Bits(f.primaries, 8).Bits(f.transfer, 8).Bits(f.matrix, 8);
    }
  }
  return w.Stuff().StartCode(0x00).Build();
}

struct LayerFields {
  uint8_t objectType = 1;  // simple object
  bool identifier = false;
  uint8_t version = 1;
  uint8_t aspect = 1;
  bool controlParameters = false;
  bool vbvParameters = false;
  uint8_t shape = 0;
  uint16_t resolution = 30000;
  bool fixedRate = false;
  int incrementBits = 15;
  uint16_t width = 352, height = 288;
  bool interlaced = false;
  bool obmcDisable = true;
  uint8_t sprite = 0;
  bool sadctDisable = true;
  bool not8Bit = false;
  bool quantType = false;
  bool quarterSample = false;
  bool complexityDisable = true;
  uint8_t complexityMethod = 0;
  bool dataPartitioned = false;
  bool newpred = false;
  bool reducedResolution = false;
  bool scalability = false;
};

inline Bytes VideoObjectLayer(const LayerFields& f) {
  BitWriter w;
  w.StartCode(0x20).Bits(0, 1).Bits(f.objectType, 8).Bits(f.identifier, 1);
  uint8_t version = f.identifier ? f.version : 1;
  if (f.identifier) w.Bits(f.version, 4).Bits(1, 3);
  w.Bits(f.aspect, 4);
  if (f.aspect == 15) w.Bits(12, 8).Bits(11, 8);
  w.Bits(f.controlParameters, 1);
  if (f.controlParameters) {
    w.Bits(1, 2).Bits(1, 1).Bits(f.vbvParameters, 1);
    if (f.vbvParameters) w.Bits(0x7FFFFFFF, 31).Bits(0xFFFFFFFF, 32).Bits(0xFFFF, 16);  // 79 bits
  }
  w.Bits(f.shape, 2).Bits(1, 1).Bits(f.resolution, 16).Bits(1, 1).Bits(f.fixedRate, 1);
  if (f.fixedRate) w.Bits(0xFFFFFFFF, f.incrementBits);
  if (f.shape == 0) w.Bits(1, 1).Bits(f.width, 13).Bits(1, 1).Bits(f.height, 13).Bits(1, 1);
  w.Bits(f.interlaced, 1).Bits(f.obmcDisable, 1).Bits(f.sprite, version == 1 ? 1 : 2);
  if (version != 1 && f.shape != 0) w.Bits(f.sadctDisable, 1);
  w.Bits(f.not8Bit, 1).Bits(f.quantType, 1);
  if (version != 1) w.Bits(f.quarterSample, 1);
  w.Bits(f.complexityDisable, 1);
  if (!f.complexityDisable) {
    // every part estimated: shape 6, texture 4 and 4, motion 6, version 2 (method 1) 2 bits
    w.Bits(f.complexityMethod, 2);
    if (f.complexityMethod <= 1) {
      w.Bits(0, 1).Bits(0x3F, 6).Bits(0, 1).Bits(0xF, 4).Bits(1, 1).Bits(0, 1).Bits(0xF, 4);
      w.Bits(0, 1).Bits(0x3F, 6).Bits(1, 1);
      if (f.complexityMethod == 1) w.Bits(0, 1).Bits(3, 2);
    }
  }
  w.Bits(1, 1).Bits(f.dataPartitioned, 1);
  if (f.dataPartitioned) w.Bits(1, 1);
  if (version != 1) w.Bits(f.newpred, 1).Bits(f.reducedResolution, 1);
  w.Bits(f.scalability, 1);
  return w.Stuff().Build();
}

inline Bytes UserData(const std::string& text) {
  return BitWriter().StartCode(0xB2).Raw(Bytes(text.begin(), text.end())).Build();
}

// A whole configuration: sequence header, visual object, video object, layer.
inline Bytes VisualConfig(const LayerFields& layer = {}, uint8_t profile = 0x03) {
  return Concat({SequenceHeader(profile), VisualObject(), VideoObjectLayer(layer)});
}

// An 'esds' payload carrying a visual configuration.
inline Bytes VisualEsds(const Bytes& config) {
  EsFields es;
  es.objectType = 0x20;
  es.streamType = 0x11;
  es.decoderInfo = config;
  return EsDescriptorBytes(es);
}

// The codes of the notices posted since the last take.
inline std::vector<int32_t> TakeNoticeCodes() {
  std::vector<int32_t> codes;
  for (const lvp::Notice& n : lvp::TakeNotices()) codes.push_back(n.code);
  return codes;
}

// Warnings are posted against the importer's instance; the host only records the value.
inline lv::ComponentInstance WarningTarget() {
  static int instance;
  return reinterpret_cast<lv::ComponentInstance>(&instance);
}

}  // namespace lvtest
