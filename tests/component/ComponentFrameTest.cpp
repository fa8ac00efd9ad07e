// The three components as the host reaches them: selectors, versions, instances, small handlers.
#include <gtest/gtest.h>

#include <string>

#include "component/Components.h"
#include "host/HostErrors.h"
#include "platform/components/ComponentManager.h"
#include "tests/support/ComponentHarness.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::FindImporter;
using lvtest::Instance;

// Opens the registered components through the host's component manager and calls them by selector
// number, checking the results and the values they store. An Instance opens the component that was
// found by subtype and manufacturer, and its Call packs the arguments after the selector into a
// parameter block, so the casts on literals fix the width of a parameter. The rows of
// ComponentCase run one shared test for the queries that the components answer alike, and the
// later tests cover handlers of a single component. The direct dispatch calls go around the host
// to pass null storage, and they register the plug-in first.
struct ComponentCase {
  const char* name;
  lv::FourCC subtype;
  lv::FourCC manufacturer;
  lv::ComponentResult version;
  int16_t rangeCount;
};

// The last number is the count of the selector table, one past its highest selector: with 32,
// selector 31 may answer and 32 may not.
const ComponentCase kComponents[] = {
    {"Eat3GPP", "3gpp"_4cc, "krvo"_4cc, 0x0004001D, 32},
    {"ImportAMR", "amr "_4cc, "krvo"_4cc, 0x0004001D, 28},
    {"EatTx3g", "TEXT"_4cc, "tx3g"_4cc, 0x00010004, 33},
};

class EveryComponent : public testing::TestWithParam<ComponentCase> {};

TEST_P(EveryComponent, AnswersVersionAndSelectorQueries) {
  const ComponentCase& c = GetParam();
  lv::Component component = FindImporter(c.subtype, c.manufacturer);
  ASSERT_NE(component, nullptr);
  Instance instance(component);
  ASSERT_EQ(instance.OpenError(), 0);

  EXPECT_EQ(instance.Call(-4), c.version);
  // Selector -3 asks whether the selector given as its parameter is implemented. It answers 1 or 0
  // and does not call that selector.
  EXPECT_EQ(instance.Call(-3, int16_t(-4)), 1);
  EXPECT_EQ(instance.Call(-3, int16_t(-5)), 0);
  EXPECT_EQ(instance.Call(-3, int16_t(16)), 1);
  EXPECT_EQ(instance.Call(-3, int16_t(17)), 0);
  // These cover each way to miss: -5, -6 and 17 have no handler, -7 and -32768 lie below the
  // negative rows, rangeCount is the first past the table, and 128 and above belong to another
  // range.
  for (int16_t selector : {int16_t(-5), int16_t(-6), int16_t(-7), int16_t(-32768), int16_t(17),
                           c.rangeCount, int16_t(128), int16_t(200), int16_t(32767)})
    EXPECT_EQ(instance.Call(selector), lv::kBadSelector) << "selector " << selector;
}

// The row's name becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Components, EveryComponent, testing::ValuesIn(kComponents),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Eat3GPP, StoresHostFlagsAtTheLastSelectorOfItsTable) {
  Instance instance(FindImporter("3gpp"_4cc, "krvo"_4cc));
  EXPECT_EQ(instance.Call(31, uint32_t(0x1234)), 0);
  EXPECT_EQ(instance.Call(-3, int16_t(31)), 1);
  EXPECT_EQ(instance.Call(32, uint32_t(0)), lv::kBadSelector);
}

std::string MimeText(const Instance& instance) {
  lv::Handle mime = nullptr;
  // A failed call or a null handle gives an empty string, which makes the searches in the tests
  // below fail instead of reading through null.
  if (instance.Call(18, &mime) != 0 || !mime) return "";
  // The length comes from the handle and not from a terminator. The text is copied before the
  // handle, which the caller owns, is released.
  std::string text(*mime, size_t(lv::HostHandleLength(mime)));
  lv::HostReleaseHandle(mime);
  return text;
}

