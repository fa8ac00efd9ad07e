// The writer beside the reader: big-endian stores and appends, the header of a box, and a
// growable buffer in which boxes are opened, filled and closed, their sizes patched at the
// close (64-bit when they must be). A box written in pieces elsewhere, a file among them, takes
// its header from EncodeBoxHeader once its size is known.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "base/BoxReader.h"

namespace lv {

// The low `width` bytes of value, most significant first. The caller has sized the buffer: these
// write only fields of a layout the code chose.
inline void StoreBig(void* at, uint64_t value, size_t width) {
  auto* bytes = static_cast<uint8_t*>(at);
  for (size_t i = 0; i < width; ++i) bytes[i] = uint8_t(value >> (8 * (width - 1 - i)));
}
inline void StoreBig16(void* at, uint16_t value) {
  StoreBig(at, value, 2);
}
inline void StoreBig24(void* at, uint32_t value) {
  StoreBig(at, value, 3);
}
inline void StoreBig32(void* at, uint32_t value) {
  StoreBig(at, value, 4);
}
inline void StoreBig64(void* at, uint64_t value) {
  StoreBig(at, value, 8);
}

// A field of 1 to 8 bytes at an offset of bytes; false, writing nothing, when it does not fit.
[[nodiscard]] inline bool StoreBigAt(std::span<uint8_t> bytes, size_t offset, size_t width,
                                     uint64_t value) {
  if (width < 1 || width > 8 || offset > bytes.size() || width > bytes.size() - offset)
    return false;
  StoreBig(bytes.data() + offset, value, width);
  return true;
}

inline void AppendBig(std::vector<uint8_t>& out, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(uint8_t(value >> (8 * (width - 1 - i))));
}
inline void AppendBig16(std::vector<uint8_t>& out, uint16_t value) {
  AppendBig(out, value, 2);
}
inline void AppendBig24(std::vector<uint8_t>& out, uint32_t value) {
  AppendBig(out, value, 3);
}
inline void AppendBig32(std::vector<uint8_t>& out, uint32_t value) {
  AppendBig(out, value, 4);
}
inline void AppendBig64(std::vector<uint8_t>& out, uint64_t value) {
  AppendBig(out, value, 8);
}

enum class BoxSizeForm : uint8_t {
  kCompact,  // an 8-byte header, 16 bytes when the box outgrows a 32-bit size
  kLarge,    // a 16-byte header whatever the size: for a box whose size is known only at its end
};

struct EncodedBoxHeader {
  std::array<uint8_t, kLargeBoxHeaderSize> bytes{};
  uint32_t length = 0;  // 8 or 16

  std::span<const uint8_t> Bytes() const { return {bytes.data(), length}; }
};

// The header of a box whose payload takes payloadSize bytes (below 2^64 - 16).
inline EncodedBoxHeader EncodeBoxHeader(uint32_t type, uint64_t payloadSize,
                                        BoxSizeForm form = BoxSizeForm::kCompact) {
  EncodedBoxHeader header;
  bool large = form == BoxSizeForm::kLarge ||
               payloadSize > std::numeric_limits<uint32_t>::max() - kBoxHeaderSize;
  header.length = large ? kLargeBoxHeaderSize : kBoxHeaderSize;
  StoreBig32(header.bytes.data(),
             large ? kLargeSizeFollows : uint32_t(payloadSize + kBoxHeaderSize));
  StoreBig32(header.bytes.data() + 4, type);
  if (large) StoreBig64(header.bytes.data() + kBoxHeaderSize, payloadSize + kLargeBoxHeaderSize);
  return header;
}

inline void AppendBoxHeader(std::vector<uint8_t>& out, uint32_t type, uint64_t payloadSize,
                            BoxSizeForm form = BoxSizeForm::kCompact) {
  // Byte by byte: GCC 12 at -O3 takes a range insert of the header for an overflow.
  EncodedBoxHeader header = EncodeBoxHeader(type, payloadSize, form);
  for (uint32_t i = 0; i < header.length; ++i) out.push_back(header.bytes[i]);
}

// Bytes appended in order; boxes nest by opening and closing them in order.
class ByteWriter {
 public:
  // A box opened and not yet closed.
  struct OpenBox {
    uint32_t type;
    size_t start;
    BoxSizeForm form;
  };

  ByteWriter& Put8(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  ByteWriter& Put16(uint16_t value) { return PutBig(value, 2); }
  ByteWriter& Put24(uint32_t value) { return PutBig(value, 3); }
  ByteWriter& Put32(uint32_t value) { return PutBig(value, 4); }
  ByteWriter& Put64(uint64_t value) { return PutBig(value, 8); }
  ByteWriter& PutBytes(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  ByteWriter& PutBytes(const void* bytes, size_t size) {
    return PutBytes({static_cast<const uint8_t*>(bytes), size});
  }
  ByteWriter& PutZeros(size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
  }
  // Version and flags of a full box.
  ByteWriter& PutFullBoxHeader(uint8_t version, uint32_t flags) {
    return Put8(version).Put24(flags);
  }
  // The header of a box whose payload size is known before it is written.
  ByteWriter& PutBoxHeader(uint32_t type, uint64_t payloadSize,
                           BoxSizeForm form = BoxSizeForm::kCompact) {
    AppendBoxHeader(bytes_, type, payloadSize, form);
    return *this;
  }

  // A box whose size is patched when it is closed.
  OpenBox Open(uint32_t type, BoxSizeForm form = BoxSizeForm::kCompact) {
    OpenBox box{type, bytes_.size(), form};
    PutBoxHeader(type, 0, form);
    return box;
  }
  // Boxes opened inside it are closed first. A compact box that outgrew a 32-bit size has its
  // payload moved up for the 64-bit size.
  void Close(const OpenBox& box) {
    uint32_t written = box.form == BoxSizeForm::kLarge ? kLargeBoxHeaderSize : kBoxHeaderSize;
    EncodedBoxHeader header =
        EncodeBoxHeader(box.type, bytes_.size() - box.start - written, box.form);
    if (header.length > written)
      bytes_.insert(bytes_.begin() + std::ptrdiff_t(box.start + written), header.length - written,
                    0);
    std::memcpy(bytes_.data() + box.start, header.bytes.data(), header.length);
  }

  // A field of 1 to 8 bytes at an offset already written; false when it does not fit.
  [[nodiscard]] bool PutAt(size_t offset, size_t width, uint64_t value) {
    return StoreBigAt(bytes_, offset, width, value);
  }

  size_t Size() const { return bytes_.size(); }
  std::span<const uint8_t> Bytes() const { return bytes_; }
  // The bytes written; the writer is empty afterwards.
  std::vector<uint8_t> Take() {
    std::vector<uint8_t> taken;
    taken.swap(bytes_);
    return taken;
  }

 private:
  ByteWriter& PutBig(uint64_t value, size_t width) {
    AppendBig(bytes_, value, width);
    return *this;
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace lv
