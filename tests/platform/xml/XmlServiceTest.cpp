// The host's XML parser service: parsing, child lookup, attributes, content and positions.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/faults/FaultSwitch.h"

namespace {

// The characters 's', 'p', 'o', 's' as one number, the first in the highest byte.
constexpr lv::FourCC kSpos = 0x73706F73;

// A parsed document with a cursor and an attribute reference, released at the end.
class XmlServiceTest : public ::testing::Test {
 protected:
  // References go first and the parser last. Null fields are skipped, because a test can end
  // before they are made. The fields are not reset here, so a test that calls this in order to
  // start over has to null them itself; otherwise the next call would release the same references
  // again.
  void TearDown() override {
    for (lv::XmlRef ref : {cursor_, other_, document_}) {
      if (ref) lvp::HostXmlDisposeRef(ref);
    }
    if (attribute_) lvp::HostXmlDisposeAttributeRef(attribute_);
    if (parser_) lvp::HostXmlDisposeParser(parser_);
  }

  // Makes the parser, its document and two spare references, then parses. Just the result of the
  // parse is returned, so that tests can expect a failure; the steps before it are checked here.
  // The fields are overwritten, so a second call needs TearDown first.
  lv::OSErr Parse(std::string_view text) {
    EXPECT_EQ(lvp::HostXmlNewParser(&parser_, 0, 7, &document_), 0);
    EXPECT_EQ(lvp::HostXmlNewElementRef(parser_, &cursor_, 0), 0);
    EXPECT_EQ(lvp::HostXmlNewElementRef(parser_, &other_, 0), 0);
    EXPECT_EQ(lvp::HostXmlGetParser(cursor_), parser_);
    return lvp::HostXmlParse(int32_t(text.size()), text.data(), document_, 1);
  }

  // Reads the name of a node or, with attribute set, of an attribute reference. The handle starts
  // with length 0 and the service gives it the size of the name.
  std::string NameOf(lv::XmlRef node, bool attribute = false) {
    lv::Handle h = lvp::HostMakeHandle(0);
    lv::OSErr error =
        attribute ? lvp::HostXmlGetAttributeName(node, h) : lvp::HostXmlGetNodeName(node, h);
    EXPECT_EQ(error, 0);
    // The length includes the closing zero, which is checked and then taken off. A text node
    // therefore yields one zero byte and ends up as "".
    std::string name(*h, size_t(lvp::HostHandleLength(h)));
    lvp::HostReleaseHandle(h);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.back(), '\0');  // zero-terminated
    name.pop_back();
    return name;
  }

  // The size is asked for first and then exactly that much is read, so the two calls have to
  // agree. For an element the content is the text of everything inside it, joined in order.
  std::string ContentOf(lv::XmlRef node) {
    int32_t size = -1;
    EXPECT_EQ(lvp::HostXmlGetContentSize(node, 0, &size), 0);
    std::string content(size_t(size), '\0');
    int32_t read = -1;
    EXPECT_EQ(lvp::HostXmlGetContent(node, 0, size, content.data(), &read), 0);
    EXPECT_EQ(read, size);
    return content;
  }

  // Makes attribute_ at the first call and points it at another attribute on later ones. It still
  // refers to the last attribute found afterwards, which lets a test ask for its name or position.
  std::string AttributeValue(lv::XmlRef element, const char* name, int32_t capacity = 64) {
    if (!attribute_) {
      EXPECT_EQ(lvp::HostXmlNewAttributeRef(element, &attribute_, 0), 0);
    }
    EXPECT_EQ(lvp::HostXmlFindAttribute(element, name, 1, attribute_), 0);
    std::string value(size_t(capacity), '\0');
    int32_t length = -1;
    EXPECT_EQ(lvp::HostXmlGetAttributeValue(attribute_, 1, capacity, value.data(), &length), 0);
    // The service reports how much it stored, not how long the whole value is: "1000" read with a
    // capacity of 2 gives a length of 2 and "10".
    value.resize(size_t(length));
    return value;
  }

  // The two numbers of the node's 'spos' record, or -1, -1 without one.
  std::pair<int, int> PositionOf(lv::XmlRef ref) {
    lv::AtomContainer container = nullptr;
    lv::Atom atom = 0;
    EXPECT_EQ(lvp::HostXmlGetSourceAtom(ref, &container, &atom), 0);
    lv::Atom spos = lvp::HostFindChildAtomByIndex(container, atom, kSpos, 1);
    // Having no record is a normal answer: a document that parsed well has no position.
    if (!spos) return {-1, -1};
    uint8_t bytes[4] = {};
    int32_t copied = 0;
    EXPECT_EQ(lvp::HostCopyAtomData(container, spos, 4, bytes, &copied), 0);
    EXPECT_EQ(copied, 4);
    return {(bytes[0] << 8) | bytes[1], (bytes[2] << 8) | bytes[3]};
  }

