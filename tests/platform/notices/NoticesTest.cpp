// Posting, counting, listing, clearing and taking notices.
#include <gtest/gtest.h>

#include "platform/PlatformOps.h"
#include "platform/notices/ImportMessageList.h"
#include "platform/notices/Notices.h"

namespace {

// The store never looks into an instance: any distinct address names one.
int gFirst, gSecond;
const lv::ComponentInstance kA = reinterpret_cast<lv::ComponentInstance>(&gFirst);
const lv::ComponentInstance kB = reinterpret_cast<lv::ComponentInstance>(&gSecond);

std::vector<int32_t> Codes(const std::vector<lvp::Notice>& notices) {
  std::vector<int32_t> codes;
  for (const lvp::Notice& n : notices) codes.push_back(n.code);
  return codes;
}

class NoticesTest : public ::testing::Test {
 protected:
  // The notices are shared by the whole process, so what one test leaves behind would change the
  // counts of the next.
  void SetUp() override { lvp::ClearNotices(); }
  void TearDown() override { lvp::ClearNotices(); }

  // One of each severity from kA, an error and a warning from kB.
  void PostMixture() {
    // The codes all differ, so the tests can tell from them which notices came back and in what
    // order. A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_EQ(lvp::HostPostImportMessage(kA, 1, -102, "description", "3", "7", "font"), 0);
    ASSERT_EQ(lvp::HostPostWarning(nullptr, kA, -101, nullptr), 0);
    ASSERT_EQ(lvp::HostPostImportMessage(kA, 3, -2101, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(lvp::HostPostImportMessage(kB, 3, -5, "x", nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(lvp::HostPostWarning(nullptr, kB, -1, "no movie"), 0);
  }
};

TEST_F(NoticesTest, CountsBySourceAndSeverity) {
  PostMixture();
  // A null source counts over all sources, so severity 2 gives 2, a warning from each instance.
  // Severities outside 1 to 3 count as 0.
  struct {
    lv::ComponentInstance source;
    int16_t severity;
    int32_t count;
  } const cases[] = {
      {kA, 1, 1},      {kA, 2, 1},      {kA, 3, 1},      {kB, 1, 0},
      {kB, 2, 1},      {kB, 3, 1},      {nullptr, 1, 1}, {nullptr, 2, 2},
      {nullptr, 3, 2}, {nullptr, 0, 0}, {nullptr, 4, 0},
  };
  for (const auto& c : cases) {
    // All cases share one expectation, so the trace names the source and severity that failed.
    SCOPED_TRACE(testing::Message() << (c.source == kA ? "A"
                                        : c.source     ? "B"
                                                       : "all")
                                    << " " << c.severity);
    EXPECT_EQ(lvp::HostCountImportMessages(c.source, c.severity), c.count);
  }
}

TEST_F(NoticesTest, ClearingOneSourceLeavesTheOthers) {
  PostMixture();
  lvp::HostClearImportMessages(kA);
  EXPECT_EQ(lvp::HostCountImportMessages(kA, 3), 0);
  EXPECT_EQ(lvp::HostCountImportMessages(kB, 3), 1);
  // The warning still counted is the one from kB.
  EXPECT_EQ(lvp::HostCountImportMessages(nullptr, 2), 1);
  lvp::HostClearImportMessages(nullptr);
  for (int16_t severity = 1; severity <= 3; ++severity)
    EXPECT_EQ(lvp::HostCountImportMessages(nullptr, severity), 0);
}

TEST_F(NoticesTest, SeverityOutsideOneToThreeIsRefused) {
  EXPECT_EQ(lvp::HostPostImportMessage(kA, 0, -1, "a", nullptr, nullptr, nullptr), -50);
  EXPECT_EQ(lvp::HostPostImportMessage(kA, 4, -1, "a", nullptr, nullptr, nullptr), -50);
  // A refused message isn't kept for the application either.
  EXPECT_TRUE(lvp::TakeNotices().empty());
}

TEST_F(NoticesTest, ListsHoldThePendingMessagesWithTheirTextsInPlace) {
  PostMixture();
  // Posted after the messages of kB, so the list for kA has to pass over those and still keep the
  // order of posting.
  ASSERT_EQ(lvp::HostPostImportMessage(kA, 1, -103, "language", nullptr, "9", nullptr), 0);
  lv::ImportMessageList list = lvp::HostGetImportMessages(kA);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Codes(list->messages), (std::vector<int32_t>{-102, -101, -2101, -103}));
  const auto& m = list->messages;
  EXPECT_EQ(m[0].severity, 1);
  EXPECT_EQ(m[0].texts, (std::vector<std::string>{"description", "3", "7", "font"}));
  EXPECT_EQ(m[1].severity, 2);  // a warning
  EXPECT_TRUE(m[1].texts.empty());
  EXPECT_TRUE(m[2].texts.empty());
  // A null text between others becomes an empty string, so "9" stays the third text; nulls after
  // the last text are dropped.
  EXPECT_EQ(m[3].texts, (std::vector<std::string>{"language", "", "9"}));

  lv::ImportMessageList all = lvp::HostGetImportMessages(nullptr);
  EXPECT_EQ(Codes(all->messages), (std::vector<int32_t>{-102, -101, -2101, -5, -1, -103}));
  // The message given to a warning becomes its only text; a null one, as in kA's warning, leaves
  // none.
  EXPECT_EQ(all->messages[4].texts, (std::vector<std::string>{"no movie"}));

  // Asking again refreshes the same list.
  ASSERT_EQ(lvp::HostPostWarning(nullptr, kA, -6, nullptr), 0);
  EXPECT_EQ(lvp::HostGetImportMessages(kA), list);
  // The pointer from the first call sees the refreshed content: the four messages from before and
  // the new warning. The list for kB is separate and keeps its two.
  EXPECT_EQ(list->messages.size(), 5u);
  EXPECT_EQ(lvp::HostGetImportMessages(kB)->messages.size(), 2u);
}

// The 3GPP importer clears what needs no attention once it succeeds; the application still
// learns of it.
TEST_F(NoticesTest, TakingGivesEveryNoticeAlsoThoseTheImporterCleared) {
  PostMixture();
  // Clearing takes the messages out of the importer's counts and lists but not away from the
  // application: they are still taken below, in their place by order of posting and with their
  // texts.
  lvp::HostClearImportMessages(kA);
  std::vector<lvp::Notice> taken = lvp::TakeNotices();
  EXPECT_EQ(Codes(taken), (std::vector<int32_t>{-102, -101, -2101, -5, -1}));
  EXPECT_EQ(taken[0].texts.size(), 4u);
  // Taking empties the pending messages as well, even those of kB, which were never cleared.
  EXPECT_EQ(lvp::HostCountImportMessages(kB, 3), 0);
  EXPECT_TRUE(lvp::TakeNotices().empty());
}

TEST_F(NoticesTest, ClearingForgetsEverything) {
  PostMixture();
  // Unlike clearing through the host call, this leaves nothing for the application to take.
  lvp::ClearNotices();
  EXPECT_EQ(lvp::HostCountImportMessages(nullptr, 3), 0);
  EXPECT_TRUE(lvp::TakeNotices().empty());
}

}  // namespace
