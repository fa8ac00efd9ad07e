/*
 * Walks the start codes of an MPEG-4 visual configuration until a video object layer yields the
 * picture size, refusing streams that use tools the host cannot present. A table maps each start
 * code to its reader, and all readers share one VisualParse, which holds the bit position, the
 * warning target and the size found. Readers take several fields and then test Failed once, so
 * values read past the end must not be acted on before that test. Some oddities only post a
 * warning, while refusals and truncation end the parse with kInvalidMovie.
 */
#include "translate/VisualHeader.h"

#include <bit>
#include <initializer_list>

#include "base/BitReader.h"
#include "host/HostErrors.h"
#include "translate/DescriptionBytes.h"
#include "translate/Mpeg4Warnings.h"

namespace lv {
namespace {

constexpr uint32_t kStartCodePrefix = 0x000001;
constexpr uint32_t kUserDataStartCode = 0x000001B2;
constexpr uint32_t kShortVideoStartMarker = 0x20;  // 22 bits
constexpr uint32_t kFineGranularityScalable = 0x12;
constexpr uint32_t kExtendedPixelAspect = 15;
constexpr int kVbvParameterBits = 79;
enum VisualObjectType : uint32_t { kVideoObject = 1, kStillTexture = 2 };
enum Shape : uint32_t { kRectangular = 0, kBinary = 1, kBinaryOnly = 2, kGrayscale = 3 };

struct VisualParse {
  BitReader bits;
  ComponentInstance target;
  uint16_t width = 0;
  uint16_t height = 0;
  bool hasSize = false;