  // Null means not made yet, which TearDown and AttributeValue rely on. cursor_ and other_ are
  // made once by Parse; lookups then point them at the node they find.
  lv::XmlParser parser_ = nullptr;
  lv::XmlRef document_ = nullptr;
  lv::XmlRef cursor_ = nullptr;
  lv::XmlRef other_ = nullptr;
  lv::XmlRef attribute_ = nullptr;
};

// The line breaks and the indentation are part of the test data: the tests of positions count
// lines and columns in it, and the walk over child nodes finds the white space as text. Changing
// the layout changes the expected numbers.
constexpr std::string_view kTrack =
    "<?xml version=\"1.0\"?>\n"
    "<text3GTrack timeScale=\"1000\" language=\"eng\">\n"
    "  <sample duration=\"5\"/>\n"
    "  <sample duration=\"7\">\n"
    "    <text>ab<marker id=\"3\"/>c &amp; d</text>\n"
    "  </sample>\n"
    "</text3GTrack>\n";

// Indexes start at 1 and count the children of the given name, so "sample" 2 is the one with
// duration 7. A name in other letter case is not found.
TEST_F(XmlServiceTest, FindsChildrenByNameAndIndex) {
  ASSERT_EQ(Parse(kTrack), 0);
  ASSERT_EQ(lvp::HostXmlFindChild(document_, "text3GTrack", 1, cursor_), 0);
  EXPECT_EQ(NameOf(cursor_), "text3GTrack");
  EXPECT_EQ(lvp::HostXmlFindChild(document_, "text3GTrack", 2, other_), lv::kMissingXmlElement);
  ASSERT_EQ(lvp::HostXmlFindChild(cursor_, "sample", 2, other_), 0);
  EXPECT_EQ(AttributeValue(other_, "duration"), "7");
  EXPECT_EQ(lvp::HostXmlFindChild(cursor_, "sample", 3, other_), lv::kMissingXmlElement);
  EXPECT_EQ(lvp::HostXmlFindChild(cursor_, "Sample", 1, other_), lv::kMissingXmlElement);
}

TEST_F(XmlServiceTest, WalksChildNodesWithTextNodesNamedEmpty) {
  ASSERT_EQ(Parse(kTrack), 0);
  ASSERT_EQ(lvp::HostXmlFindChild(document_, "text3GTrack", 1, cursor_), 0);
  // The white space between elements is a text node of its own, as in mixed content: only the
  // reader knows which elements merely lay the document out.
  ASSERT_EQ(lvp::HostXmlCountChildNodes(cursor_), 5);
  // The five nodes are white space, sample, white space, sample and white space. Node 1 is thus
  // the line break with the two blanks that indent the first sample.
  ASSERT_EQ(lvp::HostXmlGetChildNode(cursor_, 1, other_), 0);
  EXPECT_EQ(NameOf(other_), "");
  EXPECT_EQ(ContentOf(other_), "\n  ");
  ASSERT_EQ(lvp::HostXmlGetChildNode(cursor_, 2, other_), 0);
  EXPECT_EQ(NameOf(other_), "sample");
  // The same reference is both the parent and the place for the result, so the service must finish
  // reading the parent before it stores the child.
  ASSERT_EQ(lvp::HostXmlFindChild(cursor_, "sample", 2, cursor_), 0);
  ASSERT_EQ(lvp::HostXmlFindChild(cursor_, "text", 1, cursor_), 0);
  ASSERT_EQ(lvp::HostXmlCountChildNodes(cursor_), 3);
  // The marker adds nothing, so "ab" and "c & d" join without a gap, with the reference &amp;
  // already resolved.
  EXPECT_EQ(ContentOf(cursor_), "abc & d");

  const char* names[] = {"", "marker", ""};
  const char* contents[] = {"ab", "", "c & d"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(lvp::HostXmlGetChildNode(cursor_, i + 1, other_), 0);
    EXPECT_EQ(NameOf(other_), names[i]);
    EXPECT_EQ(ContentOf(other_), contents[i]);
  }
  // An index past the last node means a missing element, whereas 0 is a bad argument because
  // counting starts at 1.
  EXPECT_EQ(lvp::HostXmlGetChildNode(cursor_, 4, other_), lv::kMissingXmlElement);
  EXPECT_EQ(lvp::HostXmlGetChildNode(cursor_, 0, other_), lv::kParamErr);
}

