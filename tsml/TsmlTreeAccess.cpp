/*
 * These functions answer questions about a node without changing the tree. The node's kind is
 * checked before its name or attributes are read, and a missing tree, node or attribute gives
 * false or null instead of an error. Callers can therefore pass an absent sibling, as the telop
 * timing may do with the next element.
 */
#include "tsml/TsmlTreeAccess.h"

#include <cstring>
#include <string>

#include "host/HostOperations.h"

namespace lv {
namespace {

constexpr TextEncoding kAsciiEncoding = 0x0600;

BaseXmlNode NodeOf(BaseTree tree) {
  return tree ? HostXmlTreeNode(tree) : nullptr;
}

}  // namespace

bool TSML_IsNode(BaseTree tree, int32_t kind, const char* name) {
  BaseXmlNode node = NodeOf(tree);
  if (!node || HostXmlNodeKind(node) != kind) return false;
  if (!name) return true;
  BaseString nodeName = HostXmlNodeString(node);
  if (!nodeName) return false;
  // Room for exactly the wanted name: a longer one does not fit and so does not match.
  std::string ascii(std::strlen(name) + 1, '\0');
  if (!HostStringGetCString(nodeName, ascii.data(), int32_t(ascii.size()), kAsciiEncoding)) {
    return false;
  }
  return std::strcmp(ascii.c_str(), name) == 0;
}

BaseString TSML_AttributeValue(BaseTree tree, const char* name) {
  // The kind is checked first because the node's info is read below as element info.
  if (!TSML_IsNode(tree, kXmlElementNode, nullptr)) return nullptr;
  const BaseXmlElementInfo* info = HostXmlNodeInfo(HostXmlTreeNode(tree));
  if (!info || !info->attributes) return nullptr;
  BaseString key = HostConstantString(name);
  return key ? HostDictionaryGetValue(info->attributes, key) : nullptr;
}

BaseString TSML_NodeString(BaseTree tree) {
  BaseXmlNode node = NodeOf(tree);
  return node ? HostXmlNodeString(node) : nullptr;
}

}  // namespace lv
