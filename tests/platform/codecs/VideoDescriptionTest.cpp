// The host's video description services: the byte order of the fixed part and its colour
// table, and the extension boxes with the terminating zero of the host's form.
#include <gtest/gtest.h>

#include "host/HostErrors.h"
#include "tests/platform/codecs/DescriptionTestHelpers.h"

namespace lvtest {
namespace {

// strlen leaves out the closing zero, so "first" gives 5 bytes, which the size arithmetic in the
// tests below counts on.
Bytes Payload(const char* text) {
  return Bytes(text, text + std::strlen(text));
}

// An entry with avcC, colr "first", pasp, colr "second" and the host's 32-bit zero.
Bytes EntryWithExtensions(int colours = 0) {
  // The pasp between the two colr boxes makes an index within one type differ from a position in
  // the whole list. Without colours the entry takes 86 + 14 + 13 + 16 + 14 + 4 = 147 bytes.
  return VideoEntry("avc1", 640, 480, colours)
      .Child(Box("avcC").Text("config"))
      .Child(Box("colr").Text("first"))
      .Child(Box("pasp").U32(16).U32(9))
      .Child(Box("colr").Text("second"))
      .U32(0)
      .Build();
}

// A failed conversion is recorded with EXPECT because gtest's ASSERT macros do not work in a
// function that returns a value. The caller then goes on with whatever the handle holds.
OwnedHandle NativeEntry(const Bytes& file) {
  OwnedHandle h = HandleOf(file);
  EXPECT_EQ(lvp::HostVideoDescToNative(h.get()), 0);
  return h;
}

int32_t Count(lv::Handle h, lv::FourCC type) {
  // Starting at -1 keeps a call that succeeds without storing a count from passing as a count of
  // zero.
  int32_t count = -1;
  EXPECT_EQ(lvp::HostCountVideoDescExtensions(h, type, &count), 0);
  return count;
}

// The index counts from 1 among the boxes of one type, and the result is the payload without its
// 8-byte box header. A failed lookup shows as a failed expectation and empty bytes.
Bytes Extension(lv::Handle h, lv::FourCC type, int32_t index) {
  lv::Handle copy = nullptr;
  EXPECT_EQ(lvp::HostGetVideoDescExtension(h, type, index, &copy), 0);
  if (!copy) return {};
  // The copy belongs to the caller, so an owner takes it before its bytes are read.
  OwnedHandle owned(copy);
  return BytesOf(copy);
}

TEST(VideoDescriptionTest, FixedFieldsAndColourTableTurnNativeAndBackExtensionsStay) {
  // With no colours the field at 84 is -1 and the extensions begin at 86. With three it is 0, and
  // a table of 8 + 3 * 8 = 32 bytes moves them to 118.
  for (int colours : {0, 3}) {
    SCOPED_TRACE(colours);
    Bytes file = EntryWithExtensions(colours);
    OwnedHandle h = NativeEntry(file);
    EXPECT_EQ(NativeAt<uint32_t>(h.get(), 0), file.size());
    EXPECT_EQ(NativeAt<uint32_t>(h.get(), 4), "avc1"_4cc);
    EXPECT_EQ(NativeAt<int16_t>(h.get(), 14), 1);
    EXPECT_EQ(NativeAt<uint32_t>(h.get(), 20), "krvo"_4cc);
    EXPECT_EQ(NativeAt<uint32_t>(h.get(), 28), 0x300u);
    EXPECT_EQ(NativeAt<uint16_t>(h.get(), 32), 640);
    EXPECT_EQ(NativeAt<uint16_t>(h.get(), 34), 480);
    EXPECT_EQ(NativeAt<uint32_t>(h.get(), 36), 0x00480000u);
    EXPECT_EQ(NativeAt<uint16_t>(h.get(), 48), 1);
    EXPECT_EQ(0, std::memcmp(*h + 50, file.data() + 50, 32)) << "the compressor name is bytes";
    EXPECT_EQ(NativeAt<uint16_t>(h.get(), 82), 24);
    EXPECT_EQ(NativeAt<int16_t>(h.get(), 84), colours ? 0 : -1);
    size_t extensions = 86;
    if (colours) {
      EXPECT_EQ(NativeAt<uint32_t>(h.get(), 86), 0xC0DEu);
      EXPECT_EQ(NativeAt<uint16_t>(h.get(), 90), 0x8000);
      // The table stores its number of colours less one, so three colours read as 2.
      EXPECT_EQ(NativeAt<uint16_t>(h.get(), 92), colours - 1);
      // Entries of 8 bytes begin at offset 94, so the third starts at 110 and its last 16-bit
      // field is at 116. Checking the last entry catches a loop that takes the stored 2 for the
      // number of colours.
      EXPECT_EQ(NativeAt<uint16_t>(h.get(), 94 + 8 * 2), 2);
      EXPECT_EQ(NativeAt<uint16_t>(h.get(), 94 + 8 * 2 + 6), 0x3333);
      extensions += 8 + 8 * colours;
    }
    // The boxes stay big-endian in the native form, so everything from here to the end, the
    // closing zero included, must equal the file's bytes.
    EXPECT_EQ(0, std::memcmp(*h + extensions, file.data() + extensions, file.size() - extensions));
    EXPECT_EQ(Count(h.get(), "colr"_4cc), 2);
    ASSERT_EQ(lvp::HostVideoDescToBig(h.get()), 0);
    // Comparing the whole entry catches a field that is swapped in one direction but not in the
    // other.
    EXPECT_EQ(BytesOf(h.get()), file);
  }
}

TEST(VideoDescriptionTest, ConversionRefusesWhatIsNoVideoDescriptionAndLeavesItAlone) {
  // This entry has 85 bytes, one fewer than the fixed part, and a size field that agrees, so the
  // minimum length is what refuses it.
  Bytes shortEntry = VideoEntry("avc1", 1, 1).Build();
  shortEntry.pop_back();
  shortEntry[3] = 85;
  // Here the size field claims 90 bytes while the handle holds 86.
  Bytes oversized = VideoEntry("avc1", 1, 1).Build();
  oversized[3] = 90;
  // Two colours make 86 + 8 + 16 = 110 bytes. Cutting one and declaring 109 keeps the size field
  // true, while the last colour runs one byte past the end.
  Bytes tableBeyond = VideoEntry("avc1", 1, 1, 2).Build();
  tableBeyond.resize(tableBeyond.size() - 1);
  tableBeyond[3] = uint8_t(tableBeyond.size());
  for (const Bytes& bad : {shortEntry, oversized, tableBeyond}) {
    OwnedHandle h = HandleOf(bad);
    EXPECT_EQ(lvp::HostVideoDescToNative(h.get()), lv::kParamErr);
    // The checks have to come before the first swap: a conversion that gave up halfway would leave
    // fields of both byte orders in the handle.
    EXPECT_EQ(BytesOf(h.get()), bad);
  }
  EXPECT_EQ(lvp::HostVideoDescToNative(nullptr), lv::kNilHandleErr);
  EXPECT_EQ(lvp::HostVideoDescToBig(nullptr), lv::kNilHandleErr);
}

TEST(VideoDescriptionTest, ExtensionsAreFoundByTypeAndIndex) {
  OwnedHandle h = NativeEntry(EntryWithExtensions());
  EXPECT_EQ(Count(h.get(), "colr"_4cc), 2);
  EXPECT_EQ(Count(h.get(), "pasp"_4cc), 1);
  EXPECT_EQ(Count(h.get(), "esds"_4cc), 0);
  EXPECT_EQ(Extension(h.get(), "colr"_4cc, 1), Payload("first"));
  EXPECT_EQ(Extension(h.get(), "colr"_4cc, 2), Payload("second"));
  EXPECT_EQ(Extension(h.get(), "avcC"_4cc, 1), Payload("config"));

  // A value other than null goes in, so that the null found after the failed lookup must have been
  // stored by the call.
  lv::Handle copy = reinterpret_cast<lv::Handle>(1);
  EXPECT_EQ(lvp::HostGetVideoDescExtension(h.get(), "colr"_4cc, 3, &copy),
            lv::kExtensionNotFoundErr);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(lvp::HostGetVideoDescExtension(h.get(), "esds"_4cc, 1, &copy),
            lv::kExtensionNotFoundErr);
  EXPECT_EQ(lvp::HostGetVideoDescExtension(h.get(), "colr"_4cc, 0, &copy), lv::kParamErr);
  EXPECT_EQ(lvp::HostGetVideoDescExtension(h.get(), "colr"_4cc, 1, nullptr), lv::kParamErr);
  EXPECT_EQ(lvp::HostCountVideoDescExtensions(h.get(), "colr"_4cc, nullptr), lv::kParamErr);
  EXPECT_EQ(lvp::HostGetVideoDescExtension(nullptr, "colr"_4cc, 1, &copy), lv::kNilHandleErr);
}

TEST(VideoDescriptionTest, RemovingAndAddingKeepTheTerminatorLastAndTheSizeTrue) {
  OwnedHandle h = NativeEntry(EntryWithExtensions());
  uint32_t size = NativeAt<uint32_t>(h.get(), 0);
  ASSERT_EQ(lvp::HostRemoveVideoDescExtension(h.get(), "colr"_4cc, 1), 0);
  // The box removed is 8 bytes of header and the 5 of "first", which takes the entry from 147
  // bytes to 134.
  size -= 8 + 5;
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 0), size);
  EXPECT_EQ(lvp::HandleSize(h.get()), int32_t(size));
  EXPECT_EQ(Count(h.get(), "colr"_4cc), 1);
  // Indices close up after a removal: what was the second colr is now the first.
  EXPECT_EQ(Extension(h.get(), "colr"_4cc, 1), Payload("second"));
  EXPECT_EQ(Extension(h.get(), "pasp"_4cc, 1), Hex("0000001000000009"));