TEST_F(XmlServiceTest, KeepsTextOfWhiteSpaceOnlyBetweenAndAfterElements) {
  // The single blank between two markers has to stay a node, or the sentence would lose its space.
  // The line break is written as \r\n and arrives as \n.
  ASSERT_EQ(Parse("<text>Say<marker id=\"1\"/> <marker id=\"2\"/>cheese<marker/>\r\n</text>"), 0);
  ASSERT_EQ(lvp::HostXmlFindChild(document_, "text", 1, cursor_), 0);
  const char* names[] = {"", "marker", "", "marker", "", "marker", ""};
  const char* contents[] = {"Say", "", " ", "", "cheese", "", "\n"};
  ASSERT_EQ(lvp::HostXmlCountChildNodes(cursor_), 7);
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(lvp::HostXmlGetChildNode(cursor_, i + 1, other_), 0);
    EXPECT_EQ(NameOf(other_), names[i]) << i;
    EXPECT_EQ(ContentOf(other_), contents[i]) << i;
  }
  EXPECT_EQ(ContentOf(cursor_), "Say cheese\n");
}

TEST_F(XmlServiceTest, ReadsAttributesNamesAndCutsValuesToCapacity) {
  ASSERT_EQ(Parse(kTrack), 0);
  ASSERT_EQ(lvp::HostXmlFindChild(document_, "text3GTrack", 1, cursor_), 0);
  EXPECT_EQ(AttributeValue(cursor_, "language"), "eng");
  EXPECT_EQ(NameOf(attribute_, true), "language");
  EXPECT_EQ(AttributeValue(cursor_, "timeScale", 2), "10");
  EXPECT_EQ(lvp::HostXmlFindAttribute(cursor_, "layer", 1, attribute_), lv::kMissingXmlElement);
  // An element cannot carry the same attribute twice, so index 2 finds nothing even though
  // timeScale is there.
  EXPECT_EQ(lvp::HostXmlFindAttribute(cursor_, "timeScale", 2, attribute_), lv::kMissingXmlElement);
}

TEST_F(XmlServiceTest, PlacesElementsAndAttributesByLineAndColumn) {
  ASSERT_EQ(Parse(kTrack), 0);
  ASSERT_EQ(lvp::HostXmlFindChild(document_, "text3GTrack", 1, cursor_), 0);
  EXPECT_EQ(PositionOf(cursor_), std::make_pair(2, 1));
  ASSERT_EQ(lvp::HostXmlNewAttributeRef(cursor_, &attribute_, 0), 0);
  ASSERT_EQ(lvp::HostXmlFindAttribute(cursor_, "language", 1, attribute_), 0);
  // Counted from 1: the tag name ends in column 12, timeScale="1000" fills columns 14 to 29, and
  // language begins in column 31.
  EXPECT_EQ(PositionOf(attribute_), std::make_pair(2, 31));
  ASSERT_EQ(lvp::HostXmlFindChild(cursor_, "sample", 2, other_), 0);
  EXPECT_EQ(PositionOf(other_), std::make_pair(4, 3));
  // Asking twice gives the same record.
  EXPECT_EQ(PositionOf(other_), std::make_pair(4, 3));
  EXPECT_EQ(PositionOf(document_), std::make_pair(-1, -1));
}

// A lookup that runs out of memory halfway leaves nothing that spoils the lookups after it.
TEST_F(XmlServiceTest, PlacesNodesAfterALookupThatRanOutOfMemory) {
  // A later round lets more of the lookup succeed before memory runs out. If the lookup needs
  // fewer allocations than nth it succeeds, so 0 is accepted beside kMemFullErr.
  for (int64_t nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    // Starting over with a new parser makes the lookup under the fault the first question about a
    // position in that parser.
    TearDown();
    parser_ = nullptr, document_ = cursor_ = other_ = attribute_ = nullptr;
    ASSERT_EQ(Parse(kTrack), 0);
    ASSERT_EQ(lvp::HostXmlFindChild(document_, "text3GTrack", 1, cursor_), 0);
    ASSERT_EQ(lvp::HostXmlFindChild(cursor_, "sample", 2, other_), 0);
    lv::AtomContainer container = nullptr;
    lv::Atom atom = 0;
    lvp::ArmFault(lvp::Fault::kAllocation, nth);
    lv::OSErr error = lvp::HostXmlGetSourceAtom(cursor_, &container, &atom);
    // The fault has to be off before the checks, or it could strike the lookups in PositionOf
    // instead of the one under test.
    lvp::DisarmFault(lvp::Fault::kAllocation);
    EXPECT_TRUE(error == 0 || error == lv::kMemFullErr) << error;
    EXPECT_EQ(PositionOf(other_), std::make_pair(4, 3));
    EXPECT_EQ(PositionOf(cursor_), std::make_pair(2, 1));
  }
}

