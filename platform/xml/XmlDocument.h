// The host's parsed XML documents: a pugixml tree, the source positions of its nodes and the
// references that point into it.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/HostTypes.h"

namespace lvp {

// The last child found by index under a parent, so that walking the children in order costs
// one step per child rather than a walk from the first one each time.
struct ChildLookup {
  int32_t index = 0;
  pugi::xml_node found;
};

// By parent node and child name (empty for any content node); a reader walks a list while it
// looks into each of its items, so every parent keeps its own place.
using ChildLookups = std::map<std::pair<const void*, std::string>, ChildLookup>;

}  // namespace lvp

struct lv::XmlParserRecord {
  pugi::xml_document tree;
  lvp::ChildLookups namedChildren;        // of HostXmlFindChild
  lvp::ChildLookups contentChildren;      // of HostXmlGetChildNode
  std::string source;                     // kept to find attributes, which pugixml does not place
  std::vector<size_t> lineStarts;         // byte offsets at which the source's lines begin
  ptrdiff_t errorOffset = -1;             // where the last parse failed, or -1
  lv::AtomContainer positions = nullptr;  // one atom per node asked about, holding its 'spos'
  std::unordered_map<const void*, lv::Atom> positionAtoms;
  // IDs of the node atoms come from a count of their own: an atom left behind by a lookup that
  // ran out of memory must not take the ID of the next one.
  lv::AtomID lastPositionAtomID = 0;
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

// Parses the bytes into the parser's tree; -2158 when they are not well-formed XML, and then
// the document's source position is where they stop being so.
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
