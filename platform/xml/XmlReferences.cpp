#include "platform/xml/XmlReferences.h"

#include <algorithm>
#include <iterator>

#include "base/Utf8.h"

namespace lvp {
namespace {

struct Reference {
  size_t length;          // from the '&' to the ';', both included
  bool character;         // a character reference, else an entity reference
  char32_t codePoint;     // of a character reference
  std::string_view name;  // of an entity reference
};

struct PredefinedEntity {
  std::string_view name;
  char character;
};

constexpr PredefinedEntity kPredefinedEntities[] = {
    {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'},
};

bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Control characters are not characters of XML; bytes of multi-byte UTF-8 pass here and are
// checked when the text becomes a string.
bool IsForbiddenByte(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

bool IsNameStart(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || byte >= 0x80;
}

bool IsName(std::string_view text) {
  if (text.empty() || !IsNameStart(text[0])) return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  });
}

int DigitValue(char c, int base) {
  int value = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : 99;
  return value < base ? value : -1;
}

// The number of "#65" or "#x41", which must name a character of XML.
bool ReadCodePoint(std::string_view number, char32_t& codePoint) {
  int base = 10;
  if (!number.empty() && number[0] == 'x') {
    base = 16;
    number.remove_prefix(1);
  }
  if (number.empty()) return false;
  char32_t value = 0;
  for (char c : number) {
    int digit = DigitValue(c, base);
    if (digit < 0) return false;
    value = value * char32_t(base) + char32_t(digit);
    if (value > 0x10FFFF) return false;
  }
  codePoint = value;
  return IsXmlCharacter(value);
}

// The reference whose '&' stands at `at`.
bool ReadReference(std::string_view raw, size_t at, Reference& reference) {
  size_t end = raw.find(';', at + 1);
  if (end == std::string_view::npos) return false;
  std::string_view body = raw.substr(at + 1, end - at - 1);
  reference.length = end - at + 1;
  reference.character = !body.empty() && body[0] == '#';
  if (reference.character) return ReadCodePoint(body.substr(1), reference.codePoint);
  reference.name = body;
  return IsName(body);
}

const PredefinedEntity* PredefinedNamed(std::string_view name) {
  auto found = std::find_if(std::begin(kPredefinedEntities), std::end(kPredefinedEntities),
                            [name](const PredefinedEntity& entity) { return entity.name == name; });
  return found == std::end(kPredefinedEntities) ? nullptr : found;
}

// Reads character data or an attribute value: other characters and decoded character
// references go to `text`, each entity reference to `entity(name, asWritten)`. `refused` names
// what the context forbids at the start of the rest.
template <class Refused, class Entity>
bool ReadReferences(std::string_view raw, std::string& text, Refused refused, Entity entity) {
  for (size_t at = 0; at < raw.size();) {
    if (raw[at] != '&') {
      if (IsForbiddenByte(raw[at]) || refused(raw.substr(at))) return false;
      text += raw[at++];
      continue;
    }
    Reference reference;
    if (!ReadReference(raw, at, reference)) return false;
    if (reference.character) {
      lv::AppendUtf8(text, reference.codePoint);
    } else {
      entity(reference.name, raw.substr(at, reference.length));
    }
    at += reference.length;
  }
  return true;
}

}  // namespace

bool SplitCharacterData(std::string_view raw, std::vector<XmlContentPiece>& pieces) {
  std::string text;
  auto flush = [&] {
    if (!text.empty()) pieces.push_back({false, std::move(text)});
    text.clear();
  };
  auto endsSection = [](std::string_view rest) { return rest.starts_with("]]>"); };
  auto entity = [&](std::string_view name, std::string_view) {
    flush();
    pieces.push_back({true, std::string(name)});
  };
  if (!ReadReferences(raw, text, endsSection, entity)) return false;
  flush();
  return true;
}

bool DecodeAttributeValue(std::string_view raw, std::string& value) {
  value.clear();
  auto opensTag = [](std::string_view rest) { return rest.front() == '<'; };
  auto entity = [&](std::string_view name, std::string_view asWritten) {
    const PredefinedEntity* predefined = PredefinedNamed(name);
    if (predefined) {
      value += predefined->character;
    } else {
      value += asWritten;
    }
  };
  return ReadReferences(raw, value, opensTag, entity);
}

bool IsXmlWhitespace(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace lvp
