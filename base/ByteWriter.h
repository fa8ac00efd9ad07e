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
#include <utility>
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

// Growable bytes in memory: what a ByteWriter writes into unless it is given other storage.
class VectorStorage {
 public:
  uint8_t* Data() { return bytes_.data(); }
  const uint8_t* Data() const { return bytes_.data(); }
  size_t Size() const { return bytes_.size(); }
  // Storage of another kind (a host handle) may fail to grow, and may move when it grows.
  [[nodiscard]] bool Resize(size_t size) {
    // Growth by an insert: GCC 12 at -O3 takes the zero fill of a growing resize for an overflow.
    if (size > bytes_.size())
      bytes_.insert(bytes_.end(), size - bytes_.size(), 0);
    else
      bytes_.resize(size);
    return true;
  }
  std::vector<uint8_t> Take() {
    std::vector<uint8_t> taken;
    taken.swap(bytes_);
    return taken;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// A box opened and not yet closed.
struct OpenBox {
  uint32_t type;
  size_t start;
  BoxSizeForm form;
};

// Bytes appended in order into a storage; boxes nest by opening and closing them in order. A
// storage that cannot grow fails the writer: it writes nothing more, and Failed() says so.
template <class Storage>
class BasicByteWriter {
 public:
  using OpenBox = lv::OpenBox;

  BasicByteWriter() = default;
  template <class... Args>
  explicit BasicByteWriter(std::in_place_t, Args&&... args)
      : storage_(std::forward<Args>(args)...) {}

  BasicByteWriter& Put8(uint8_t value) { return PutBig(value, 1); }
  BasicByteWriter& Put16(uint16_t value) { return PutBig(value, 2); }
  BasicByteWriter& Put24(uint32_t value) { return PutBig(value, 3); }
  BasicByteWriter& Put32(uint32_t value) { return PutBig(value, 4); }
  BasicByteWriter& Put64(uint64_t value) { return PutBig(value, 8); }
  // The low width bytes (1 to 8) of value.
  BasicByteWriter& PutBig(uint64_t value, size_t width) {
    if (uint8_t* at = Grow(width)) StoreBig(at, value, width);
    return *this;
  }
  // The bytes may lie in what was written already: they are found again once the storage has
  // moved.
  BasicByteWriter& PutBytes(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return *this;
    const uint8_t* base = storage_.Data();
    bool own = base && bytes.data() >= base && bytes.data() < base + storage_.Size();
    size_t from = own ? size_t(bytes.data() - base) : 0;
    if (uint8_t* at = Grow(bytes.size()))
      std::memmove(at, own ? storage_.Data() + from : bytes.data(), bytes.size());
    return *this;
  }
  BasicByteWriter& PutBytes(const void* bytes, size_t size) {
    return PutBytes({static_cast<const uint8_t*>(bytes), size});
  }
  BasicByteWriter& PutZeros(size_t count) {
    if (uint8_t* at = Grow(count)) std::memset(at, 0, count);
    return *this;
  }
  // Version and flags of a full box.
  BasicByteWriter& PutFullBoxHeader(uint8_t version, uint32_t flags) {
    return Put8(version).Put24(flags);
  }
  // The header of a box whose payload size is known before it is written.
  BasicByteWriter& PutBoxHeader(uint32_t type, uint64_t payloadSize,
                                BoxSizeForm form = BoxSizeForm::kCompact) {
    return PutBytes(EncodeBoxHeader(type, payloadSize, form).Bytes());
  }

  // A box whose size is patched when it is closed.
  OpenBox Open(uint32_t type, BoxSizeForm form = BoxSizeForm::kCompact) {
    OpenBox box{type, Size(), form};
    PutBoxHeader(type, 0, form);
    return box;
  }
  // Boxes opened inside it are closed first. A compact box that outgrew a 32-bit size has its
  // payload moved up for the 64-bit size.
  void Close(const OpenBox& box) {
    if (failed_ || box.start > Size()) return;
    uint32_t written = box.form == BoxSizeForm::kLarge ? kLargeBoxHeaderSize : kBoxHeaderSize;
    EncodedBoxHeader header = EncodeBoxHeader(box.type, Size() - box.start - written, box.form);
    if (header.length > written) {
      size_t end = Size();
      if (!Grow(header.length - written)) return;
      uint8_t* payload = storage_.Data() + box.start + written;
      std::memmove(payload + (header.length - written), payload, end - box.start - written);
    }
    std::memcpy(storage_.Data() + box.start, header.bytes.data(), header.length);
  }

  // A field of 1 to 8 bytes at an offset already written; false when it does not fit.
  [[nodiscard]] bool PutAt(size_t offset, size_t width, uint64_t value) {
    return StoreBigAt(Written(), offset, width, value);
  }

  size_t Size() const { return storage_.Size(); }
  bool Failed() const { return failed_; }
  std::span<const uint8_t> Bytes() const { return {storage_.Data(), storage_.Size()}; }
  std::span<uint8_t> Written() { return {storage_.Data(), storage_.Size()}; }
  Storage& GetStorage() { return storage_; }
  // The bytes written; the writer is empty afterwards.
  std::vector<uint8_t> Take() { return storage_.Take(); }

 private:
  // Room for n more bytes at the end, or none once the storage could not grow.
  uint8_t* Grow(size_t n) {
    size_t at = storage_.Size();
    if (failed_ || n > std::numeric_limits<size_t>::max() - at || !storage_.Resize(at + n)) {
      failed_ = true;
      return nullptr;
    }
    return storage_.Data() + at;
  }

  Storage storage_;
  bool failed_ = false;
};

using ByteWriter = BasicByteWriter<VectorStorage>;

}  // namespace lv
