// The host's XML parser service.
#include <cstring>
#include <new>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/xml/XmlDocument.h"

namespace {

// The caller owns the reference. An empty node makes one that points at nothing until a find call
// fills it in.
lv::XmlRef NewRef(lv::XmlParserRecord* parser, pugi::xml_node node) {
  if (lvp::AllocationFails()) return nullptr;
  return new (std::nothrow) lv::XmlRefRecord{parser, node, {}};
}

// A zero-terminated copy of the text into the caller's handle.
lv::OSErr StoreName(const char* text, lv::Handle handle) {
  if (!handle) return lv::kNilHandleErr;
  size_t length = std::strlen(text);
  // The size includes the terminating zero. Resizing can move the block, so the handle is
  // dereferenced only afterwards.
  lv::OSErr error = lvp::HostResizeHandle(handle, int32_t(length + 1));
  if (error) return error;
  std::memcpy(*handle, text, length + 1);
  return 0;
}

// An attribute reference also holds its element, so it is ruled out explicitly; a reference not
// yet pointed at a node fails the type test.
bool IsElementOrDocument(lv::XmlRef ref) {
  return ref && ref->parser && !ref->attribute &&
         (ref->node.type() == pugi::node_element || ref->node.type() == pugi::node_document);
}

// The index-th child (from 1) with the name (any, when empty) that `matches` accepts. Goes on
// from the parent's last lookup when that lies at or before the index.
template <class Matches>
pugi::xml_node FindIndexedChild(lvp::ChildLookups& lookups, pugi::xml_node parent, const char* name,
                                int32_t index, Matches matches) {
  auto accepts = [&](pugi::xml_node node) {
    return (*name == '\0' || std::strcmp(node.name(), name) == 0) && matches(node);
  };
  auto nextAccepted = [&](pugi::xml_node node) {
    while (node && !accepts(node)) node = node.next_sibling();
    return node;
  };
  // Remembering the place only saves time: if the map cannot grow, `last` stays null and the
  // search runs from the first child.
  lvp::ChildLookup* last = nullptr;
  try {
    last = &lookups[{parent.internal_object(), name}];
  } catch (const std::bad_alloc&) {
  }
  pugi::xml_node child;
  int32_t seen = 0;
  // After a lookup of index 3, index 5 takes two more steps from there, while index 2 starts again
  // at the first child, as the walk only goes forward.
  if (last && last->found && last->index <= index) {
    child = last->found;
    seen = last->index;
  } else {
    child = nextAccepted(parent.first_child());
    seen = child ? 1 : 0;
  }
  while (child && seen < index) {
    child = nextAccepted(child.next_sibling());
    if (child) ++seen;
  }
  // A miss leaves the earlier place as it was, so asking one past the end does not cost the next
  // lookup its start.
  if (child && last) *last = {index, child};
  return child;
}

}  // namespace

lv::OSErr lvp::HostXmlNewParser(lv::XmlParser* parser, int32_t, int32_t, lv::XmlRef* document) {
  if (!parser || !document) return lv::kParamErr;
  *parser = nullptr;
  *document = nullptr;
  auto* made = lvp::AllocationFails() ? nullptr : new (std::nothrow) lv::XmlParserRecord();
  if (!made) return lv::kMemFullErr;
  // The document reference is an object of its own, which disposing of the parser does not free.
  lv::XmlRef documentRef = NewRef(made, made->tree);
  if (!documentRef) {
    delete made;
    return lv::kMemFullErr;
  }
  *parser = made;
  *document = documentRef;
  return 0;
}

lv::OSErr lvp::HostXmlParse(int32_t size, const void* bytes, lv::XmlRef document, int32_t) {
  if (!document || !document->parser || size < 0 || (size > 0 && !bytes)) return lv::kParamErr;
  // Only a reference to the document itself can start a parse; one to an element of the same
  // parser is refused.
  if (document->node != document->parser->tree) return lv::kParamErr;
  // The parse destroys the nodes of the earlier tree, so element and attribute references into it
  // must be set by a new find call before they are used again.
  return ParseXmlBytes(document->parser, static_cast<const char*>(bytes), size_t(size));
}

lv::OSErr lvp::HostXmlNewElementRef(lv::XmlParser parser, lv::XmlRef* element, int32_t) {
  if (!parser || !element) return lv::kParamErr;
  *element = NewRef(parser, {});
  return *element ? lv::OSErr(0) : lv::kMemFullErr;
}

lv::XmlParser lvp::HostXmlGetParser(lv::XmlRef ref) {
  return ref ? ref->parser : nullptr;
}

// The index counts only children of that name: among a, b, a, the second "a" is the third child.
// An empty name counts every child.
lv::OSErr lvp::HostXmlFindChild(lv::XmlRef parent, const char* name, int32_t index,
                                lv::XmlRef cursor) {
  if (!IsElementOrDocument(parent) || !name || !cursor || index < 1) return lv::kParamErr;
  pugi::xml_node child = FindIndexedChild(parent->parser->namedChildren, parent->node, name, index,
                                          [](pugi::xml_node) { return true; });
  // The cursor is left unchanged on a miss, so a caller can count the index up until this error
  // ends its loop.
  if (!child) return lv::kMissingXmlElement;
  *cursor = {parent->parser, child, {}};
  return 0;
}

