/*
 * Reads elements, attributes and text content through the host's XML service and turns attribute
 * texts into numbers and keyword tests. A cursor is given one host reference and each find moves
 * it, so a loop over siblings needs a single cursor. An absent attribute is reported as an empty
 * optional without an error, while an absent child element comes back as the host's error and the
 * caller decides whether it matters.
 */
#include "timedtext/TeXmlReading.h"

#include <algorithm>

#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {

XmlCursor::~XmlCursor() {
  if (!ref_) return;
  if (attribute_) {
    HostXmlDisposeAttributeRef(ref_);
  } else {
    HostXmlDisposeRef(ref_);
  }
}

// Needs an empty cursor, since the new reference overwrites ref_ without disposing of an old one.
OSErr XmlCursor::MakeElement(XmlParser parser) {
  attribute_ = false;
  return HostXmlNewElementRef(parser, &ref_, 0);
}

OSErr XmlCursor::MakeAttribute(XmlRef element) {
  attribute_ = true;
  return HostXmlNewAttributeRef(element, &ref_, 0);
}

// Leaves the cursor empty, so its destructor does nothing and the caller must dispose of the
// reference.
XmlRef XmlCursor::release() {
  XmlRef ref = ref_;
  ref_ = nullptr;
  return ref;
}

namespace {

void DropCountedZero(std::string* text) {
  if (!text->empty() && text->back() == '\0') text->pop_back();
}

}  // namespace

OSErr ReadAttribute(XmlRef element, const char* name, int32_t max,
                    std::optional<std::string>* value, XmlCursor* found) {
  value->reset();
  XmlCursor local;
  XmlCursor& attribute = found ? *found : local;
  if (!attribute.get()) {
    if (OSErr error = attribute.MakeAttribute(element)) return error;
  }
  OSErr error = HostXmlFindAttribute(element, name, 1, attribute.get());
  if (error == kMissingXmlElement) return 0;
  if (error) return error;
  std::string text(size_t(max), '\0');
  int32_t length = 0;
  error = HostXmlGetAttributeValue(attribute.get(), 1, max, text.data(), &length);
  if (error) return error;
  text.resize(size_t(std::clamp(length, 0, max)));
  DropCountedZero(&text);
  *value = std::move(text);
  return 0;
}

OSErr ReadEitherAttribute(XmlRef element, const char* first, const char* second, int32_t max,
                          std::optional<std::string>* value) {
  OSErr error = ReadAttribute(element, first, max, value);
  if (error || value->has_value()) return error;
  return ReadAttribute(element, second, max, value);
}

// Builds a length byte followed by the characters, so "600" becomes 3, '6', '0', '0'; bytes past
// 255 are dropped because the length must fit one byte.
int32_t DecimalValue(std::string_view text) {
  uint8_t counted[256];
  size_t length = std::min<size_t>(text.size(), 255);
  counted[0] = uint8_t(length);
  std::copy_n(text.data(), length, counted + 1);
  int32_t value = 0;
  HostTextToInt(counted, &value);
  return value;
}

// Compares only as many characters as the text has: "tr" matches "true", while "trues" is too
// long.
bool IsKeywordPrefix(std::string_view text, std::string_view keyword) {
  return text.size() <= keyword.size() &&
         HostCompareText(text.data(), keyword.data(), int32_t(text.size()), int32_t(text.size())) ==
             0;
}

bool IsTrueText(std::string_view text) {
  return IsKeywordPrefix(text, "true");
}

OSErr FindChildElement(XmlRef parent, const char* name, int32_t index, XmlCursor* child) {
  if (!child->get()) {
    if (OSErr error = child->MakeElement(HostXmlGetParser(parent))) return error;
  }
  return HostXmlFindChild(parent, name, index, child->get());
}

OSErr ReadContent(XmlRef node, std::string* content) {
  content->clear();
  int32_t size = 0;
  if (OSErr error = HostXmlGetContentSize(node, 0, &size)) return error;
  if (size <= 0) return 0;
  content->resize(size_t(size));
  int32_t read = 0;
  if (OSErr error = HostXmlGetContent(node, 0, size, content->data(), &read)) return error;
  content->resize(size_t(std::clamp(read, 0, size)));
  DropCountedZero(content);
  return 0;
}

}  // namespace lv
