// The base services' XML trees: node kinds and strings, white-space text, entity and character
// references, attributes, documents that are not well-formed and deep nesting.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/platform/strings/BaseObjectTesting.h"

namespace {

using lvtest::DefaultAllocator;
using lvtest::OwnedObject;
using lvtest::TextOf;

// An option that leaves out text nodes made of white space alone. Blanks within other text stay,
// as in "text( x )" below.
constexpr uint32_t kDropWhitespaceText = 8;

// Wraps the text without copying it and builds a tree from it. NullAllocator keeps the data object
// from freeing memory that belongs to the caller. The data object is released on return, which is
// possible because the tree keeps nothing of it. A document that is refused gives a null object.
OwnedObject Parse(std::string_view text, uint32_t options = kDropWhitespaceText) {
  OwnedObject data(lvp::HostCreateDataObjectNoCopy(DefaultAllocator(), text.data(),
                                                   int32_t(text.size()), lvtest::NullAllocator()));
  return OwnedObject(lvp::HostXmlTreeFromData(DefaultAllocator(), data.get(), options, 1));
}

// A tree as kind(string)[children...], e.g. element(a)[text(x) entity(amp)].
std::string Outline(lv::BaseTree tree) {
  struct KindName {
    int32_t kind;
    const char* name;
  };
  static constexpr KindName kKinds[] = {
      {1, "document"}, {2, "element"}, {6, "text"}, {7, "cdata"}, {10, "entity"}};
  lv::BaseXmlNode node = lvp::HostXmlTreeNode(tree);
  // A kind that is not in the table stays "?", so an unexpected node makes the comparison fail
  // instead of passing unseen.
  std::string outline = "?";
  for (const KindName& k : kKinds) {
    if (k.kind == lvp::HostXmlNodeKind(node)) outline = k.name;
  }
  // The document node has no string and therefore prints without parentheses.
  if (lv::BaseString string = lvp::HostXmlNodeString(node)) outline += "(" + TextOf(string) + ")";
  int32_t count = lvp::HostTreeChildCount(tree);
  for (int32_t i = 0; i < count; ++i) {
    // Each child is outlined by the same function. The first one opens the bracket and the others
    // follow a blank; a node without children gets no brackets.
    outline += (i == 0 ? "[" : " ") + Outline(lvp::HostTreeChildAtIndex(tree, i));
  }
  return count ? outline + "]" : outline;
}

TEST(XmlTree, KeepsElementsTextEntitiesAndCData) {
  struct TreeCase {
    const char* document;
    uint32_t options;
    const char* outline;
  };
  // Named entities become nodes of their own and split the text around them, while character
  // references join it: &#65;&#x42; becomes AB. Comments and processing instructions vanish, so
  // the x and y around a comment form one text. The document declared as Shift_JIS is still read
  // as UTF-8, and a UTF-8 mark at the start is skipped.
  const TreeCase cases[] = {
      {"<?xml version=\"1.0\"?><tsml><body><telop begin=\"0\">Hi<br/>there</telop></body></tsml>",
       kDropWhitespaceText,
       "document[element(tsml)[element(body)[element(telop)[text(Hi) element(br) "
       "text(there)]]]]"},
      {"<a>\n  <b> x </b>\n</a>", kDropWhitespaceText,
       "document[element(a)[element(b)[text( x )]]]"},
      {"<a>\n  <b> x </b>\n</a>", 0,
       "document[element(a)[text(\n  ) element(b)[text( x )] text(\n)]]"},
      {"<a>x &amp; y&nbsp;z&lt;</a>", kDropWhitespaceText,
       "document[element(a)[text(x ) entity(amp) text( y) entity(nbsp) text(z) entity(lt)]]"},
      {"<a> &nbsp; </a>", kDropWhitespaceText, "document[element(a)[entity(nbsp)]]"},
      {"<a>&#65;&#x42;&#x1F600;c</a>", kDropWhitespaceText,
       "document[element(a)[text(AB\U0001F600c)]]"},
      {"<a>x<![CDATA[<&amp;>]]>y</a>", kDropWhitespaceText,
       "document[element(a)[text(x) cdata(<&amp;>) text(y)]]"},
      {"<?xml version='1.0'?><?style x?><!--c--><a>x<!--c-->y<?p q?>\r\nz</a><!--d-->",
       kDropWhitespaceText, "document[element(a)[text(xy\nz)]]"},
      {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\u00e9</a>", kDropWhitespaceText,
       "document[element(a)[text(\u00e9)]]"},
      {"\xef\xbb\xbf<a/>", kDropWhitespaceText, "document[element(a)]"},
  };
  for (const TreeCase& c : cases) {
    OwnedObject tree = Parse(c.document, c.options);
    ASSERT_NE(tree, nullptr) << c.document;
    EXPECT_EQ(Outline(tree.get()), c.outline) << c.document;
  }
}

TEST(XmlTree, NeverExpandsEntitiesOfADocumentType) {
  // The replacement text is given directly, by reference to a file, and through other entities.
  // The outline is the same for the three: a node that carries just the name e.
  const char* documents[] = {
      "<!DOCTYPE a [<!ENTITY e \"EXPANDED\">]><a>&e;</a>",
      "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>",
      "<!DOCTYPE a [<!ENTITY l \"ha\"><!ENTITY e \"&l;&l;&l;&l;\">]><a>&e;</a>",
  };
  for (const char* document : documents) {
    OwnedObject tree = Parse(document);
    ASSERT_NE(tree, nullptr) << document;
    EXPECT_EQ(Outline(tree.get()), "document[element(a)[entity(e)]]") << document;
  }
}

TEST(XmlTree, FindsAttributesByConstantKeys) {
  // Attribute values are flat strings, so they resolve more than text does: &amp; and the other
  // predefined entities become characters, but &nbsp; stays as written. A raw tab or line break
  // turns into a blank, while &#10; remains a line break, which gives "a b c\n" for t.
  OwnedObject tree = Parse(
      "<telop begin=\"1000\" href=\"x&amp;y&nbsp;&#65;\"\n v='&lt;&gt;&quot;&apos;'"
      " t=\"a\tb\nc&#10;\">text</telop>");
  ASSERT_NE(tree, nullptr);
  lv::BaseTree telop = lvp::HostTreeChildAtIndex(tree.get(), 0);
  const lv::BaseXmlElementInfo* info = lvp::HostXmlNodeInfo(lvp::HostXmlTreeNode(telop));
  ASSERT_NE(info, nullptr);
  const std::pair<const char*, const char*> cases[] = {
      {"begin", "1000"}, {"href", "x&y&nbsp;A"}, {"v", "<>\"'"}, {"t", "a b c\n"}};
  for (auto [name, value] : cases) {
    EXPECT_EQ(TextOf(lvp::HostDictionaryGetValue(info->attributes, lvp::HostConstantString(name))),
              value)
        << name;
  }
  // This key is a separate object made at run time, so finding the value shows that the lookup
  // does not depend on the identity of the constant string.
  OwnedObject madeKey = lvtest::StringOf("begin");
  EXPECT_EQ(TextOf(lvp::HostDictionaryGetValue(info->attributes, madeKey.get())), "1000")
      << "keys compare by content";
  EXPECT_EQ(lvp::HostDictionaryGetValue(info->attributes, lvp::HostConstantString("end")), nullptr);
  EXPECT_EQ(lvp::HostDictionaryGetValue(nullptr, madeKey.get()), nullptr);
  EXPECT_EQ(lvp::HostXmlNodeInfo(lvp::HostXmlTreeNode(lvp::HostTreeChildAtIndex(telop, 0))),
            nullptr)
      << "a text has no attributes";
}

TEST(XmlTree, RefusesDocumentsThatAreNotWellFormed) {
  // One fault in each document, and no partial tree for any of them. Some faults come after a
  // complete root element, so the reader has to go on to the end of the text. The character
  // references fail by value: 0, the surrogate D800, and 110000, one past the last code point. The
  // XML declaration is refused even after a single blank.
  const std::string_view documents[] = {
      "",
      "   ",
      "<a>",
      "<a></b>",
      "<a/><b/>",
      "junk<a/>",
      "<a/>junk",
      "<a wrap=true/>",
      "<a x='1' x='2'/>",
      "<a x='<'/>",
      "<a x='&bad'/>",
      "<a>&</a>",
      "<a>& b;</a>",
      "<a>&1x;</a>",
      "<a>&#;</a>",
      "<a>&#0;</a>",
      "<a>&#xD800;</a>",
      "<a>&#x110000;</a>",
      "<a>\x01</a>",
      "<a>]]></a>",
      "<a>\xc3\x28</a>",
      "<a/><!DOCTYPE a>",
      " <?xml version='1.0'?><a/>",
      "<a/><?xml version='1.0'?>",
      "&amp;<a/>",
  };
  for (std::string_view document : documents) {
    EXPECT_EQ(Parse(document), nullptr) << document;
  }
}

TEST(XmlTree, AnswersNoneForWhatItCannotUse) {
  OwnedObject data(
      lvp::HostCreateDataObjectNoCopy(DefaultAllocator(), "<a/>", 4, lvtest::NullAllocator()));
  EXPECT_EQ(lvp::HostXmlTreeFromData(DefaultAllocator(), data.get(), 8, 2), nullptr)
      << "only node version 1";
  EXPECT_EQ(lvp::HostXmlTreeFromData(DefaultAllocator(), nullptr, 8, 1), nullptr);
  OwnedObject tree(lvp::HostXmlTreeFromData(DefaultAllocator(), data.get(), 8, 1));
  data.reset();  // the tree keeps nothing of the data
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(lvp::HostXmlNodeKind(lvp::HostXmlTreeNode(tree.get())), 1);
  EXPECT_EQ(lvp::HostXmlNodeString(lvp::HostXmlTreeNode(tree.get())), nullptr);
  // The document has one child, at index 0, so 1 is the first index past the end. Trees count from
  // 0, unlike the child nodes of the parser service.
  EXPECT_EQ(lvp::HostTreeChildAtIndex(tree.get(), 1), nullptr);
  EXPECT_EQ(lvp::HostTreeChildAtIndex(tree.get(), -1), nullptr);
  EXPECT_EQ(lvp::HostTreeChildCount(nullptr), 0);
  EXPECT_EQ(lvp::HostXmlNodeKind(nullptr), 0);
  EXPECT_EQ(lvp::HostXmlNodeString(nullptr), nullptr);
  lv::BaseTree child = lvp::HostTreeChildAtIndex(tree.get(), 0);
  // Releasing a child or its string must have no effect while the tree lives. The name read after
  // both calls shows that they are still there.
  lvp::HostReleaseObject(child);  // children belong to the tree
  lvp::HostReleaseObject(lvp::HostXmlNodeString(lvp::HostXmlTreeNode(child)));
  EXPECT_EQ(TextOf(lvp::HostXmlNodeString(lvp::HostXmlTreeNode(child))), "a");
}

TEST(XmlTree, NestsToItsLimitAndNoDeeper) {
  // The depth counts nested elements, without the document node or the text. 1000 is the last
  // depth that parses, and 200000 has to be refused in the same orderly way as 1001.
  const std::pair<int, bool> cases[] = {{1000, true}, {1001, false}, {200000, false}};
  for (auto [depth, parses] : cases) {
    std::string document;
    for (int i = 0; i < depth; ++i) document += "<a>";
    document += "x";
    for (int i = 0; i < depth; ++i) document += "</a>";
    OwnedObject tree = Parse(document);
    EXPECT_EQ(tree != nullptr, parses) << depth;
    if (!tree) continue;
    lv::BaseTree at = tree.get();
    int levels = 0;
    // Follows the first child down from the document node until it meets a text (kind 6). For a
    // depth of 1000 that takes 1000 steps to the innermost element and one more to the text, 1001
    // in all. The check for null ends the walk if a level is missing.
    while (lvp::HostXmlNodeKind(lvp::HostXmlTreeNode(at)) != 6) {
      at = lvp::HostTreeChildAtIndex(at, 0);
      ASSERT_NE(at, nullptr);
      ++levels;
    }
    EXPECT_EQ(levels, depth + 1) << "every element, then the text";
  }
}

}  // namespace
