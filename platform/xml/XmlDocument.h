// The host's parsed XML documents: a pugixml tree, the source positions of its nodes and the
// references that point into it.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/HostTypes.h"

struct lv::XmlParserRecord {
  pugi::xml_document tree;
  std::string source;                     // kept to find attributes, which pugixml does not place
  std::vector<size_t> lineStarts;         // byte offsets at which the source's lines begin
  lv::AtomContainer positions = nullptr;  // one atom per node asked about, holding its 'spos'
  std::unordered_map<const void*, lv::Atom> positionAtoms;
  bool parsed = false;
};

struct lv::XmlRefRecord {
  lv::XmlParserRecord* parser;
  pugi::xml_node node;            // an element, a text node, or the document
  pugi::xml_attribute attribute;  // set for attribute references
};

namespace lvp {

struct SourcePosition {
  uint16_t line;    // from 1
  uint16_t column;  // from 1, in bytes
};

// Parses the bytes into the parser's tree; -2158 when they are not well-formed XML.
lv::OSErr ParseXmlBytes(lv::XmlParserRecord* parser, const char* bytes, size_t size);
// Where a node or attribute starts in the source.
SourcePosition PositionOf(const lv::XmlParserRecord* parser, ptrdiff_t offset);
// The node's atom with its 'spos' record, made on first use.
lv::OSErr SourceAtomOf(lv::XmlRefRecord* ref, lv::Atom* atom);
// Element and text nodes only: the tree never holds other kinds.
bool IsContentNode(pugi::xml_node node);
// Text of a text node, or of every text node below an element, in document order.
std::string ContentOf(pugi::xml_node node);

}  // namespace lvp
