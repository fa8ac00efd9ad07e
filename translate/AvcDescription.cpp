// AVC sample entries (ISO/IEC 14496-15). The host's AVC decoder answers the colour parameters
// and pixel aspect of the stream from the sequence parameter set in the 'avcC', so entries
// without 'colr' or 'pasp' get them from there.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/FourCCs.h"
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

// The colour and aspect step is best effort, but memory that runs out ends it with its error:
// passed over, it would leave an entry other than the one it should be, without a word.
OSErr MemoryErrorOf(OSErr error) {
  return error == kMemFullErr ? error : OSErr(0);
}

// A copy of the first extension of that type, or none.
OSErr Extension(Handle description, FourCC type, UniqueHandle* extension) {
  Handle copy = nullptr;
  if (OSErr error = HostGetVideoDescExtension(description, type, 1, &copy)) {
    HostReleaseHandle(copy);
    return MemoryErrorOf(error);
  }
  extension->reset(copy);
  return 0;
}

OSErr AddExtension(Handle description, FourCC type, const uint8_t* payload, size_t size) {
  UniqueHandle extension;
  if (OSErr error = HandleFromBytes(payload, size, &extension)) return error;
  return HostAddVideoDescExtension(description, type, extension.get());
}

// No decoder is none to ask; one that cannot be opened for want of memory is an error.
OSErr OpenAvcDecoder(UniqueComponent* opened) {
  ComponentDescription wanted{"imdc"_4cc, "avc1"_4cc, "krvo"_4cc, 0, 0};
  Component component = HostFindComponent(nullptr, &wanted);
  ComponentInstance decoder = component ? HostInstantiateComponent(component) : nullptr;
  if (!decoder) decoder = HostInstantiateDefaultComponent("imdc"_4cc, "avc1"_4cc);
  opened->reset(decoder);
  return decoder ? OSErr(0) : MemoryErrorOf(HostLastAllocError());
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
OSErr RewriteNclx(Handle description, Handle colr) {
  ByteCursor bytes = HandleCursor(colr);
  uint32_t type = 0;
  uint16_t primaries = 0, transfer = 0, matrix = 0;
  if (bytes.Size() != 11 || !bytes.Read32(type) || type != "nclx"_4cc || !bytes.Read16(primaries) ||
      !bytes.Read16(transfer) || !bytes.Read16(matrix))
    return 0;
  ByteWriter nclc;
  nclc.Put32("nclc"_4cc).Put16(primaries).Put16(transfer).Put16(matrix);
  int32_t count = 0;
  if (OSErr error = HostCountVideoDescExtensions(description, box::kColr, &count))
    return MemoryErrorOf(error);
  for (int32_t i = 0; i < count; ++i)
    if (OSErr error = HostRemoveVideoDescExtension(description, box::kColr, 1))
      return MemoryErrorOf(error);
  return MemoryErrorOf(
      AddExtension(description, box::kColr, nclc.Bytes().data(), nclc.Bytes().size()));
}

OSErr AddDecoderColour(Handle description, ComponentInstance decoder, Handle avcC) {
  std::vector<uint8_t> answer = AskDecoder(decoder, "nclc"_4cc, avcC, kColourPropertySize);
  if (answer.empty()) return 0;
  const char* a = reinterpret_cast<const char*>(answer.data());
  ByteWriter colr;
  colr.Put32(LoadNative<uint32_t>(a))
      .Put16(LoadNative<uint16_t>(a + 4))
      .Put16(LoadNative<uint16_t>(a + 6))
      .Put16(LoadNative<uint16_t>(a + 8));
  return MemoryErrorOf(
      AddExtension(description, box::kColr, colr.Bytes().data(), colr.Bytes().size()));
}

OSErr AddDecoderAspect(Handle description, ComponentInstance decoder, Handle avcC) {
  std::vector<uint8_t> answer = AskDecoder(decoder, box::kPasp, avcC, kAspectPropertySize);
  if (answer.empty()) return 0;
  const char* a = reinterpret_cast<const char*>(answer.data());
  uint32_t horizontal = LoadNative<uint32_t>(a), vertical = LoadNative<uint32_t>(a + 4);
  if (!horizontal || !vertical) return 0;
  ByteWriter pasp;
  pasp.Put32(horizontal).Put32(vertical);
  return MemoryErrorOf(
      AddExtension(description, box::kPasp, pasp.Bytes().data(), pasp.Bytes().size()));
}

// Best effort: an entry the decoder cannot inform is translated all the same.
OSErr AddColourAndAspect(Handle description) {
  UniqueHandle colr, pasp, avcC;
  if (OSErr error = Extension(description, box::kColr, &colr)) return error;
  if (OSErr error = Extension(description, box::kPasp, &pasp)) return error;
  if (OSErr error = Extension(description, box::kAvcC, &avcC)) return error;
  if (!avcC) return 0;
  UniqueComponent decoder;
  if (OSErr error = OpenAvcDecoder(&decoder)) return error;
  if (!decoder) return 0;
  OSErr error = colr ? RewriteNclx(description, colr.get())
                     : AddDecoderColour(description, decoder.get(), avcC.get());
  if (error) return error;
  return pasp ? OSErr(0) : AddDecoderAspect(description, decoder.get(), avcC.get());
}

}  // namespace

bool IsAvcEntry(Handle entry) {
  FourCC format = CodeAt(HandleCursor(entry), 4);
  return format == format::kAvc1 || format == format::kJvt3;
}

OSErr TranslateAvcEntry(Handle entry, Handle* description, ParseFailure* failure) {
  if (!entry || !description) return kParamErr;
  *description = nullptr;
  ByteCursor bytes;
  if (!EntryCursor(entry, bytes) || bytes.Size() < kVideoEntryFixedSize ||
      bytes.Size() != size_t(HostHandleLength(entry))) {
    if (failure) {
      failure->reason = ParseReason::kTooShort;
      failure->needed = kVideoEntryFixedSize;
      failure->held = size_t(std::max<int32_t>(HostHandleLength(entry), 0));
    }
    return kInvalidMovieResource;
  }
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
  OSErr colourError = native.Error() ? OSErr(0) : AddColourAndAspect(copy.get());
  if (OSErr e = native.Finish()) return e;
  if (colourError) return colourError;
  *description = copy.release();
  return 0;
}

}  // namespace lv
