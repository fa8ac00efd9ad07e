// References in XML character data and attribute values. The tree parser has the XML parser
// leave them as written and settles here what each one becomes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lvp {

struct XmlContentPiece {
  bool entity;       // an entity reference; text holds its name
  std::string text;  // UTF-8
};

// Splits character data into runs of text and entity references. Character references are
// decoded into the text; every entity reference, the predefined ones too, is a piece of its
// own. False when the data is not well-formed: a '&' that begins no reference, a reference to
// a character that XML does not allow, a control character, or "]]>".
bool SplitCharacterData(std::string_view raw, std::vector<XmlContentPiece>& pieces);

// Decodes the predefined entities and character references of an attribute value; other
// entity references stay as written. False when the value is not well-formed, as above, or
// holds a '<'.
bool DecodeAttributeValue(std::string_view raw, std::string& value);

// Only the white space of XML: space, tab, carriage return and line feed.
bool IsXmlWhitespace(std::string_view text);

}  // namespace lvp
