#include "platform/xml/XmlTreeBuilder.h"

#include <new>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/xml/XmlReferences.h"

namespace lvp {
namespace {

// References are left as written (no escapes) for XmlReferences to settle; white-space text is
// kept for the caller's option; the prolog is parsed as a fragment so that text outside the
// root element and a misplaced declaration or document type can be refused.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_wconv_attribute |
                                   pugi::parse_eol | pugi::parse_ws_pcdata | pugi::parse_fragment |
                                   pugi::parse_doctype | pugi::parse_declaration;

// The one root element, after at most a declaration (first), a document type and white space.
pugi::xml_node RootElement(const pugi::xml_document& document) {
  pugi::xml_node root;
  bool seenDoctype = false;
  bool first = true;
  for (pugi::xml_node node : document.children()) {
    bool allowed = false;
    switch (node.type()) {
      case pugi::node_declaration:
        allowed = first;
        break;
      case pugi::node_doctype:
        allowed = !seenDoctype && !root;
        seenDoctype = true;
        break;
      case pugi::node_pcdata:
        allowed = IsXmlWhitespace(node.value());
        break;
      case pugi::node_element:
        allowed = !root;
        root = node;
        break;
      default:
        break;
    }
    if (!allowed) return {};
    first = false;
  }
  return root;
}

class TreeBuilder {
 public:
  TreeBuilder(XmlDocumentRecord& document, bool dropWhitespaceText)
      : document_(document), dropWhitespaceText_(dropWhitespaceText) {}

  // Depth first with a stack of its own: a deeply nested document cannot exhaust the call stack.
  bool Build(pugi::xml_node root) {
    std::vector<Pending> pending;
    XmlTreeRecord* made = AddElement(document_, root);
    if (!made) return false;
    pending.push_back({root, made, 1});
    while (!pending.empty()) {
      Pending next = pending.back();
      pending.pop_back();
      if (!AddContent(next, pending)) return false;
    }
    return true;
  }

 private:
  struct Pending {
    pugi::xml_node source;
    XmlTreeRecord* tree;
    int depth;
  };

  // The children of an element; its child elements are left on the stack to fill later.
  bool AddContent(const Pending& element, std::vector<Pending>& pending) {
    std::string text;  // merges text across the comments and instructions left out
    for (pugi::xml_node child : element.source.children()) {
      switch (child.type()) {
        case pugi::node_pcdata:
          if (!AddCharacterData(*element.tree, child.value(), text)) return false;
          break;
        case pugi::node_cdata:
          if (!AddText(*element.tree, text) ||
              !AddLeaf(*element.tree, kXmlCDataNode, child.value())) {
            return false;
          }
          break;
        case pugi::node_element: {
          if (element.depth >= kXmlTreeMaxDepth || !AddText(*element.tree, text)) return false;
          XmlTreeRecord* made = AddElement(*element.tree, child);
          if (!made) return false;
          pending.push_back({child, made, element.depth + 1});
          break;
        }
        default:
          break;
      }
    }
    return AddText(*element.tree, text);
  }

  bool AddCharacterData(XmlTreeRecord& parent, std::string_view raw, std::string& text) {
    std::vector<XmlContentPiece> pieces;
    if (!SplitCharacterData(raw, pieces)) return false;
    for (XmlContentPiece& piece : pieces) {
      if (!piece.entity) {
        text += piece.text;
      } else if (!AddText(parent, text) || !AddLeaf(parent, kXmlEntityReferenceNode, piece.text)) {
        return false;
      }
    }
    return true;
  }

  // The text gathered so far as a node, unless it is empty or dropped; then empties it.
  bool AddText(XmlTreeRecord& parent, std::string& text) {
    bool keep = !text.empty() && !(dropWhitespaceText_ && IsXmlWhitespace(text));
    bool added = !keep || AddLeaf(parent, kXmlTextNode, text);
    text.clear();
    return added;
  }

  bool AddLeaf(XmlTreeRecord& parent, XmlNodeKind kind, std::string_view string) {
    return document_.AddChild(parent, kind).node.SetString(string);
  }

  XmlTreeRecord* AddElement(XmlTreeRecord& parent, pugi::xml_node source) {
    XmlTreeRecord& element = document_.AddChild(parent, kXmlElementNode);
    if (!element.node.SetString(source.name())) return nullptr;
    DictionaryRecord* attributes = element.node.Attributes();
    std::string value;
    for (pugi::xml_attribute attribute : source.attributes()) {
      auto name = std::make_unique<StringRecord>(false, 0, true);
      auto decoded = std::make_unique<StringRecord>(false, 0, true);
      if (!name->AppendUtf8(attribute.name()) || !DecodeAttributeValue(attribute.value(), value) ||
          !decoded->AppendUtf8(value) || !attributes->Add(name->Units(), std::move(decoded))) {
        return nullptr;  // not UTF-8, a bad reference, or an attribute given twice
      }
    }
    return &element;
  }

  XmlDocumentRecord& document_;
  bool dropWhitespaceText_;
};

}  // namespace

lv::OSErr BuildXmlTree(std::span<const uint8_t> bytes, bool dropWhitespaceText,
                       std::unique_ptr<XmlDocumentRecord>* tree) {
  try {
    pugi::xml_document parsed;
    pugi::xml_parse_result result =
        parsed.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_utf8);
    if (result.status == pugi::status_out_of_memory) return lv::kMemFullErr;
    if (!result) return lv::kXmlNotWellFormed;
    pugi::xml_node root = RootElement(parsed);
    if (!root) return lv::kXmlNotWellFormed;
    auto document = std::make_unique<XmlDocumentRecord>();
    if (!TreeBuilder(*document, dropWhitespaceText).Build(root)) return lv::kXmlNotWellFormed;
    *tree = std::move(document);
    return 0;
  } catch (const std::bad_alloc&) {
    return lv::kMemFullErr;
  }
}

}  // namespace lvp