  OSErr Fail(std::initializer_list<int32_t> warnings) {
    PostWarnings(target, warnings);
    return kInvalidMovie;
  }
  OSErr Malformed() { return Fail({kWarnMalformedConfig, kWarnUnexpectedStartCode}); }
  // A tool this system cannot present; bits that ran out are a truncation, not a tool.
  OSErr Refuse(bool unsupported, int32_t reason) {
    if (bits.Failed()) return Malformed();
    if (!unsupported) return 0;
    return reason ? Fail({kWarnUnsupportedStream, reason}) : Fail({kWarnUnsupportedStream});
  }
};

// Stuffing is a zero bit followed by ones up to the byte boundary, so one bit is read even when
// already aligned, and a whole byte then goes.
void NextStartCode(BitReader& bits) {
  bits.Bits(1);
  bits.SkipToByte();
}

// Steps by whole bytes from the current position, so a reader must leave the bits byte-aligned.
// The prefix itself is only peeked at; the caller consumes it.
bool FindStartCodePrefix(BitReader& bits) {
  uint32_t prefix = 0;
  while (bits.Peek(24, prefix)) {
    if (prefix == kStartCodePrefix) return true;
    bits.Bits(8);
  }
  return false;
}

// User data (start code 0x1B2) that may follow a header runs up to the next start code.
OSErr SkipUserData(VisualParse& p, bool& present) {
  present = false;
  uint32_t next = 0;
  if (!p.bits.Peek(32, next) || next != kUserDataStartCode) return 0;
  p.bits.Bits(32);
  uint32_t prefix = 0;
  // The next prefix stays unread for whoever parses on. User data that no start code follows is
  // treated as malformed.
  while (p.bits.Peek(24, prefix)) {
    if (prefix == kStartCodePrefix) {
      present = true;
      return 0;
    }
    p.bits.Bits(8);
  }
  return p.Malformed();
}

OSErr SkipUserData(VisualParse& p) {
  bool present = false;
  return SkipUserData(p, present);
}

bool KnownProfile(uint32_t indication) {
  bool simple =
      indication == 0x01 || indication == 0x02 || indication == 0x03 || indication == 0x08;
  bool advancedSimple = indication >= 0xF0 && indication <= 0xF5;
  return simple || advancedSimple;
}

OSErr ReadSequenceHeader(VisualParse& p) {
  uint32_t profile = p.bits.Bits(8);
  if (p.bits.Failed()) return p.Malformed();
  // An unfamiliar profile is only reported; the layer header decides whether the stream is
  // refused.
  if (!KnownProfile(profile)) PostWarnings(p.target, {kWarnProfile});
  return SkipUserData(p);
}

// With firstReserved 9, the values 1, 2 and 4 to 8 pass, while 0, 3 and anything from 9 up are
// reserved.
bool Reserved(uint32_t value, uint32_t firstReserved) {
  return value == 0 || value == 3 || value >= firstReserved;
}

OSErr ReadVideoSignalType(VisualParse& p) {
  BitReader& bits = p.bits;
  uint32_t format = bits.Bits(3);
  bits.Bits(1);  // full range
  bool colourDescription = bits.Bits(1);
  uint32_t primaries = 1, transfer = 1, matrix = 1;  // values that are not reserved
  if (colourDescription) {
    primaries = bits.Bits(8);
    transfer = bits.Bits(8);
    matrix = bits.Bits(8);
  }
  if (bits.Failed()) return p.Malformed();
  // Each odd field posts its own warning, so one header can give up to four; none of them stops
  // the parse.
  bool odd[] = {Reserved(primaries, 9), Reserved(transfer, 11), Reserved(matrix, 8),
                format == 6 || format == 7};
  for (bool warn : odd)
    if (warn) PostWarnings(p.target, {kWarnColourDescription});
  return 0;
}

OSErr ReadVisualObjectHeader(VisualParse& p) {
  BitReader& bits = p.bits;
  if (bits.Bits(1)) bits.Bits(7);  // version and priority
  uint32_t type = bits.Bits(4);
  // The signal type flag exists only for these two types; the short-circuit keeps the bit unread
  // for others.
  if ((type == kVideoObject || type == kStillTexture) && bits.Bits(1)) {
    if (OSErr error = ReadVideoSignalType(p)) return error;
  }
  NextStartCode(bits);
  bool userData = false;
  // After user data the reader returns at once, and the main loop carries on from the next start
  // code.
  if (OSErr error = SkipUserData(p, userData); error || userData) return error;
  if (bits.Failed()) return p.Malformed();
  if (type != kVideoObject) return p.Fail({kWarnUnsupportedStream, kWarnNotVideo});
  bits.Bits(32);  // the video object's start code
  uint32_t marker = 0;
  if (bits.Peek(22, marker) && marker == kShortVideoStartMarker)
    return p.Fail({kWarnUnsupportedStream, kWarnShortVideoHeader});
  return 0;
}

OSErr ReadNothing(VisualParse&) {
  return 0;
}

OSErr ReadGroupOfVops(VisualParse& p) {
  p.bits.Bits(20);  // time code, closed and broken-link flags
  NextStartCode(p.bits);
  return SkipUserData(p);
}

// Enough bits to count up to resolution - 1, at least one.
int TimeIncrementBits(uint32_t resolution) {
  // A resolution of 30 counts 0 to 29 and needs 5 bits. The test for more than 1 keeps 0 from
  // wrapping to a 32-bit width.
  return resolution > 1 ? std::bit_width(resolution - 1) : 1;
}

void SkipComplexityEstimation(BitReader& bits) {
  uint32_t method = bits.Bits(2);
  if (method > 1) return;
  // These flags disable their sets: a zero bit means the fields follow and have to be skipped.
  if (!bits.Bits(1)) bits.Bits(6);  // shape
  if (!bits.Bits(1)) bits.Bits(4);  // texture set 1
  bits.Bits(1);
  if (!bits.Bits(1)) bits.Bits(4);  // texture set 2
  if (!bits.Bits(1)) bits.Bits(6);  // motion compensation
  bits.Bits(1);
  if (method == 1 && !bits.Bits(1)) bits.Bits(2);  // version 2
}

// Fields must be read in exactly this order. The reads inside the Refuse arguments also consume
// bits when nothing is refused, so dropping or moving a check would shift every later field.
OSErr ReadVideoObjectLayer(VisualParse& p) {
  BitReader& bits = p.bits;
  bits.Bits(1);  // random accessible
  if (OSErr e = p.Refuse(bits.Bits(8) == kFineGranularityScalable, kWarnFineGranularityScalable))
    return e;
  // Stays 1 when the layer names no version. It decides below which fields are present and how
  // wide the sprite field is.
  uint32_t version = 1;
  if (bits.Bits(1)) {
    version = bits.Bits(4);
    bits.Bits(3);  // priority
    if (!bits.Failed() && version != 1 && version != 2) PostWarnings(p.target, {kWarnLayerVersion});
  }
  if (bits.Bits(4) == kExtendedPixelAspect) bits.Bits(16);
  if (bits.Bits(1)) {  // control parameters
    bits.Bits(3);      // chroma format, low delay
    if (bits.Bits(1)) {
      bits.Bits(32);
      bits.Bits(32);
      bits.Bits(kVbvParameterBits - 64);
    }
  }
  uint32_t shape = bits.Bits(2);
  // Later versions add a shape extension field here for grayscale, which is not parsed, so the
  // refusal cannot wait. Version 1 has no such field and is refused further down.
  if (OSErr e = p.Refuse(shape == kGrayscale && version != 1, kWarnShape)) return e;
  bits.Bits(1);  // marker
  uint32_t resolution = bits.Bits(16);
  bits.Bits(1);                                                // marker
  if (bits.Bits(1)) bits.Bits(TimeIncrementBits(resolution));  // fixed rate
  if (OSErr e = p.Refuse(shape == kBinaryOnly, kWarnShape)) return e;
  uint32_t width = 0, height = 0;
  if (shape == kRectangular) {
    bits.Bits(1);
    // Thirteen bits give at most 8191, so the later narrowing to 16 bits loses nothing.
    width = bits.Bits(13);
    bits.Bits(1);
    height = bits.Bits(13);
    bits.Bits(1);
  }
  if (OSErr e = p.Refuse(bits.Bits(1), kWarnInterlaced)) return e;
  // This flag disables the tool, so a zero bit means overlapped motion is in use.
  if (OSErr e = p.Refuse(!bits.Bits(1), kWarnOverlappedMotion)) return e;
  if (OSErr e = p.Refuse(bits.Bits(version == 1 ? 1 : 2) != 0, kWarnSprites)) return e;
  if (version != 1 && shape != kRectangular) {
    if (OSErr e = p.Refuse(!bits.Bits(1), kWarnShapeAdaptiveDct)) return e;
  }
  if (OSErr e = p.Refuse(bits.Bits(1), kWarnNot8Bit)) return e;
  if (OSErr e = p.Refuse(shape == kGrayscale, kWarnShape)) return e;
  if (OSErr e = p.Refuse(bits.Bits(1), kWarnQuantisationType)) return e;
  if (version != 1) {
    if (OSErr e = p.Refuse(bits.Bits(1), 0)) return e;  // quarter sample
  }
  if (!bits.Bits(1)) SkipComplexityEstimation(bits);
  bits.Bits(1);                    // resync marker disable
  if (bits.Bits(1)) bits.Bits(1);  // data partitioned, then reversible VLC
  if (version != 1) {
    if (OSErr e = p.Refuse(bits.Bits(1), kWarnNewPrediction)) return e;
    if (OSErr e = p.Refuse(bits.Bits(1), kWarnReducedResolution)) return e;
  }
  if (OSErr e = p.Refuse(bits.Bits(1), kWarnScalability)) return e;
  // The size is stored only after the last check, so a refused or truncated layer leaves none
  // behind.
  if (shape == kRectangular) {
    p.width = uint16_t(width);
    p.height = uint16_t(height);
    p.hasSize = true;
  }
  return 0;
}

struct StartCodeRow {
  uint8_t first, last;  // start code values this row reads
  OSErr (*read)(VisualParse&);
  bool endsParse;
};

constexpr StartCodeRow kStartCodes[] = {
    {0xB0, 0xB0, ReadSequenceHeader, false}, {0xB5, 0xB5, ReadVisualObjectHeader, false},
    {0x00, 0x1F, ReadNothing, false},        {0x20, 0x2F, ReadVideoObjectLayer, true},
    {0xB3, 0xB3, ReadGroupOfVops, false},
};

const StartCodeRow* RowFor(uint32_t value) {
  for (const StartCodeRow& row : kStartCodes)
    if (value >= row.first && value <= row.last) return &row;
  return nullptr;
}

}  // namespace

OSErr ReadVisualDimensions(Handle config, ComponentInstance warningTarget, uint16_t* width,
                           uint16_t* height) {
  if (!config || !width || !height) return kParamErr;
  VisualParse p{BitReader(HandleCursor(config)), warningTarget};
  for (;;) {
    // Each turn consumes at least 32 bits, so the loop ends; a configuration that runs out before
    // any layer header is malformed.
    if (!FindStartCodePrefix(p.bits)) return p.Malformed();
    p.bits.Bits(24);
    const StartCodeRow* row = RowFor(p.bits.Bits(8));
    // An unlisted start code is reported and its content skipped by the next prefix search.
    if (!row) {
      PostWarnings(warningTarget, {kWarnUnexpectedStartCode});
      continue;
    }
    if (OSErr error = row->read(p)) return error;
    if (p.bits.Failed()) return p.Malformed();
    if (row->endsParse) break;
  }
  // Without a rectangular layer the outputs stay untouched, so callers must preset them, as
  // EditVideoEntry does with the entry's own size.
  if (p.hasSize) {
    *width = p.width;
    *height = p.height;
  }
  return 0;
}

}  // namespace lv
