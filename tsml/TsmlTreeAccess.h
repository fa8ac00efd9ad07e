// Reading the nodes of a parsed TSML tree.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

inline constexpr int32_t kXmlElementNode = 2;
inline constexpr int32_t kXmlTextNode = 6;
inline constexpr int32_t kXmlCDataNode = 7;
inline constexpr int32_t kXmlEntityReferenceNode = 10;

// True when the tree's node is of that kind and, when a name is given, its name written in
// ASCII is that name (compared exactly).
bool TSML_IsNode(BaseTree tree, int32_t kind, const char* name);
// The element's attribute value, not retained for the caller; none for other kinds of node
// or an absent attribute.
BaseString TSML_AttributeValue(BaseTree tree, const char* name);
// An element's name, a text's characters, an entity reference's name; not retained.
BaseString TSML_NodeString(BaseTree tree);

}  // namespace lv