TEST_F(XmlServiceTest, FindsAttributeNamesInsideQuotedValuesOnlyAsNames) {
  ASSERT_EQ(Parse("<a\r\nx=\"y='1'\"  y = '2'/>"), 0);
  ASSERT_EQ(lvp::HostXmlFindChild(document_, "a", 1, cursor_), 0);
  ASSERT_EQ(lvp::HostXmlNewAttributeRef(cursor_, &attribute_, 0), 0);
  ASSERT_EQ(lvp::HostXmlFindAttribute(cursor_, "y", 1, attribute_), 0);
  EXPECT_EQ(PositionOf(attribute_), std::make_pair(2, 12));
}

TEST_F(XmlServiceTest, RejectsTextThatIsNotWellFormed) {
  for (std::string_view text : {"", "not xml at all", "<a><b></a>", "<a/><b/>", "<a x=\"1\"/>x<"}) {
    SCOPED_TRACE(std::string(text));
    // A parser of its own for each text keeps the fixture's fields null, so nothing is left for
    // TearDown.
    lv::XmlParser parser = nullptr;
    lv::XmlRef document = nullptr;
    ASSERT_EQ(lvp::HostXmlNewParser(&parser, 0, 7, &document), 0);
    EXPECT_EQ(lvp::HostXmlParse(int32_t(text.size()), text.data(), document, 1),
              lv::kXmlNotWellFormed);
    lvp::HostXmlDisposeRef(document);
    lvp::HostXmlDisposeParser(parser);
  }
}

// After a failed parse the document is placed where the text stops being XML.
TEST_F(XmlServiceTest, PlacesTheDocumentWhereItStopsBeingWellFormed) {
  struct Case {
    std::string_view text;
    std::pair<int, int> position;
  };
  // The columns point at the first thing that cannot be accepted: the second root element in
  // column 5, the value without quotes in column 8, and the name in the end tag </a> that does not
  // match <b>.
  for (const Case& c : {Case{"<a/><b/>", {1, 5}}, Case{"<a>\n  <b x=1/>\n</a>", {2, 8}},
                        Case{"<a>\r\n<b></a>", {2, 6}}}) {
    SCOPED_TRACE(std::string(c.text));
    TearDown();
    parser_ = nullptr, document_ = cursor_ = other_ = attribute_ = nullptr;
    ASSERT_EQ(Parse(c.text), lv::kXmlNotWellFormed);
    EXPECT_EQ(PositionOf(document_), c.position);
    // The element <a> was read before the fault, yet a failed parse leaves nothing to be found.
    EXPECT_EQ(lvp::HostXmlFindChild(document_, "a", 1, cursor_), lv::kMissingXmlElement);
  }
  // A parse that succeeds after it places the document nowhere again.
  ASSERT_EQ(lvp::HostXmlParse(int32_t(kTrack.size()), kTrack.data(), document_, 1), 0);
  EXPECT_EQ(PositionOf(document_), std::make_pair(-1, -1));
}

TEST_F(XmlServiceTest, ExpandsNoDeclaredEntities) {
  constexpr std::string_view kWithDtd =
      "<!DOCTYPE a [<!ENTITY big \"expanded\">]><a>&big;&#65;</a>";
  lv::OSErr error = Parse(kWithDtd);
  // Either answer is accepted: the parser may refuse the document, or parse it and leave the
  // entity out of the content. What must not appear is the declared replacement text.
  if (error == 0) {
    ASSERT_EQ(lvp::HostXmlFindChild(document_, "a", 1, cursor_), 0);
    EXPECT_EQ(ContentOf(cursor_).find("expanded"), std::string::npos);
  } else {
    EXPECT_EQ(error, lv::kXmlNotWellFormed);
  }
}

TEST_F(XmlServiceTest, CdataIsATextNode) {
  ASSERT_EQ(Parse("<a>x<![CDATA[<y>]]></a>"), 0);
  ASSERT_EQ(lvp::HostXmlFindChild(document_, "a", 1, cursor_), 0);
  // The plain "x" and the CDATA section stay two nodes, while the content of the element joins
  // them. The <y> inside the section is text, not an element.
  EXPECT_EQ(lvp::HostXmlCountChildNodes(cursor_), 2);
  EXPECT_EQ(ContentOf(cursor_), "x<y>");
}

}  // namespace
