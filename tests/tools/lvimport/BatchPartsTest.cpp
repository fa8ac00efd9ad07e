// The parts of a batch: which inputs the arguments name, and the summary line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TempDir.h"
#include "tools/lvimport/Batch.h"
#include "tools/lvimport/Inputs.h"

namespace {

using lvimport::ExpandInputs;
using lvimport::Input;

// Calls the batch functions directly, without starting the program: SummaryLine turns a tally into
// text, and ExpandInputs turns arguments into a list of inputs plus a list of problems. The folder
// tests share a small tree built before each test, and Names reduces the resulting inputs to their
// names so that order and content are compared in one step. The last argument of ExpandInputs is
// the descriptor to read for "-"; the tests that name no "-" pass -1.
std::vector<std::string> Names(const std::vector<Input>& inputs) {
  std::vector<std::string> names;
  for (const Input& input : inputs) names.push_back(input.name);
  return names;
}

TEST(BatchSummary, CountsTheFailuresByNameTheMostFrequentFirst) {
  struct Case {
    lvimport::BatchTally tally;
    const char* line;
  };
  // A tally holds the number of files, the number imported and the failures by name. In the third
  // case 58 - 49 leaves 9 failures, 7 and 2, and the larger count moves to the front. In the last
  // case both counts are 2, so the names decide the order.
  const Case cases[] = {
      {{2, 2, {}}, "2 files: 2 imported, 0 failed"},
      {{1, 0, {{"fnfErr", 1}}}, "1 file: 0 imported, 1 failed (1 fnfErr)"},
      {{58, 49, {{"noMovieFound", 2}, {"eofErr", 7}}},
       "58 files: 49 imported, 9 failed (7 eofErr, 2 noMovieFound)"},
      {{6, 2, {{"b", 2}, {"a", 2}}}, "6 files: 2 imported, 4 failed (2 a, 2 b)"},
  };
  for (const Case& c : cases) EXPECT_EQ(lvimport::SummaryLine(c.tally), c.line);
}

class BatchInputs : public testing::Test {
 protected:
  // Creating b/deeper also creates b, and both must exist before files are written into them. The
  // content "x" is no valid media, which does not matter because these tests list files and import
  // none.
  void SetUp() override {
    std::filesystem::create_directories(folder_.File("b/deeper"));
    for (const char* name : {"z.3gp", "a.amr", "b/m.xml", "b/deeper/x.3gp", "B.3gp"})
      folder_.WriteText(name, "x");
  }
  lvtest::TempDir folder_;
};

TEST_F(BatchInputs, AFolderGivesItsFilesSortedByPath) {
  // Without recursion the files under b are left out. Upper case sorts before lower case, so B.3gp
  // comes ahead of a.amr.
  lvimport::InputList flat = ExpandInputs({folder_.Path()}, false, -1);
  EXPECT_EQ(Names(flat.inputs),
            (std::vector<std::string>{folder_.File("B.3gp"), folder_.File("a.amr"),
                                      folder_.File("z.3gp")}));
  EXPECT_TRUE(flat.problems.empty());

  // Whole paths are compared, so b/deeper/x.3gp precedes b/m.xml: a subfolder's files are sorted
  // in among the files beside it.
  lvimport::InputList deep = ExpandInputs({folder_.Path()}, true, -1);
  EXPECT_EQ(Names(deep.inputs),
            (std::vector<std::string>{folder_.File("B.3gp"), folder_.File("a.amr"),
                                      folder_.File("b/deeper/x.3gp"), folder_.File("b/m.xml"),
                                      folder_.File("z.3gp")}));
}

// Files and folders keep the order of the arguments; a path that is no folder stays a file,
// to fail at its import if it does not exist.
TEST_F(BatchInputs, ArgumentsKeepTheirOrder) {
  lvimport::InputList list =
      ExpandInputs({folder_.File("z.3gp"), folder_.File("b"), "absent.3gp"}, false, -1);
  EXPECT_EQ(Names(list.inputs), (std::vector<std::string>{folder_.File("z.3gp"),
                                                          folder_.File("b/m.xml"), "absent.3gp"}));
  // An input that is a path carries no bytes at this stage; only standard input is read during the
  // expansion.
  for (const Input& input : list.inputs) EXPECT_FALSE(input.bytes);
}

TEST_F(BatchInputs, StandardInputIsReadOnce) {
  // The five bytes fit in the pipe's buffer, so the write returns without a reader. The write end
  // must be closed before ExpandInputs runs, or its read would wait for more data and never see
  // the end.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "piped", 5), 5);
  ::close(ends[1]);
  lvimport::InputList list = ExpandInputs({"-", folder_.File("a.amr"), "-"}, false, ends[0]);
  ::close(ends[0]);
  ASSERT_EQ(Names(list.inputs), (std::vector<std::string>{"-", folder_.File("a.amr")}));
  ASSERT_TRUE(list.inputs[0].bytes);
  EXPECT_EQ(std::string(list.inputs[0].bytes->begin(), list.inputs[0].bytes->end()), "piped");
  EXPECT_EQ(list.problems, std::vector<std::string>{"-: standard input can be read only once"});

  // Descriptor -1 cannot be read, so "-" yields a problem and no input. Only the start of the
  // message is compared, since the rest gives the reason.
  lvimport::InputList unreadable = ExpandInputs({"-"}, false, -1);
  EXPECT_TRUE(unreadable.inputs.empty());
  ASSERT_EQ(unreadable.problems.size(), 1u);
  EXPECT_EQ(unreadable.problems[0].rfind("-: standard input cannot be read: ", 0), 0u);
}

}  // namespace
