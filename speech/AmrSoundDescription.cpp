#include "speech/AmrSoundDescription.h"

#include <cstring>

#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {
namespace {

using namespace fourcc_literals;

// The fixed fields are native integers of the host, the extension atoms big-endian bytes.
class DescriptionWriter {
 public:
  explicit DescriptionWriter(char* bytes) : bytes_(bytes) {}
  template <class T>
  void Native(size_t offset, T value) {
    std::memcpy(bytes_ + offset, &value, sizeof value);
  }
  void Big32(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = char(value >> (24 - 8 * i));
  }
  void Big16(size_t offset, uint16_t value) {
    bytes_[offset] = char(value >> 8);
    bytes_[offset + 1] = char(value);
  }
  void Byte(size_t offset, uint8_t value) { bytes_[offset] = char(value); }

 private:
  char* bytes_;
};

}  // namespace

OSErr BuildAmrSoundDescription(Handle* description) {
  Handle h = HostMakeZeroedHandle(kAmrSoundDescriptionSize);
  OSErr error = HostLastAllocError();
  if (!error && !h) error = kMemFullErr;
  if (error) {
    HostFreeHandle(h);
    *description = nullptr;
    return error;
  }
  DescriptionWriter w(*h);
  w.Native<int32_t>(0, kAmrSoundDescriptionSize);
  w.Native<uint32_t>(4, format::kSamr);
  w.Native<int16_t>(14, 1);  // data reference index
  w.Native<int16_t>(16, 1);  // version
  w.Native<int16_t>(24, 1);  // channels
  w.Native<int16_t>(26, 16);
  w.Native<int16_t>(28, -2);            // compression ID: variable bit rate
  w.Native<uint32_t>(32, 0x1F400000u);  // 8000 Hz, 16.16
  w.Native<uint32_t>(36, 1600);         // samples per packet
  w.Native<uint32_t>(40, 320);          // bytes per packet
  w.Native<uint32_t>(44, 320);          // bytes per frame
  w.Native<uint32_t>(48, 2);            // bytes per sample
  w.Big32(52, 55);
  w.Big32(56, box::kWave);
  w.Big32(60, 12);
  w.Big32(64, box::kFrma);
  w.Big32(68, format::kSamr);
  w.Big32(72, 10);
  w.Big32(76, box::kEnda);
  w.Big16(80, 0);
  w.Big32(82, 17);
  w.Big32(86, format::kSamr);
  w.Big32(90, "krvo"_4cc);
  w.Byte(94, 1);     // decoder version
  w.Byte(95, 0xFF);  // mode set, in this byte order
  w.Byte(96, 0x81);
  w.Byte(97, 0);   // mode change period
  w.Byte(98, 10);  // frames per sample
  w.Big32(99, 8);
  w.Big32(103, 0);  // ends the 'wave' atom's children
  *description = h;
  return 0;
}

}  // namespace lv
