/*
 * Gives XML nodes their strings and attribute dictionaries and hangs new child trees under their
 * parents.
 */
#include "platform/xml/XmlTree.h"

namespace lvp {

XmlNodeRecord::XmlNodeRecord(XmlNodeKind kind) : BaseObjectRecord(true), kind_(kind) {
  if (kind == kXmlElementNode) {
    attributes_ = std::make_unique<DictionaryRecord>(true);
    info_.attributes = ObjectOf(attributes_.get());
  }
}

bool XmlNodeRecord::SetString(std::string_view utf8) {
  auto made = std::make_unique<StringRecord>(false, 0, true);
  if (!made->AppendUtf8(utf8)) return false;
  string_ = std::move(made);
  return true;
}

XmlTreeRecord& XmlDocumentRecord::AddChild(XmlTreeRecord& parent, XmlNodeKind kind) {
  // Appending to a deque moves none of its elements, so the pointers in children stay valid as the
  // document grows.
  XmlTreeRecord& child = descendants_.emplace_back(kind);
  parent.children.push_back(&child);
  return child;
}

}  // namespace lvp
