// Constant strings and data objects of the base services.
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "tests/platform/strings/BaseObjectTesting.h"

namespace {

using lvtest::DefaultAllocator;
using lvtest::NullAllocator;
using lvtest::OwnedObject;
using lvtest::TextOf;

// Pointers are compared here, not texts. The two releases stand between the first lookup and the
// second, so the second shows that a caller's release does not retire the shared object.
TEST(ConstantStrings, AreOneLastingObjectPerText) {
  lv::BaseString href = lvp::HostConstantString("href");
  ASSERT_NE(href, nullptr);
  lvp::HostReleaseObject(href);
  lvp::HostReleaseObject(href);
  EXPECT_EQ(lvp::HostConstantString("href"), href) << "the same text gives the same object";
  EXPECT_NE(lvp::HostConstantString("begin"), href);
  EXPECT_EQ(TextOf(href), "href") << "releases leave it whole";
  // Reading the texts back shows that neither call took effect: "href" gains no "x", and " end "
  // keeps both of its spaces.
  lvp::HostStringAppend(href, lvp::HostConstantString("x"));
  lvp::HostStringTrimWhitespace(lvp::HostConstantString(" end "));
  EXPECT_EQ(TextOf(href), "href") << "constant strings do not change";
  EXPECT_EQ(TextOf(lvp::HostConstantString(" end ")), " end ");
  // 0xC3 opens a two-byte UTF-8 sequence but 0x28 is no continuation byte, so the text does not
  // decode and there is no object to give.
  EXPECT_EQ(lvp::HostConstantString("\xc3\x28"), nullptr);
  EXPECT_EQ(lvp::HostConstantString(nullptr), nullptr);
}

TEST(ConstantStrings, AreSharedAcrossThreads) {
  // The vector has its full size before the threads start, so the captured references stay valid.
  // Each thread writes its own slot, and the slots are read only after the joins, so the test
  // needs no lock.
  std::vector<lv::BaseString> seen(8);
  std::vector<std::thread> threads;
  for (lv::BaseString& slot : seen) {
    threads.emplace_back([&slot] {
      for (int i = 0; i < 200; ++i) slot = lvp::HostConstantString("shared across threads");
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (lv::BaseString string : seen) EXPECT_EQ(string, seen.front());
}

TEST(DataObjects, PointAtBorrowedBytes) {
  std::array<uint8_t, 4> bytes{1, 2, 3, 4};
  // The last argument is the deallocator of the bytes. The array lives on the stack, so the null
  // allocator is passed to keep the object from freeing it.
  OwnedObject data(lvp::HostCreateDataObjectNoCopy(DefaultAllocator(), bytes.data(),
                                                   int32_t(bytes.size()), NullAllocator()));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(lvp::HostDataObjectBytes(data.get()), bytes.data()) << "not copied";
  EXPECT_EQ(lvp::HostDataObjectLength(data.get()), 4);
  bytes[0] = 9;
  EXPECT_EQ(lvp::HostDataObjectBytes(data.get())[0], 9);
  data.reset();  // the bytes stay the caller's: releasing frees nothing of them
  EXPECT_EQ(bytes[3], 4);
}

TEST(DataObjects, RefuseWhatTheyCouldNotFree) {
  uint8_t byte = 0;
  // Each row departs from an acceptable call (default allocator, one byte, length 1, null
  // deallocator) in a single argument, so a refusal can be put down to that argument.
  struct Refused {
    const char* why;
    lv::BaseAllocator allocator;
    const void* bytes;
    int32_t length;
    lv::BaseAllocator deallocator;
  };
  const Refused cases[] = {
      {"a deallocator that would free the bytes", DefaultAllocator(), &byte, 1, DefaultAllocator()},
      {"no deallocator", DefaultAllocator(), &byte, 1, nullptr},
      {"an allocator that cannot create", NullAllocator(), &byte, 1, NullAllocator()},
      {"a negative length", DefaultAllocator(), &byte, -1, NullAllocator()},
      {"no bytes", DefaultAllocator(), nullptr, 1, NullAllocator()},
  };
  for (const Refused& c : cases) {
    EXPECT_EQ(lvp::HostCreateDataObjectNoCopy(c.allocator, c.bytes, c.length, c.deallocator),
              nullptr)
        << c.why;
  }
  // Null bytes are refused with length 1 but accepted with length 0. The result is a real object,
  // so it needs an owner to release it.
  OwnedObject empty(
      lvp::HostCreateDataObjectNoCopy(DefaultAllocator(), nullptr, 0, NullAllocator()));
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(lvp::HostDataObjectLength(empty.get()), 0);
  EXPECT_EQ(lvp::HostDataObjectLength(nullptr), 0);
  EXPECT_EQ(lvp::HostDataObjectBytes(nullptr), nullptr);
}

TEST(DataObjects, OfStringsOwnTheirBytes) {
  // Declared outside the block so that it outlives the string, which is released at the inner
  // brace before the bytes are read.
  OwnedObject data;
  {
    OwnedObject string = lvtest::StringOf("\u00e9t\u00e9");
    data.reset(lvp::HostStringToData(DefaultAllocator(), string.get(), lvtest::kUtf8));
  }
  EXPECT_EQ(lvtest::BytesOf(data.get()), "\u00e9t\u00e9");
}

}  // namespace
