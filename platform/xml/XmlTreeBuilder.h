// Builds the base services' XML tree of a document.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "host/HostTypes.h"
#include "platform/xml/XmlTree.h"

namespace lvp {

// Elements nested deeper than this make the document fail: callers walk trees recursively.
constexpr int kXmlTreeMaxDepth = 1000;

// The bytes are read as UTF-8 whatever the document declares; no DTD is read. Entity
// references in text become nodes of their own, character references are decoded, comments,
// processing instructions and the declaration are left out. -2158 when the document is not
// well-formed or nests too deeply, -108 when memory runs out.
lv::OSErr BuildXmlTree(std::span<const uint8_t> bytes, bool dropWhitespaceText,
                       std::unique_ptr<XmlDocumentRecord>* tree);

}  // namespace lvp