  OwnedHandle payload = HandleOf(Payload("third"));
  ASSERT_EQ(lvp::HostAddVideoDescExtension(h.get(), "colr"_4cc, payload.get()), 0);
  size += 8 + 5;
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 0), size);
  EXPECT_EQ(Count(h.get(), "colr"_4cc), 2);
  EXPECT_EQ(Extension(h.get(), "colr"_4cc, 2), Payload("third"));
  Bytes bytes = BytesOf(h.get());
  ASSERT_EQ(bytes.size(), size);
  EXPECT_EQ(Big32At(bytes, size - 4), 0u) << "the terminator stays after the extensions";
  // At 147 bytes again, the terminator begins at 143 and the 13-byte box before it at 130, so its
  // type is at 134. It reads as big-endian although the fixed part is still native.
  EXPECT_EQ(Big32At(bytes, size - 4 - 13 + 4), "colr"_4cc);

  ASSERT_EQ(lvp::HostVideoDescToBig(h.get()), 0);
  Bytes expected = VideoEntry("avc1", 640, 480)
                       .Child(Box("avcC").Text("config"))
                       .Child(Box("pasp").U32(16).U32(9))
                       .Child(Box("colr").Text("second"))
                       .Child(Box("colr").Text("third"))
                       .U32(0)
                       .Build();
  EXPECT_EQ(BytesOf(h.get()), expected);
}

