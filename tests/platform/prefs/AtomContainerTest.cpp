// Building and reading atom containers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"

namespace {

using namespace lv::fourcc_literals;

// Exercises the host's atom containers, which hold a tree of typed, numbered atoms under a root
// that is addressed as a parent but is not itself an atom with data. New hands each test a
// container owned by a unique_ptr, and its deleter gives the record back to the host when the test
// ends, even when an ASSERT leaves early. Tests insert atoms, look them up by ID or by index, and
// read bytes back through DataOf. Zero stands for "no atom" in the look-ups, so failures show up
// as 0 and not as an error code.
struct ContainerDisposer {
  void operator()(lv::AtomContainerRecord* c) const { lvp::HostDisposeAtomContainer(c); }
};
using Container = std::unique_ptr<lv::AtomContainerRecord, ContainerDisposer>;

// A function that returns a value cannot use ASSERT_EQ, so a failed creation is only recorded here
// and the test goes on with whatever c holds.
Container New() {
  lv::AtomContainer c = nullptr;
  EXPECT_EQ(lvp::HostNewAtomContainer(&c), 0);
  return Container(c);
}

// Reads at most capacity bytes through a 64-byte buffer, so capacity must not exceed 64. A refused
// copy gives "<error>", which keeps it apart from an atom that is there but empty. The string is
// built from the reported count, so zero bytes inside the data survive.
std::string DataOf(lv::AtomContainer c, lv::Atom atom, int32_t capacity = 64) {
  char buffer[64];
  int32_t copied = -1;
  if (lvp::HostCopyAtomData(c, atom, capacity, buffer, &copied) != 0) return "<error>";
  return std::string(buffer, size_t(copied));
}

// The movie-changed action: 'actn' 1 without data holding 'wich' 1 with the action code.
TEST(AtomContainerTest, NestedAtomsAreFoundUnderTheirParent) {
  Container c = New();
  lv::Atom action = 0, which = 0;
  ASSERT_EQ(
      lvp::HostInsertChildAtom(c.get(), lv::kContainerAtom, "actn"_4cc, 1, 0, nullptr, &action), 0);
  // The four bytes are 0x0000040D in big-endian order, 1037. The container hands them back as
  // given, without swapping.
  const uint8_t code[] = {0x00, 0x00, 0x04, 0x0D};
  ASSERT_EQ(lvp::HostInsertChildAtom(c.get(), action, "wich"_4cc, 1, 4, code, &which), 0);
  EXPECT_NE(action, which);
  EXPECT_EQ(lvp::HostFindChildAtomByID(c.get(), lv::kContainerAtom, "actn"_4cc, 1), action);
  EXPECT_EQ(lvp::HostFindChildAtomByID(c.get(), action, "wich"_4cc, 1), which);
  // Look-ups see direct children only: 'wich' sits under 'actn', so asking for it at the root
  // finds nothing.
  EXPECT_EQ(lvp::HostFindChildAtomByID(c.get(), lv::kContainerAtom, "wich"_4cc, 1), 0);
  EXPECT_EQ(lvp::HostFindChildAtomByID(c.get(), action, "wich"_4cc, 2), 0);
  // The explicit length 4 is needed because the literal starts with zero bytes; without it the
  // expected string would be empty. '\r' is 0x0D.
  EXPECT_EQ(DataOf(c.get(), which), std::string("\0\0\4\r", 4));
  // An atom inserted without data can still be read: the copy succeeds with zero bytes, which
  // gives "" and not "<error>".
  EXPECT_EQ(DataOf(c.get(), action), "");
}

TEST(AtomContainerTest, IndexCountsTheChildrenOfOneTypeFromOne) {
  Container c = New();
  // The first value has length 0 but a non-null pointer, so an empty atom must count as a child
  // like the others.
  const char* values[] = {"", "1", "x"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(lvp::HostInsertChildAtom(c.get(), 0, "acky"_4cc, i + 1,
                                       int32_t(std::strlen(values[i])), values[i], nullptr),
              0);
    // A 'spos' atom with the same ID goes in after each 'acky'. This shows that IDs need to be
    // unique only within one type, and that the index skips other types: if it counted both, index
    // 2 would give 'spos' 1 and not 'acky' 2.
    ASSERT_EQ(lvp::HostInsertChildAtom(c.get(), 0, "spos"_4cc, i + 1, 0, nullptr, nullptr), 0);
  }
  for (int16_t index = 1; index <= 3; ++index) {
    lv::Atom atom = lvp::HostFindChildAtomByIndex(c.get(), 0, "acky"_4cc, index);
    EXPECT_EQ(atom, lvp::HostFindChildAtomByID(c.get(), 0, "acky"_4cc, index));
    EXPECT_EQ(DataOf(c.get(), atom), values[index - 1]);
  }
  // Indexes run from 1 to 3 here. Zero, one past the end, a negative index and a null container
  // each give 0 and no crash.
  EXPECT_EQ(lvp::HostFindChildAtomByIndex(c.get(), 0, "acky"_4cc, 0), 0);
  EXPECT_EQ(lvp::HostFindChildAtomByIndex(c.get(), 0, "acky"_4cc, 4), 0);
  EXPECT_EQ(lvp::HostFindChildAtomByIndex(c.get(), 0, "acky"_4cc, -1), 0);
  EXPECT_EQ(lvp::HostFindChildAtomByIndex(nullptr, 0, "acky"_4cc, 1), 0);
}

TEST(AtomContainerTest, CopyingStopsAtTheCapacity) {
  Container c = New();
  lv::Atom atom = 0;
  ASSERT_EQ(lvp::HostInsertChildAtom(c.get(), 0, "acky"_4cc, 1, 10, "0123456789", &atom), 0);
  // Ten bytes into a capacity of 4 is a success that copies "0123" and reports 4, so a caller
  // cannot tell from the result code that data was cut off.
  EXPECT_EQ(DataOf(c.get(), atom, 4), "0123");
  EXPECT_EQ(DataOf(c.get(), atom, 64), "0123456789");
  EXPECT_EQ(DataOf(c.get(), atom, 0), "");
  char buffer[4];
  // The count pointer is optional, but the buffer is not, as the null buffer two checks further on
  // shows.
  EXPECT_EQ(lvp::HostCopyAtomData(c.get(), atom, 4, buffer, nullptr), 0);
  EXPECT_EQ(lvp::HostCopyAtomData(c.get(), atom, -1, buffer, nullptr), lv::kParamErr);
  EXPECT_EQ(lvp::HostCopyAtomData(c.get(), atom, 4, nullptr, nullptr), lv::kParamErr);
  EXPECT_EQ(lvp::HostCopyAtomData(c.get(), atom + 1, 4, buffer, nullptr), lv::kParamErr);
  // Atom 0 serves as the parent for insertions at the root, yet it has no data to copy.
  EXPECT_EQ(lvp::HostCopyAtomData(c.get(), 0, 4, buffer, nullptr), lv::kParamErr);
}

TEST(AtomContainerTest, BadInsertionsAreRefused) {
  Container c = New();
  // This atom is what makes the first case a duplicate; it is also the only 'acky' that may remain
  // at the end.
  ASSERT_EQ(lvp::HostInsertChildAtom(c.get(), 0, "acky"_4cc, 1, 1, "a", nullptr), 0);
  // The last three cases use the free ID 2, so a duplicate cannot be the reason they are refused.
  struct {
    const char* name;
    lv::AtomContainer container;
    lv::Atom parent;
    lv::AtomID id;
    int32_t size;
    const void* data;
    lv::OSErr expected;
  } const cases[] = {
      {"same type and ID", c.get(), 0, 1, 1, "b", lv::kDuplicateAtomErr},
      {"no such parent", c.get(), 7, 1, 1, "b", lv::kParamErr},
      {"negative parent", c.get(), -1, 1, 1, "b", lv::kParamErr},
      {"negative size", c.get(), 0, 2, -1, "b", lv::kParamErr},
      {"no data", c.get(), 0, 2, 1, nullptr, lv::kParamErr},
      {"no container", nullptr, 0, 2, 1, "b", lv::kParamErr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The 99 is there to be overwritten: a refused insertion has to set the atom to 0, so a caller
    // that ignores the error does not go on with a stale value.
    lv::Atom atom = 99;
    EXPECT_EQ(
        lvp::HostInsertChildAtom(k.container, k.parent, "acky"_4cc, k.id, k.size, k.data, &atom),
        k.expected);
    EXPECT_EQ(atom, 0);
  }
  // No refused case may leave an atom behind, so the type still has one child and index 2 finds
  // nothing.
  EXPECT_EQ(lvp::HostFindChildAtomByIndex(c.get(), 0, "acky"_4cc, 2), 0);
  EXPECT_EQ(lvp::HostNewAtomContainer(nullptr), lv::kParamErr);
  // Disposing of null has no result to check; the test passes if the call returns.
  lvp::HostDisposeAtomContainer(nullptr);
}

}  // namespace
