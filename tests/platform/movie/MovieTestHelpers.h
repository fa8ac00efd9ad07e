// Small helpers for the movie tests: owned handles and native-order byte building.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/memory/Handles.h"
#include "platform/movie/Movie.h"
#include "tests/support/OwnedHandle.h"

namespace movietest {

using namespace lv::fourcc_literals;

using lvtest::OwnedHandle;

inline OwnedHandle HandleOf(const std::vector<uint8_t>& bytes) {
  return OwnedHandle(lvp::NewHandleFromBytes(bytes.data(), int32_t(bytes.size())));
}
inline OwnedHandle HandleOf(const std::string& text) {
  return OwnedHandle(lvp::NewHandleFromBytes(text.data(), int32_t(text.size())));
}
inline std::vector<uint8_t> BytesOf(lv::Handle h) {
  return {reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + lvp::HandleSize(h)};
}

// Writes native integers at fixed offsets, as the importers fill their descriptions.
class NativeBytes {
 public:
  explicit NativeBytes(size_t size) : bytes_(size, 0) {}
  template <class T>
  NativeBytes& Put(size_t offset, T value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
    return *this;
  }
  NativeBytes& Raw(size_t offset, std::vector<uint8_t> raw) {
    std::memcpy(bytes_.data() + offset, raw.data(), raw.size());
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// A sound description of version 1, fixed fields native, as the speech importer makes one.
inline std::vector<uint8_t> SoundDescriptionV1(lv::FourCC format, uint32_t extraBytes = 0) {
  NativeBytes d(52 + extraBytes);
  d.Put<int32_t>(0, int32_t(52 + extraBytes)).Put<uint32_t>(4, format).Put<int16_t>(14, 1);
  d.Put<int16_t>(16, 1).Put<int16_t>(24, 1).Put<int16_t>(26, 16).Put<int16_t>(28, -2);
  d.Put<uint32_t>(32, 0x1F400000u).Put<uint32_t>(36, 1600).Put<uint32_t>(40, 320);
  d.Put<uint32_t>(44, 320).Put<uint32_t>(48, 2);
  return d.Bytes();
}

// Every movie a test makes goes when the test ends.
struct MovieFixtureBase {
  lvp::MovieOwner movie = lvp::MakeMovie();
};

}  // namespace movietest
