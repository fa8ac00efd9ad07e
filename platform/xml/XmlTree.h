// The base services' XML trees. A document owns every tree, node, string and dictionary below
// it; those are handed out without a reference, ignore releases and live as long as the
// document. The document keeps its trees side by side, so that releasing it never recurses.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "host/HostTypes.h"
#include "platform/strings/BaseDictionary.h"
#include "platform/strings/BaseObjects.h"
#include "platform/strings/BaseStrings.h"

namespace lvp {

enum XmlNodeKind : int32_t {
  kXmlDocumentNode = 1,
  kXmlElementNode = 2,
  kXmlTextNode = 6,
  kXmlCDataNode = 7,
  kXmlEntityReferenceNode = 10,
};

class XmlNodeRecord : public BaseObjectRecord {
 public:
  explicit XmlNodeRecord(XmlNodeKind kind);

  XmlNodeKind Kind() const { return kind_; }
  // An element's name, a text's characters, an entity's name; none for the document.
  const StringRecord* String() const { return string_.get(); }
  // Elements only.
  const lv::BaseXmlElementInfo* ElementInfo() const { return attributes_ ? &info_ : nullptr; }
  DictionaryRecord* Attributes() { return attributes_.get(); }

  // False when the text is not UTF-8.
  bool SetString(std::string_view utf8);

 private:
  XmlNodeKind kind_;
  std::unique_ptr<StringRecord> string_;
  std::unique_ptr<DictionaryRecord> attributes_;
  lv::BaseXmlElementInfo info_{};
};

class XmlTreeRecord : public BaseObjectRecord {
 public:
  // Only a document is not permanent.
  explicit XmlTreeRecord(XmlNodeKind kind)
      : BaseObjectRecord(kind != kXmlDocumentNode), node(kind) {}

  XmlNodeRecord node;
  std::vector<XmlTreeRecord*> children;
};

class XmlDocumentRecord : public XmlTreeRecord {
 public:
  XmlDocumentRecord() : XmlTreeRecord(kXmlDocumentNode) {}

  // A new last child of a tree of this document.
  XmlTreeRecord& AddChild(XmlTreeRecord& parent, XmlNodeKind kind);

 private:
  std::deque<XmlTreeRecord> descendants_;
};

}  // namespace lvp
