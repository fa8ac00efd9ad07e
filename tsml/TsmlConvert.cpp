// The conversion of TSML bytes into a TeXML document: text conversion to UTF-8, quoting of
// bare wrap values, the tree parse and the TeXML text.
#include <limits>
#include <span>

#include "host/BaseServices.h"
#include "host/HostErrors.h"
#include "host/HostResources.h"
#include "tsml/TextEncodingConversion.h"
#include "tsml/TsmlConverter.h"
#include "tsml/TsmlWrapQuoting.h"

namespace lv {
namespace {

// Text made only of white space is dropped from the tree.
constexpr uint32_t kTreeOptions = 8;
constexpr int32_t kTreeNodeVersion = 1;

// Keeps the value within the range of TimeScale; TSML_HandleTsml later casts it to int to print it
// in the track element.
bool UsableTimeScale(uint32_t timeScale) {
  return timeScale > 0 && timeScale <= uint32_t(std::numeric_limits<TimeScale>::max());
}

// The document as the parser takes it; the bytes stay the caller's when nothing is quoted.
UniqueObject DocumentData(BaseAllocator allocator, std::span<const uint8_t> text) {
  if (TSML_HasBareWrap(text)) return TSML_QuoteBareWrap(allocator, text);
  // The null allocator serves as the deallocator of the bytes, so releasing the data object leaves
  // the handle's memory alone. The object only borrows the text and must not outlive it.
  BaseAllocator keepBytes = NullAllocator();
  if (!keepBytes) return {};
  return UniqueObject(
      HostCreateDataObjectNoCopy(allocator, text.data(), int32_t(text.size()), keepBytes));
}

}  // namespace

OSErr TSML_ConvertDocument(const uint8_t* bytes, int32_t length, BaseData* teXml,
                           const TsmlTrackBox* box, uint32_t timeScale, uint32_t defaultEnd,
                           TextEncoding encoding) {
  if (!bytes || length <= 0 || !teXml || !box || !UsableTimeScale(timeScale)) return kParamErr;
  BaseAllocator allocator = DefaultAllocator();
  if (!allocator) return kMemFullErr;

  Handle converted = nullptr;
  if (OSErr error = TSML_ConvertTextEncoding(encoding ? encoding : kShiftJISEncoding, kUtf8Encoding,
                                             bytes, length, &converted)) {
    return error;
  }
  UniqueHandle convertedOwner(converted);
  // The data object made below may point into this block. Locals are destroyed in reverse order,
  // so the tree and the data go first, then the pin, then the handle; moving these declarations
  // down would break that.
  PinnedHandle pinned(converted);
  int32_t convertedLength = HostHandleLength(converted);
  // Input that converts to no text counts as malformed XML, whereas empty input was already
  // refused as a bad parameter.
  if (convertedLength <= 0 || !*converted) return kXmlNotWellFormed;
  std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(*converted),
                                size_t(convertedLength));

  UniqueObject data = DocumentData(allocator, text);
  if (!data) return kMemFullErr;
  UniqueObject tree(HostXmlTreeFromData(allocator, data.get(), kTreeOptions, kTreeNodeVersion));
  // A null tree can mean bad XML or lack of memory; the last allocation error tells the two apart.
  if (!tree) return HostLastAllocError() == kMemFullErr ? kMemFullErr : kXmlNotWellFormed;
  UniqueObject document(TSML_BuildTeXML(box, timeScale, defaultEnd, tree.get()));
  // The box and the tree are known to be non-null here, so a null document is reported as a memory
  // failure.
  if (!document) return kMemFullErr;
  BaseData result = HostStringToData(allocator, document.get(), kUtf8Encoding);
  if (!result) return kMemFullErr;
  *teXml = result;
  return 0;
}

OSErr TSML_ConvertToTeXML(const uint8_t* bytes, int32_t length, Handle* teXml,
                          const TsmlTrackBox* box, uint32_t timeScale, uint32_t defaultEnd,
                          TextEncoding encoding) {
  if (!teXml) return kParamErr;
  BaseData data = nullptr;
  if (OSErr error =
          TSML_ConvertDocument(bytes, length, &data, box, timeScale, defaultEnd, encoding)) {
    return error;
  }
  // Releases the intermediate object on every return below, success included, since the caller
  // receives the handle instead.
  UniqueObject dataOwner(data);
  int32_t size = HostDataObjectLength(data);
  const uint8_t* documentBytes = HostDataObjectBytes(data);
  if (size < 0 || (size > 0 && !documentBytes)) return kMemFullErr;
  Handle h = nullptr;
  if (OSErr error = HostHandleFromBytesAlt(documentBytes, size, &h)) {
    // A failing call may still have set the handle, so it is released here; *teXml is written only
    // once both checks have passed.
    if (h) HostReleaseHandle(h);
    return error;
  }
  if (!h) return kMemFullErr;
  *teXml = h;
  return 0;
}

}  // namespace lv