TEST(VideoDescriptionTest, WithoutATerminatorAnExtensionGoesAtTheEnd) {
  for (int colours : {0, 2}) {
    SCOPED_TRACE(colours);
    // This entry ends right after its fixed part or its colour table, so the new box must begin at
    // 86, or at 86 + 8 + 2 * 8 = 110. No terminator is added.
    Bytes plain = VideoEntry("s263", 176, 144, colours).Build();
    OwnedHandle h = NativeEntry(plain);
    OwnedHandle payload = HandleOf(Hex("6b72766f010a00"));
    ASSERT_EQ(lvp::HostAddVideoDescExtension(h.get(), "d263"_4cc, payload.get()), 0);
    ASSERT_EQ(lvp::HostVideoDescToBig(h.get()), 0);
    Bytes expected =
        VideoEntry("s263", 176, 144, colours).Child(Box("d263").Raw(Hex("6b72766f010a00"))).Build();
    EXPECT_EQ(BytesOf(h.get()), expected);
  }
}

// A description that names itself as the payload gets a copy of what it was.
TEST(VideoDescriptionTest, ADescriptionCanBeAddedToItself) {
  Bytes plain = VideoEntry("avc1", 2, 2).Build();
  OwnedHandle h = NativeEntry(plain);
  // Taken after the conversion, since the payload is copied as it stands, native fields included.
  // The description grows from 86 to 86 + 8 + 86 = 180 bytes, and the payload must still be the
  // first 86.
  Bytes before = BytesOf(h.get());
  ASSERT_EQ(lvp::HostAddVideoDescExtension(h.get(), "copy"_4cc, h.get()), 0);
  EXPECT_EQ(Extension(h.get(), "copy"_4cc, 1), before);
}