TEST(Eat3GPP, MimeListFollowsTheBrandOfTheSubtypeItWasOpenedUnder) {
  struct {
    lv::FourCC subtype;
    // The tab belongs to the search text: without it, video/3gpp would also be found in a list
    // that names video/3gpp2.
    const char* mimeType;
  } cases[] = {{"3gpp"_4cc, "video/3gpp\t"},
               {"sdv "_4cc, "video/3gpp\t"},
               {"3gp2"_4cc, "video/3gpp2\t"},
               {"amc "_4cc, "application/x-mpeg\t"}};
  for (const auto& c : cases) {
    Instance instance(FindImporter(c.subtype, "krvo"_4cc));
    EXPECT_NE(MimeText(instance).find(c.mimeType), std::string::npos) << c.mimeType;
  }
  Instance instance(FindImporter("3gpp"_4cc, "krvo"_4cc));
  // The cast gives the null its pointer type, so the block has its full size and the handler
  // itself refuses the missing result pointer.
  EXPECT_EQ(instance.Call(18, static_cast<lv::Handle*>(nullptr)), lv::kParamErr);
}

TEST(Eat3GPP, ValidatesAnyDataReferenceWithoutReadingIt) {
  Instance instance(FindImporter("3gpp"_4cc, "krvo"_4cc));
  uint8_t valid = 0;
  EXPECT_EQ(instance.Call(24, static_cast<lv::Handle>(nullptr), "alis"_4cc, &valid), 0);
  EXPECT_EQ(valid, 129);
  // The result pointer is optional here, unlike in the MIME list call: a null one still answers 0.
  EXPECT_EQ(instance.Call(24, static_cast<lv::Handle>(nullptr), "alis"_4cc,
                          static_cast<uint8_t*>(nullptr)),
            0);
}

// No import is run on the instance, so both answers come from the state that opening leaves
// behind.
TEST(Eat3GPP, IdleAndLoadStateWithoutFragmentsReportAFinishedImport) {
  Instance instance(FindImporter("3gpp"_4cc, "krvo"_4cc));
  int32_t flags = 0, state = 0;
  EXPECT_EQ(instance.Call(23, int32_t(0), &flags), 0);
  EXPECT_EQ(flags, 0x40);
  EXPECT_EQ(instance.Call(25, &state), 0);
  EXPECT_EQ(state, 100000);
}

TEST(EatTx3g, ReportsItsFileAndMediaKindsAndMimeList) {
  Instance instance(FindImporter("TEXT"_4cc, "tx3g"_4cc));
  lv::FourCC kind = 0;
  EXPECT_EQ(instance.Call(15, &kind), 0);
  EXPECT_EQ(kind, "TXL "_4cc);
  // Selector 32 is the last of this component's table of 33, while Eat3GPP, whose table ends one
  // earlier, refuses the same number.
  EXPECT_EQ(instance.Call(32, &kind), 0);
  EXPECT_EQ(kind, "text"_4cc);
  EXPECT_NE(MimeText(instance).find("application/xml"), std::string::npos);
  EXPECT_EQ(instance.Call(18, static_cast<lv::Handle*>(nullptr)), lv::kParamErr);
}

TEST(ImportAMR, MimeListIsTheSpeechList) {
  Instance instance(FindImporter("amr "_4cc, "krvo"_4cc));
  // The search text holds the type, a tab and the extension, so the two must stand side by side in
  // one entry.
  EXPECT_NE(MimeText(instance).find("audio/amr\tamr"), std::string::npos);
}

TEST(Dispatch, CloseWithoutStorageAndDataWindowWithoutStorage) {
  using lv::component::Eat3GPPDispatch;
  using lv::component::EatTx3gDispatch;
  using lv::component::ImportAMRDispatch;
  lvtest::RegisterPlugin();
  // Selector -2 is the close. Without storage there is nothing to release, and the three
  // dispatchers must answer 0.
  lv::ComponentParameters close =
      lv::MakeParameters(-2, static_cast<lv::ComponentInstance>(nullptr));
  EXPECT_EQ(Eat3GPPDispatch(&close, nullptr), 0);
  EXPECT_EQ(ImportAMRDispatch(&close, nullptr), 0);
  EXPECT_EQ(EatTx3gDispatch(&close, nullptr), 0);
  // The data window is kept in the instance storage, so here null storage is an error and not a
  // success.
  lv::ComponentParameters window = lv::MakeParameters(19, uint32_t(100), uint32_t(0));
  EXPECT_EQ(ImportAMRDispatch(&window, nullptr), lv::kParamErr);
}

TEST(StartupHook, RelaysTheHostsQueryToItsRegister) {
  lvtest::RegisterPlugin();  // the host runs the plug-in's hook when it registers it
  EXPECT_EQ(lvp::StartupRegistration(), lv::HostStartupQuery(1));
  // Two registers that were both left at zero would pass the comparison above, so the value must
  // also differ from zero.
  EXPECT_NE(lvp::StartupRegistration(), 0);
}

}  // namespace
