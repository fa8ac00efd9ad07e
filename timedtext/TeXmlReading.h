// Small readers over the host's XML service for the TeXML parser: owned cursors, attribute
// texts and the attribute value forms (decimal, true-test, keyword prefixes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/HostTypes.h"

namespace lv {

// An element or attribute reference that the owner releases.
class XmlCursor {
 public:
  XmlCursor() = default;
  XmlCursor(const XmlCursor&) = delete;
  XmlCursor& operator=(const XmlCursor&) = delete;
  ~XmlCursor();
  OSErr MakeElement(XmlParser parser);
  OSErr MakeAttribute(XmlRef element);
  XmlRef get() const { return ref_; }
  XmlRef release();

 private:
  XmlRef ref_ = nullptr;
  bool attribute_ = false;
};

// The attribute's text, at most max bytes, a counted terminating zero dropped; nullopt when
// the element has no such attribute. Other failures of the service are returned. found
// (optional) keeps the attribute's reference, for warnings about it.
OSErr ReadAttribute(XmlRef element, const char* name, int32_t max,
                    std::optional<std::string>* value, XmlCursor* found = nullptr);
// The same, trying second only when first is absent.
OSErr ReadEitherAttribute(XmlRef element, const char* first, const char* second, int32_t max,
                          std::optional<std::string>* value);

// A decimal number as the host reads length-prefixed text.
int32_t DecimalValue(std::string_view text);
// True when the text is a leading part of "true" (the empty text included).
bool IsTrueText(std::string_view text);
// True when the text is a leading part of the keyword.
bool IsKeywordPrefix(std::string_view text, std::string_view keyword);

// Finds the index-th child of that name into a fresh cursor of the parent's parser.
OSErr FindChildElement(XmlRef parent, const char* name, int32_t index, XmlCursor* child);

// The whole text content of a node, UTF-8, a counted terminating zero dropped.
OSErr ReadContent(XmlRef node, std::string* content);

}  // namespace lv
