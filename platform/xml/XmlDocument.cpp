/*
 * Parses XML into the parser record's pugixml tree, and works out from it the text below a node
 * and the line and column where a node or attribute starts. A parse first drops the remembered
 * lookups and position atoms, whose keys are addresses of nodes in the old tree, then keeps a copy
 * of the source and the offsets of its lines. SourceAtomOf uses both to turn a node into a
 * position, which it stores in the atom container. The parse creates that container, so it has to
 * come first.
 */
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/prefs/AtomContainer.h"

namespace lvp {

namespace {

constexpr lv::FourCC kNodeAtom = 0x6E6F6465;      // 'node'
constexpr lv::FourCC kPositionAtom = 0x73706F73;  // 'spos'

// Text made only of white space is kept wherever it stands: in mixed content it is content
// (a space between two markers of a caption), and only the reader knows which elements merely
// lay the document out. Character and the predefined entity references are expanded and
// nothing else: no DTD is read.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

uint16_t Clamp16(size_t value) {
  return uint16_t(std::min<size_t>(value, std::numeric_limits<uint16_t>::max()));
}

// LF, CR LF and a lone CR each end one line. The CR of a pair is passed over and its LF adds the
// start, so "a\r\nb" gives 0 and 3.
std::vector<size_t> LineStarts(const char* bytes, size_t size) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\n') {
      starts.push_back(i + 1);
    } else if (bytes[i] == '\r' && (i + 1 == size || bytes[i + 1] != '\n')) {
      starts.push_back(i + 1);
    }
  }
  return starts;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// pugixml places elements but not attributes: walk the element's start tag to the name.
ptrdiff_t AttributeOffset(const lv::XmlParserRecord* parser, const lv::XmlRefRecord* ref) {
  const std::string& s = parser->source;
  // For an element this is the offset of its name, just after the '<'. In <a x="1" y="2"/> the
  // walk starts at 1 and finds y at 9.
  ptrdiff_t start = ref->node.offset_debug();
  if (start < 0 || size_t(start) >= s.size()) return -1;
  std::string_view wanted = ref->attribute.name();
  size_t i = size_t(start);
  while (i < s.size() && !IsSpace(s[i]) && s[i] != '>' && s[i] != '/') ++i;  // element name
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    if (i >= s.size() || s[i] == '>' || s[i] == '/') return -1;
    size_t nameStart = i;
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '=') ++i;
    // The whole name is compared, so "id" does not match an attribute "idx".
    if (std::string_view(s).substr(nameStart, i - nameStart) == wanted) return ptrdiff_t(nameStart);
    while (i < s.size() && s[i] != '"' && s[i] != '\'') ++i;
    if (i >= s.size()) return -1;
    // Only the same kind of quote closes the value; the other kind, a '>' or a '/' inside it is
    // passed over.
    char quote = s[i++];
    while (i < s.size() && s[i] != quote) ++i;
    ++i;
  }
  return -1;
}

// Where a document of several top-level elements stops being XML: at the second one's '<'.
ptrdiff_t SecondRootOffset(const pugi::xml_document& tree) {
  // In <a/><b/> the second name is at 5, so the result is 4. The tree must still hold its nodes
  // when this runs.
  int roots = 0;
  for (pugi::xml_node node : tree.children())
    if (node.type() == pugi::node_element && ++roots == 2)
      return std::max<ptrdiff_t>(node.offset_debug() - 1, 0);
  return 0;
}

ptrdiff_t OffsetOf(const lv::XmlRefRecord* ref) {
  // The document reference stands for the place of the parse error. After a good parse that is -1,
  // and its atom then gets no position.
  if (ref->node.type() == pugi::node_document) return ref->parser->errorOffset;
  ptrdiff_t offset = ref->node.offset_debug();
  if (offset > 0 && ref->node.type() == pugi::node_element) --offset;  // the '<'
  return offset;
}

// An attribute reference also carries its element, so the attribute is tested first; otherwise
// both would share one atom.
const void* KeyOf(const lv::XmlRefRecord* ref) {
  return ref->attribute ? static_cast<const void*>(ref->attribute.internal_object())
                        : static_cast<const void*>(ref->node.internal_object());
}

}  // namespace

