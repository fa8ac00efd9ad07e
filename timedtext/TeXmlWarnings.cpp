// Warnings -101 to -103: a document that is not XML, a missing attribute or an unusable value,
// with where it stands.
#include <string>

#include "host/HostOperations.h"
#include "host/NoticeCodes.h"
#include "timedtext/TeXmlImportState.h"

namespace lv {

namespace {

constexpr FourCC kSourcePositionAtom = 0x73706F73;  // 'spos'
constexpr size_t kMaxNameBytes = 255;

// Line and column in that order, kept as text because the message call takes strings.
struct PositionTexts {
  std::string first, second;
};

// The line is reported from 0, the column as is; a node without a position gives 0 and 0.
PositionTexts PositionOf(XmlRef ref) {
  AtomContainer container = nullptr;
  Atom atom = 0;
  if (HostXmlGetSourceAtom(ref, &container, &atom) == 0) {
    Atom position = HostFindChildAtomByIndex(container, atom, kSourcePositionAtom, 1);
    uint8_t bytes[4] = {};
    int32_t copied = 0;
    // A position counts only if all 4 bytes were copied; otherwise the zeros below are used.
    if (position && HostCopyAtomData(container, position, 4, bytes, &copied) == 0 && copied == 4) {
      // Two big-endian 16-bit numbers: the bytes 0, 12, 0, 5 give line "11" and column "5".
      int first = (bytes[0] << 8) | bytes[1];
      int second = (bytes[2] << 8) | bytes[3];
      return {std::to_string(first - 1), std::to_string(second)};
    }
  }
  return {"0", "0"};
}

std::string Cut(std::string text) {
  if (text.size() > kMaxNameBytes) text.resize(kMaxNameBytes);
  return text;
}

using NameReader = OSErr (*)(XmlRef, Handle);

// The reader chooses between element and attribute names. The name ends at the first zero byte and
// is cut to 255 bytes; on an error it is left unchanged. The handle is released either way.
OSErr ReadName(XmlRef ref, NameReader reader, std::string* name) {
  Handle handle = HostMakeHandle(0);
  if (!handle) return HostLastAllocError();
  OSErr error = reader(ref, handle);
  if (!error) {
    int32_t length = HostHandleLength(handle);
    std::string text = length > 0 ? std::string(*handle, size_t(length)) : std::string();
    *name = Cut(text.substr(0, text.find('\0')));
  }
  HostReleaseHandle(handle);
  return error;
}

OSErr Post(const TeXmlImportState* state, int32_t code, const std::string& name,
           const PositionTexts& position, const std::string& detail) {
  return HostPostImportMessage(state->messageSource, kSeverityInfo, code, name.c_str(),
                               position.first.c_str(), position.second.c_str(), detail.c_str());
}

}  // namespace

// Returns 0 once the warning is posted, so callers can go on with a default value. If the
// element's name cannot be read, nothing is posted and that error is returned.
OSErr PostMissingAttribute(TeXmlImportState* state, XmlRef element, const char* attributeName) {
  std::string elementName;
  if (OSErr error = ReadName(element, HostXmlGetNodeName, &elementName)) return error;
  return Post(state, kMissingAttributeWarning, elementName, PositionOf(element),
              Cut(attributeName));
}

OSErr PostBadValue(TeXmlImportState* state, XmlRef attribute, const char* value, int32_t length) {
  std::string attributeName;
  if (OSErr error = ReadName(attribute, HostXmlGetAttributeName, &attributeName)) return error;
  // The length decides where the value ends, so it needs no terminating zero; a negative length
  // gives an empty text.
  std::string valueText(value, size_t(length > 0 ? length : 0));
  return Post(state, kBadValueWarning, attributeName, PositionOf(attribute), valueText);
}

OSErr PostNotWellFormed(TeXmlImportState* state, XmlRef document) {
  // The name is fixed, so no node name has to be read from a document that failed to parse.
  return Post(state, kNotWellFormedWarning, "document", PositionOf(document), "");
}

}  // namespace lv
