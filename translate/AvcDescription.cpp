// AVC sample entries (ISO/IEC 14496-15). The host's AVC decoder answers the colour parameters
// and pixel aspect of the stream from the sequence parameter set in the 'avcC', so entries
// without 'colr' or 'pasp' get them from there.
#include <algorithm>
#include <cstring>
#include <vector>

#include "host/HostErrors.h"
#include "translate/DescriptionBytes.h"
#include "translate/NativeVideoDescription.h"
#include "translate/VideoDescriptions.h"
#include "translate/VideoEntryLayout.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr uint32_t kColourPropertySize = 10;  // parameter type and three 16-bit indexes
constexpr uint32_t kAspectPropertySize = 8;   // horizontal and vertical spacing

// A copy of the first extension of that type, or none.
UniqueHandle Extension(Handle description, FourCC type) {
  Handle copy = nullptr;
  if (HostGetVideoDescExtension(description, type, 1, &copy)) {
    HostReleaseHandle(copy);
    return nullptr;
  }
  return UniqueHandle(copy);
}

OSErr AddExtension(Handle description, FourCC type, const uint8_t* payload, size_t size) {
  UniqueHandle extension;
  if (OSErr error = HandleFromBytes(payload, size, &extension)) return error;
  return HostAddVideoDescExtension(description, type, extension.get());
}

UniqueComponent OpenAvcDecoder() {
  ComponentDescription wanted{"imdc"_4cc, "avc1"_4cc, "krvo"_4cc, 0, 0};
  Component component = HostFindComponent(nullptr, &wanted);
  ComponentInstance decoder = component ? HostInstantiateComponent(component) : nullptr;
  if (!decoder) decoder = HostInstantiateDefaultComponent("imdc"_4cc, "avc1"_4cc);
  return UniqueComponent(decoder);
}

// Asks the decoder about the stream of the 'avcC': the value buffer carries the address of the
// 'avcC' payload in its first word and receives the answer. The answer's bytes, or none when
// the decoder gives another size.
std::vector<uint8_t> AskDecoder(ComponentInstance decoder, FourCC property, Handle avcC,
                                uint32_t answerSize) {
  PinnedHandle pinned(avcC);
  uint32_t avcCSize = uint32_t(HostHandleLength(avcC));
  std::vector<uint8_t> buffer(std::max<size_t>({avcCSize, sizeof(char*), answerSize}), 0);
  const char* payload = *avcC;
  std::memcpy(buffer.data(), &payload, sizeof payload);
  uint32_t used = 0;
  if (HostComponentGetProperty(decoder, "h264"_4cc, property, avcCSize, buffer.data(), &used) ||
      used != answerSize)
    return {};
  buffer.resize(answerSize);
  return buffer;
}

// The file's 11-byte 'nclx' form (with the full-range byte) becomes the host's 10-byte 'nclc'.
void RewriteNclx(Handle description, Handle colr) {
  ByteCursor bytes = HandleCursor(colr);
  uint32_t type = 0;
  uint16_t primaries = 0, transfer = 0, matrix = 0;
  if (bytes.Size() != 11 || !bytes.Read32(type) || type != "nclx"_4cc || !bytes.Read16(primaries) ||
      !bytes.Read16(transfer) || !bytes.Read16(matrix))
    return;
  AtomBytes nclc;
  nclc.U32("nclc"_4cc).U16(primaries).U16(transfer).U16(matrix);
  int32_t count = 0;
  if (HostCountVideoDescExtensions(description, "colr"_4cc, &count)) return;
  for (int32_t i = 0; i < count; ++i)
    if (HostRemoveVideoDescExtension(description, "colr"_4cc, 1)) return;
  (void)AddExtension(description, "colr"_4cc, nclc.Bytes().data(), nclc.Bytes().size());
}

void AddDecoderColour(Handle description, ComponentInstance decoder, Handle avcC) {
  std::vector<uint8_t> answer = AskDecoder(decoder, "nclc"_4cc, avcC, kColourPropertySize);
  if (answer.empty()) return;
  const char* a = reinterpret_cast<const char*>(answer.data());
  AtomBytes colr;
  colr.U32(LoadNative<uint32_t>(a))
      .U16(LoadNative<uint16_t>(a + 4))
      .U16(LoadNative<uint16_t>(a + 6))
      .U16(LoadNative<uint16_t>(a + 8));
  (void)AddExtension(description, "colr"_4cc, colr.Bytes().data(), colr.Bytes().size());
}

void AddDecoderAspect(Handle description, ComponentInstance decoder, Handle avcC) {
  std::vector<uint8_t> answer = AskDecoder(decoder, "pasp"_4cc, avcC, kAspectPropertySize);
  if (answer.empty()) return;
  const char* a = reinterpret_cast<const char*>(answer.data());
  uint32_t horizontal = LoadNative<uint32_t>(a), vertical = LoadNative<uint32_t>(a + 4);
  if (!horizontal || !vertical) return;
  AtomBytes pasp;
  pasp.U32(horizontal).U32(vertical);
  (void)AddExtension(description, "pasp"_4cc, pasp.Bytes().data(), pasp.Bytes().size());
}

// Best effort: an entry the decoder cannot inform is translated all the same.
void AddColourAndAspect(Handle description) {
  UniqueHandle colr = Extension(description, "colr"_4cc);
  UniqueHandle pasp = Extension(description, "pasp"_4cc);
  UniqueHandle avcC = Extension(description, "avcC"_4cc);
  if (!avcC) return;
  UniqueComponent decoder = OpenAvcDecoder();
  if (!decoder) return;
  if (colr)
    RewriteNclx(description, colr.get());
  else
    AddDecoderColour(description, decoder.get(), avcC.get());
  if (!pasp) AddDecoderAspect(description, decoder.get(), avcC.get());
}

}  // namespace

bool IsAvcEntry(Handle entry) {
  FourCC format = CodeAt(HandleCursor(entry), 4);
  return format == "avc1"_4cc || format == "Jvt3"_4cc;
}

OSErr TranslateAvcEntry(Handle entry, Handle* description) {
  if (!entry || !description) return kParamErr;
  *description = nullptr;
  ByteCursor bytes;
  if (!EntryCursor(entry, bytes) || bytes.Size() < kVideoEntryFixedSize ||
      bytes.Size() != size_t(HostHandleLength(entry)))
    return kInvalidMovieResource;
  VideoExtensionLayout layout = MeasureVideoExtensions(bytes);
  uint32_t size = uint32_t(bytes.Size());

  Handle clone = nullptr;
  OSErr error = HostCloneHandle(entry, &clone);
  UniqueHandle copy(clone);
  if (error) return error;
  ApplyVideoHostFixes(*copy);
  if (layout.fillsExactly) {
    const uint8_t terminator[4] = {};
    if (OSErr e = HostAppendBytes(copy.get(), terminator, sizeof terminator)) return e;
    StoreBig32(*copy, size + 4);
  }
  NativeVideoDescription native(copy.get());
  if (!native.Error()) AddColourAndAspect(copy.get());
  if (OSErr e = native.Finish()) return e;
  *description = copy.release();
  return 0;
}

}  // namespace lv