lv::OSErr ParseXmlBytes(lv::XmlParserRecord* parser, const char* bytes, size_t size) {
  parser->parsed = false;
  parser->namedChildren = {};
  parser->contentChildren = {};
  parser->positionAtoms.clear();
  parser->lastPositionAtomID = 0;
  if (parser->positions) {
    lvp::HostDisposeAtomContainer(parser->positions);
    parser->positions = nullptr;
  }
  // The old container is already gone and none is made on this path, so SourceAtomOf answers
  // kParamErr until a later parse makes one.
  if (AllocationFails()) {
    parser->tree.reset();
    return lv::kMemFullErr;
  }
  pugi::xml_parse_result result = parser->tree.load_buffer(bytes, size, kParseOptions);
  // pugixml takes several top-level elements; XML allows one.
  auto elements = parser->tree.children();
  bool singleRoot = std::count_if(elements.begin(), elements.end(), [](pugi::xml_node node) {
                      return node.type() == pugi::node_element;
                    }) == 1;
  parser->errorOffset = -1;
  if (!result || !singleRoot) {
    if (result.status == pugi::status_out_of_memory) {
      parser->tree.reset();
      return lv::kMemFullErr;
    }
    // The offset of a second root is read from the tree, so it is taken before the reset below. It
    // is never negative, which keeps `parsed` false.
    parser->errorOffset = result ? SecondRootOffset(parser->tree) : result.offset;
    parser->tree.reset();
  }
  // Source and line starts are kept after a failed parse too, since the error offset is turned
  // into a line and column through them.
  parser->source.assign(bytes, size);
  parser->lineStarts = LineStarts(parser->source.data(), size);
  parser->parsed = parser->errorOffset < 0;
  // Made for malformed documents as well, so that the document reference can still report where
  // the error is.
  if (lv::OSErr error = lvp::HostNewAtomContainer(&parser->positions)) return error;
  return parser->parsed ? lv::OSErr(0) : lv::kXmlNotWellFormed;
}

SourcePosition PositionOf(const lv::XmlParserRecord* parser, ptrdiff_t offset) {
  if (offset < 0 || parser->lineStarts.empty()) return {0, 0};
  auto next =
      std::upper_bound(parser->lineStarts.begin(), parser->lineStarts.end(), size_t(offset));
  size_t line = size_t(next - parser->lineStarts.begin());
  size_t column = size_t(offset) - *(next - 1) + 1;
  return {Clamp16(line), Clamp16(column)};
}

lv::OSErr SourceAtomOf(lv::XmlRefRecord* ref, lv::Atom* atom) {
  lv::XmlParserRecord* parser = ref->parser;
  if (!parser->positions) return lv::kParamErr;
  const void* key = KeyOf(ref);
  if (auto found = parser->positionAtoms.find(key); found != parser->positionAtoms.end()) {
    *atom = found->second;
    return 0;
  }
  lv::Atom made = 0;
  // The node's atom goes at the top level of the container and its position becomes a child of it.
  lv::OSErr error =
      InsertChildAtom(parser->positions, 0, kNodeAtom, ++parser->lastPositionAtomID, {}, &made);
  if (error) return error;
  ptrdiff_t offset = ref->attribute ? AttributeOffset(parser, ref) : OffsetOf(ref);
  // When the place is unknown the node still gets an atom, but one without a 'spos' child.
  if (offset >= 0) {
    SourcePosition position = PositionOf(parser, offset);
    std::array<uint8_t, 4> record{uint8_t(position.line >> 8), uint8_t(position.line),
                                  uint8_t(position.column >> 8), uint8_t(position.column)};
    error = InsertChildAtom(parser->positions, made, kPositionAtom, 1, record, nullptr);
    if (error) return error;
  }
  // Remembered only once the record is complete, so a lookup that failed halfway is tried afresh
  // the next time.
  parser->positionAtoms.emplace(key, made);
  *atom = made;
  return 0;
}

bool IsContentNode(pugi::xml_node node) {
  switch (node.type()) {
    case pugi::node_element:
    case pugi::node_pcdata:
    case pugi::node_cdata:
      return true;
    default:
      return false;
  }
}

// A walk in document order without recursion: elements nested however deep cannot exhaust the
// stack.
std::string ContentOf(pugi::xml_node node) {
  // A text node has no children to walk, so its own value is the answer. For <p>a<b>c</b>d</p> the
  // walk below gives "acd".
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
  std::string content;
  pugi::xml_node at = node.first_child();
  while (at) {
    if (at.type() == pugi::node_pcdata || at.type() == pugi::node_cdata) content += at.value();
    // An element without children is not entered; the walk moves on to its next sibling.
    if (at.type() == pugi::node_element && at.first_child()) {
      at = at.first_child();
      continue;
    }
    while (at != node && !at.next_sibling()) at = at.parent();
    // Having climbed back to the starting node, the walk ends here and does not run on into that
    // node's own siblings.
    if (at == node) break;
    at = at.next_sibling();
  }
  return content;
}

}  // namespace lvp