// Counts with the same test that HostXmlGetChildNode searches with, so the indexes from 1 to this
// count are the ones it finds.
int32_t lvp::HostXmlCountChildNodes(lv::XmlRef element) {
  if (!IsElementOrDocument(element)) return 0;
  int32_t count = 0;
  for (pugi::xml_node child : element->node.children()) count += IsContentNode(child) ? 1 : 0;
  return count;
}

// Text counts along with elements: in <p>a<b/>c</p> index 1 is the text "a", 2 the element b and 3
// the text "c".
lv::OSErr lvp::HostXmlGetChildNode(lv::XmlRef parent, int32_t index, lv::XmlRef cursor) {
  if (!IsElementOrDocument(parent) || !cursor || index < 1) return lv::kParamErr;
  pugi::xml_node child =
      FindIndexedChild(parent->parser->contentChildren, parent->node, "", index, IsContentNode);
  if (!child) return lv::kMissingXmlElement;
  *cursor = {parent->parser, child, {}};
  return 0;
}

lv::OSErr lvp::HostXmlGetNodeName(lv::XmlRef node, lv::Handle name) {
  if (!node || !node->node) return lv::kParamErr;
  // Text nodes and the document have no name, and the handle then receives a single zero byte.
  return StoreName(node->node.type() == pugi::node_element ? node->node.name() : "", name);
}

// Gives the full length in bytes without a terminator, for a caller that sizes its buffer before
// HostXmlGetContent.
lv::OSErr lvp::HostXmlGetContentSize(lv::XmlRef node, int32_t, int32_t* size) {
  if (!size) return lv::kParamErr;
  *size = 0;
  if (!node || !node->node || node->attribute) return lv::kParamErr;
  *size = int32_t(ContentOf(node->node).size());
  return 0;
}

lv::OSErr lvp::HostXmlGetContent(lv::XmlRef node, int32_t, int32_t capacity, void* buffer,
                                 int32_t* size) {
  if (size) *size = 0;
  if (!node || !node->node || node->attribute || capacity < 0 || (capacity > 0 && !buffer)) {
    return lv::kParamErr;
  }
  std::string content = ContentOf(node->node);
  // Text longer than the buffer is cut: "abcdef" with capacity 4 stores "abcd" and reports 4. No
  // terminating zero is added.
  size_t n = std::min(content.size(), size_t(capacity));
  // With capacity 0 the buffer may be null, and memcpy must not be given a null pointer.
  if (n) std::memcpy(buffer, content.data(), n);
  if (size) *size = int32_t(n);
  return 0;
}

lv::OSErr lvp::HostXmlNewAttributeRef(lv::XmlRef element, lv::XmlRef* attribute, int32_t) {
  if (!element || !element->parser || !attribute) return lv::kParamErr;
  *attribute = NewRef(element->parser, {});
  return *attribute ? lv::OSErr(0) : lv::kMemFullErr;
}

lv::OSErr lvp::HostXmlFindAttribute(lv::XmlRef element, const char* name, int32_t index,
                                    lv::XmlRef attribute) {
  if (!element || element->attribute || element->node.type() != pugi::node_element || !name ||
      !attribute || index < 1) {
    return lv::kParamErr;
  }
  int32_t seen = 0;
  for (pugi::xml_attribute candidate : element->node.attributes()) {
    // The count advances only on a matching name. The element is stored beside the attribute
    // because the source position is found by walking that element's start tag.
    if (std::strcmp(candidate.name(), name) == 0 && ++seen == index) {
      *attribute = {element->parser, element->node, candidate};
      return 0;
    }
  }
  return lv::kMissingXmlElement;
}

lv::OSErr lvp::HostXmlGetAttributeValue(lv::XmlRef attribute, int32_t, int32_t capacity,
                                        char* buffer, int32_t* length) {
  if (length) *length = 0;
  if (!attribute || !attribute->attribute || capacity < 0 || (capacity > 0 && !buffer)) {
    return lv::kParamErr;
  }
  const char* value = attribute->attribute.value();
  // Cut to the capacity and not terminated, as with content; the caller relies on `length` to know
  // where the value ends.
  size_t n = std::min(std::strlen(value), size_t(capacity));
  if (n) std::memcpy(buffer, value, n);
  if (length) *length = int32_t(n);
  return 0;
}

lv::OSErr lvp::HostXmlGetAttributeName(lv::XmlRef attribute, lv::Handle name) {
  if (!attribute || !attribute->attribute) return lv::kParamErr;
  return StoreName(attribute->attribute.name(), name);
}

// Frees the reference alone; the node it points at belongs to the parser's tree. A null reference
// is accepted.
void lvp::HostXmlDisposeRef(lv::XmlRef ref) {
  delete ref;
}

void lvp::HostXmlDisposeAttributeRef(lv::XmlRef attribute) {
  delete attribute;
}

void lvp::HostXmlDisposeParser(lv::XmlParser parser) {
  if (!parser) return;
  // The record holds the container as a plain handle, so deleting the record would not release it.
  if (parser->positions) HostDisposeAtomContainer(parser->positions);
  delete parser;
}

// The container stays the parser's own: the next parse or the parser's disposal releases it, and
// the atom is of no use after that.
lv::OSErr lvp::HostXmlGetSourceAtom(lv::XmlRef ref, lv::AtomContainer* container, lv::Atom* atom) {
  if (!ref || !ref->parser || !container || !atom || (!ref->node && !ref->attribute)) {
    return lv::kParamErr;
  }
  lv::OSErr error = SourceAtomOf(ref, atom);
  if (error) return error;
  *container = ref->parser->positions;
  return 0;
}
