// The progress line's text, and how the bar draws itself over and blanks itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/lvimport/ProgressBar.h"

namespace {

// Compares progress text and bar output with expected bytes. A table of byte counts and load
// states goes through ProgressLine and is matched whole. The drawing tests point a bar at a memory
// stream and match all it has written so far, with carriage returns and padding blanks. They build
// their expectation from ProgressLine's own output, so the wording itself rests on the table.
struct LineCase {
  const char* name;
  // A total of 0 reads as an unknown size, "?%" and "of ?". An available count above the total is
  // shown as the total: 2000 of 1000 gives 100%.
  int64_t available, total;
  int32_t loadState;
  const char* line;
};

// The bar has 24 cells and rounds down, so 999 of 1000 fills 23 cells and reads 99%; a full bar
// means all bytes are there.
const LineCase kLines[] = {
    {"a.3gp", 0, 1000, 0, "a.3gp [------------------------]   0%  0 B of 1000 B"},
    {"a.3gp", 500, 1000, 10000, "a.3gp [############------------]  50%  500 B of 1000 B  playable"},
    {"a.3gp", 999, 1000, 10000, "a.3gp [#######################-]  99%  999 B of 1000 B  playable"},
    {"a.3gp", 1000, 1000, 100000,
     "a.3gp [########################] 100%  1000 B of 1000 B  complete"},
    {"a.3gp", 1, 1000, 1, "a.3gp [------------------------]   0%  1 B of 1000 B  loading"},
    {"big.mp4", int64_t(3) << 20, int64_t(3) << 30, 0,
     "big.mp4 [------------------------]   0%  3.0 MiB of 3.0 GiB"},
    {"b.amr", 1536, 2048, 0, "b.amr [##################------]  75%  1.5 KiB of 2.0 KiB"},
    {"unknown.3gp", 0, 0, 0, "unknown.3gp [------------------------]   ?%  0 B of ?"},
    {"more.3gp", 2000, 1000, 0, "more.3gp [########################] 100%  1000 B of 1000 B"},
    {"a_file_name_much_longer_than_the_bar.3gp", 0, 10, 0,
     "...nger_than_the_bar.3gp [------------------------]   0%  0 B of 10 B"},
    // The cut would fall inside the \xC3\xA9: the character goes whole.
    {"a_long_prefix_\xC3\xA9"
     "abcdefghij012345.3gp",
     0, 10, 0, "...abcdefghij012345.3gp [------------------------]   0%  0 B of 10 B"},
};

TEST(ProgressLine, ShowsShareSizesAndLoadState) {
  for (const LineCase& c : kLines) {
    lvp::ImportProgress progress;
    progress.availableBytes = c.available;
    progress.fileBytes = c.total;
    progress.loadState = c.loadState;
    EXPECT_EQ(lvimport::ProgressLine(c.name, progress), c.line) << c.name;
  }
}

// What a bar wrote into a memory stream.
class Drawn {
 public:
  Drawn() : out_(open_memstream(&text_, &size_)) {}
  ~Drawn() {
    // Close before freeing: the stream still uses the buffer until then, and fclose leaves it to
    // the caller.
    if (out_) std::fclose(out_);
    std::free(text_);
  }
  std::FILE* Out() const { return out_; }
  std::string Text() {
    // text_ and size_ are current only after a flush.
    std::fflush(out_);
    return std::string(text_, size_);
  }

 private:
  // Declared before out_, so these initialisers run before open_memstream is given the members'
  // addresses.
  char* text_ = nullptr;
  size_t size_ = 0;
  std::FILE* out_;
};

lvp::ImportProgress Arrived(int64_t available, int64_t total) {
  lvp::ImportProgress progress;
  progress.availableBytes = available;
  progress.fileBytes = total;
  return progress;
}

TEST(ProgressBar, DrawsOverItselfOnlyWhenTheLineChangesAndBlanksItself) {
  Drawn drawn;
  std::string first = lvimport::ProgressLine("f", Arrived(5000, 10000));
  std::string second = lvimport::ProgressLine("f", Arrived(10, 100));
  // The second line must be shorter, or no padding would be tested.
  ASSERT_LT(second.size(), first.size());
  {
    lvimport::ProgressBar bar(drawn.Out(), "f");
    bar.Show(Arrived(5000, 10000));
    bar.Show(Arrived(5000, 10000));
    EXPECT_EQ(drawn.Text(), "\r" + first);
    bar.Show(Arrived(10, 100));
    EXPECT_EQ(drawn.Text(),
              "\r" + first + "\r" + second + std::string(first.size() - second.size(), ' '));
  }
  // Leaving the scope blanks the second line's width; the padding had already cleared the rest.
  EXPECT_EQ(drawn.Text(), "\r" + first + "\r" + second +
                              std::string(first.size() - second.size(), ' ') + "\r" +
                              std::string(second.size(), ' ') + "\r");
}

TEST(ProgressBar, NothingShownNothingErased) {
  Drawn drawn;
  {
    lvimport::ProgressBar bar(drawn.Out(), "f");
    bar.Erase();
  }
  EXPECT_EQ(drawn.Text(), "");
}

}  // namespace
