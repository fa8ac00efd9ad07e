// Movie actions: containers of 'actn' atoms, each with the code of its action in a 'wich' atom.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/movie/Movie.h"

namespace {

using namespace lv::fourcc_literals;

using Build = std::function<void(lv::AtomContainer)>;

// Builds atom containers by hand, sends each to a movie and checks the returned code, the last
// movie error and the movie's count per action code. Action adds an 'actn' atom at the top level
// and returns it, and Which puts the code's bytes into a child of that atom. Calling Action
// without Which therefore gives an action that has no code.
lv::Atom Action(lv::AtomContainer container, lv::AtomID id) {
  lv::Atom action = 0;
  EXPECT_EQ(
      lvp::HostInsertChildAtom(container, lv::kContainerAtom, "actn"_4cc, id, 0, nullptr, &action),
      0);
  return action;
}

// Takes the code as raw bytes so that a case can also give it the wrong length.
void Which(lv::AtomContainer container, lv::Atom action, std::vector<uint8_t> code) {
  EXPECT_EQ(lvp::HostInsertChildAtom(container, action, "wich"_4cc, 1, int32_t(code.size()),
                                     code.data(), nullptr),
            0);
}

TEST(MovieAction, CountsTheActionsOfWellFormedContainers) {
  // Codes are four bytes, highest first: 0, 0, 4, 0x0D is 4 * 256 + 13 = 1037, and 0, 1, 0, 0 is
  // 65536. Two bytes are refused even though they would spell the same number. In the last case
  // the good first action is not counted either, so a container has to be checked as a whole
  // before its actions are recorded.
  const struct {
    std::string name;
    Build build;
    lv::OSErr error;
    std::map<int32_t, uint32_t> actions;
  } cases[] = {
      {"MovieChanged",
       [](lv::AtomContainer c) {
         Which(c, Action(c, 1), {0, 0, 4, 0x0D});
       },
       0,
       {{1037, 1}}},
      {"TwoActions",
       [](lv::AtomContainer c) {
         Which(c, Action(c, 1), {0, 0, 4, 0x0D});
         Which(c, Action(c, 2), {0, 1, 0, 0});
       },
       0,
       {{1037, 1}, {65536, 1}}},
      {"Empty", [](lv::AtomContainer) {}, lv::kParamErr, {}},
      {"NoCode", [](lv::AtomContainer c) { Action(c, 1); }, lv::kParamErr, {}},
      {"ShortCode",
       [](lv::AtomContainer c) {
         Which(c, Action(c, 1), {4, 0x0D});
       },
       lv::kParamErr,
       {}},
      {"OneBadOfTwo",
       [](lv::AtomContainer c) {
         Which(c, Action(c, 1), {0, 0, 4, 0x0D});
         Action(c, 2);
       },
       lv::kParamErr,
       {}},
  };
  for (const auto& c : cases) {
    // A new movie for each case keeps the counts from adding up across cases.
    lvp::MovieOwner movie = lvp::MakeMovie();
    lv::AtomContainer container = nullptr;
    ASSERT_EQ(lvp::HostNewAtomContainer(&container), 0);
    c.build(container);
    EXPECT_EQ(lvp::HostSendMovieAction(movie.get(), 0, container), c.error) << c.name;
    EXPECT_EQ(lvp::HostLastMovieError(), c.error) << c.name;
    EXPECT_EQ(movie->Actions(), c.actions) << c.name;
    // Sending does not take the container over, so the test disposes of it after success and
    // failure alike.
    lvp::HostDisposeAtomContainer(container);
  }
}

TEST(MovieAction, NeedsAMovieAndAContainer) {
  lv::AtomContainer container = nullptr;
  ASSERT_EQ(lvp::HostNewAtomContainer(&container), 0);
  // A well-formed action, so that the null movie is the only reason left for the call to fail.
  Which(container, Action(container, 1), {0, 0, 4, 0x0D});
  EXPECT_EQ(lvp::HostSendMovieAction(nullptr, 0, container), lv::kParamErr);
  lvp::MovieOwner movie = lvp::MakeMovie();
  EXPECT_EQ(lvp::HostSendMovieAction(movie.get(), 0, nullptr), lv::kParamErr);
  EXPECT_TRUE(movie->Actions().empty());
  lvp::HostDisposeAtomContainer(container);
}

}  // namespace
