// Builds ISO base media boxes for test fixtures; sizes are counted, never written by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lvtest {

using Bytes = std::vector<uint8_t>;

class Box {
 public:
  explicit Box(const char (&type)[5]) : type_(type, 4) {}

  Box& U8(uint8_t v) {
    payload_.push_back(v);
    return *this;
  }
  Box& U16(uint16_t v) { return Big(v, 2); }
  Box& U24(uint32_t v) { return Big(v, 3); }
  Box& U32(uint32_t v) { return Big(v, 4); }
  Box& U64(uint64_t v) { return Big(v, 8); }
  Box& Code(const char (&code)[5]) { return Raw(code, 4); }
  Box& Raw(const void* bytes, size_t n) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    payload_.insert(payload_.end(), p, p + n);
    return *this;
  }
  Box& Raw(const Bytes& bytes) { return Raw(bytes.data(), bytes.size()); }
  Box& Text(const std::string& s) { return Raw(s.data(), s.size()); }
  Box& Zeros(size_t n) {
    payload_.insert(payload_.end(), n, 0);
    return *this;
  }
  // Version and flags of a full box.
  Box& Full(uint8_t version, uint32_t flags) { return U8(version).U24(flags); }
  Box& Child(const Box& child) { return Raw(child.Build()); }
  Box& Children(std::initializer_list<Box> children) {
    for (const Box& c : children) Child(c);
    return *this;
  }
  // Declares another size than the bytes there are (for malformed fixtures).
  Box& DeclaredSize(uint32_t size) {
    declared_ = size;
    return *this;
  }

  size_t PayloadSize() const { return payload_.size(); }

  Bytes Build() const {
    Bytes out;
    uint32_t size = declared_ ? *declared_ : uint32_t(payload_.size() + 8);
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(size >> (8 * i)));
    out.insert(out.end(), type_.begin(), type_.end());
    out.insert(out.end(), payload_.begin(), payload_.end());
    return out;
  }
  // The same box with a 64-bit size after the type (size field 1).
  Bytes Build64() const {
    Bytes out{0, 0, 0, 1};
    out.insert(out.end(), type_.begin(), type_.end());
    uint64_t size = payload_.size() + 16;
    for (int i = 7; i >= 0; --i) out.push_back(uint8_t(size >> (8 * i)));
    out.insert(out.end(), payload_.begin(), payload_.end());
    return out;
  }

 private:
  Box& Big(uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) payload_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }

  std::string type_;
  Bytes payload_;
  std::optional<uint32_t> declared_;
};

// The bytes of a text, without a terminator.
inline Bytes B(std::string_view text) {
  return Bytes(text.begin(), text.end());
}
inline Bytes Big16(uint16_t v) {
  return {uint8_t(v >> 8), uint8_t(v)};
}
inline Bytes Big32(uint32_t v) {
  return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}
// A box of these payload bytes.
inline Bytes BoxOf(const char (&type)[5], const Bytes& payload) {
  return Box(type).Raw(payload).Build();
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace lvtest