TEST(VideoDescriptionTest, AMalformedExtensionEndsTheListAndIsKept) {
  Bytes entry = VideoEntry("avc1", 2, 2)
                    .Child(Box("avcC").Text("config"))
                    .Child(Box("colr").Text("runs past the end").DeclaredSize(200))
                    .Build();
  OwnedHandle h = NativeEntry(entry);
  EXPECT_EQ(Count(h.get(), "avcC"_4cc), 1);
  EXPECT_EQ(Count(h.get(), "colr"_4cc), 0);
  OwnedHandle payload = HandleOf(Hex("00010002"));
  ASSERT_EQ(lvp::HostAddVideoDescExtension(h.get(), "pasp"_4cc, payload.get()), 0);
  ASSERT_EQ(lvp::HostVideoDescToBig(h.get()), 0);
  // The new box goes where the readable list ends, before the malformed one. Behind it, a walk
  // that stops at the bad size would never reach the addition.
  Bytes expected = VideoEntry("avc1", 2, 2)
                       .Child(Box("avcC").Text("config"))
                       .Child(Box("pasp").Raw(Hex("00010002")))
                       .Child(Box("colr").Text("runs past the end").DeclaredSize(200))
                       .Build();
  EXPECT_EQ(BytesOf(h.get()), expected);
}

// The importer asks for a 'd263' with only the size field native; without a colour table
// nothing else of the fixed part is read.
TEST(VideoDescriptionTest, ExtensionsOfAnEntryWithOnlyItsSizeNative) {
  Bytes entry = VideoEntry("s263", 176, 144).Child(Box("d263").Raw(Hex("6b72766f010a00"))).Build();
  OwnedHandle h = HandleOf(entry);
  auto size = uint32_t(entry.size());
  // The other fields stay big-endian. The -1 that stands for no colour table has the same bytes in
  // either order, so the extensions can still be located at 86.
  std::memcpy(*h, &size, sizeof size);
  EXPECT_EQ(Extension(h.get(), "d263"_4cc, 1), Hex("6b72766f010a00"));
}

TEST(VideoDescriptionTest, EditsRefuseBadArguments) {
  OwnedHandle h = NativeEntry(EntryWithExtensions());
  Bytes before = BytesOf(h.get());
  EXPECT_EQ(lvp::HostRemoveVideoDescExtension(h.get(), "colr"_4cc, 0), lv::kParamErr);
  // The entry has two colr boxes, so 3 is a valid index that matches nothing, whereas 0 is refused
  // as an argument.
  EXPECT_EQ(lvp::HostRemoveVideoDescExtension(h.get(), "colr"_4cc, 3), lv::kExtensionNotFoundErr);
  EXPECT_EQ(lvp::HostAddVideoDescExtension(h.get(), "colr"_4cc, nullptr), lv::kNilHandleErr);
  EXPECT_EQ(BytesOf(h.get()), before);
  OwnedHandle payload = HandleOf(Payload("x"));
  EXPECT_EQ(lvp::HostAddVideoDescExtension(nullptr, "colr"_4cc, payload.get()), lv::kNilHandleErr);
  EXPECT_EQ(lvp::HostRemoveVideoDescExtension(nullptr, "colr"_4cc, 1), lv::kNilHandleErr);
  // Still big-endian: its size field does not read as a description's.
  OwnedHandle file = HandleOf(EntryWithExtensions());
  // The size 147 is 0x93, which a little-endian host reads from the file's bytes as 0x93000000.
  EXPECT_EQ(lvp::HostAddVideoDescExtension(file.get(), "colr"_4cc, payload.get()), lv::kParamErr);
}

}  // namespace
}  // namespace lvtest
