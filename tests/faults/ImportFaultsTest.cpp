// Every import path with the host failing one data handler read, or one allocation, or the
// plug-in failing one allocation of its own, at a time: the import gives a named error (-108 for
// the plug-in's own allocation; the AMR importer then leaves no track) or the very movie of a
// clean import, keeps no file open and leaks nothing, and the same instance then imports the
// file cleanly again.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "fragments/FragmentState.h"
#include "host/HostErrors.h"
#include "import3gpp/Eat3GPPInstance.h"
#include "platform/components/ComponentManager.h"
#include "platform/data/SimulatedDownload.h"
#include "platform/faults/FaultSwitch.h"
#include "platform/movie/Movie.h"
#include "platform/notices/Notices.h"
#include "tests/import3gpp/ImportFixtures.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/FakeDownloadClock.h"
#include "tests/support/FileContents.h"
#include "tests/support/OwnedHandle.h"
#include "tools/lvimport/ErrorNames.h"
#include "tools/lvimport/MovieWalk.h"
#include "tools/lvimport/Printer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace lv::fourcc_literals;
using lvp::Fault;

constexpr int16_t kImportFromHandle = 1;
constexpr int16_t kImportFromFile = 2;
constexpr int16_t kImportFromDataRef = 16;
constexpr int16_t kIdle = 23;
constexpr int32_t kGivesIdleTime = 0x10;
constexpr int32_t kImportIncomplete = 0x20;
constexpr int32_t kImportComplete = 0x40;
constexpr int kMostIdleCalls = 1000;
// An arriving file comes in over this many ticks, one tick passing per idle call.
constexpr int64_t kArrivalTicks = 8;
constexpr int64_t kTicksPerSecond = 60;
// Occasions up to this many are each failed in turn; of more, a spread of this many.
constexpr int64_t kMostFaultRuns = 1000;

enum class Via { kFile, kHandle, kDataRef };

struct ImportPath {
  const char* name;
  lv::FourCC importer;
  const char* file;  // in the source tree
  Via via;
  bool arrives;             // a simulated download, the rest of the import in idle calls
  bool errorLeavesNoTrack;  // the importer's rule for a failed import
  bool readsData;           // through a data handler
};

const ImportPath kPaths[] = {
    {"AmrByFile", "amr "_4cc, "tests/data/amr/nb_475_2s.amr", Via::kFile, false, true, true},
    {"AmrByHandle", "amr "_4cc, "tests/data/amr/nb_475_2s.amr", Via::kHandle, false, true, true},
    {"AmrByDataRef", "amr "_4cc, "tests/data/amr/nb_475_2s.amr", Via::kDataRef, false, true, true},
    {"ThreeGppByFile", "3gpp"_4cc, "tests/data/3gpp/h263_amr.3gp", Via::kFile, false, false, true},
    {"UserDataByDataRef", "3gpp"_4cc, "tests/data/3gpp/user_data.3gp", Via::kDataRef, false, false,
     true},
    {"FragmentsArriving", "3gpp"_4cc, "tests/data/fragmented/av_short_fragments.3gp", Via::kFile,
     true, false, true},
    {"TelopsByDataRef", "3gpp"_4cc, "tests/data/3gpp/telops_amc.3gp", Via::kDataRef, false, false,
     true},
    {"TeXmlByFile", "TXL "_4cc, "samples/captions.xml", Via::kFile, false, false, true},
    // The handle holds the document itself: nothing is read.
    {"TeXmlByHandle", "TXL "_4cc, "samples/captions.xml", Via::kHandle, false, false, false},
};

struct FaultCase {
  ImportPath path;
  Fault fault;
};

std::vector<FaultCase> FaultCases() {
  std::vector<FaultCase> cases;
  for (const ImportPath& path : kPaths) {
    if (path.readsData) cases.push_back({path, Fault::kDataRead});
    cases.push_back({path, Fault::kAllocation});
    // The AMR importer keeps all it makes in host memory: its code allocates nothing itself.
    if (path.importer != "amr "_4cc) cases.push_back({path, Fault::kLibraryAllocation});
  }
  return cases;
}

const char* NameOf(Fault fault) {
  constexpr const char* kNames[] = {"DataRead", "Allocation", "LibraryAllocation"};
  return kNames[int(fault)];
}

std::string NameOf(const FaultCase& c) {
  return std::string(c.path.name) + "_" + NameOf(c.fault);
}

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << NameOf(c);
}

// Descriptors open in the process: a data handler that is not closed keeps its file open.
int OpenDescriptors() {
  std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir("/proc/self/fd"), closedir);
  int count = 0;
  while (folder && readdir(folder.get())) ++count;
  return count;
}

// The movie as the command line prints it as JSON with every sample.
std::string Printed(const lvp::ImportOutcome& outcome) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  if (!out) return {};
  {
    std::unique_ptr<lvimport::Printer> printer = lvimport::MakeJsonPrinter(out);
    lvimport::WalkImport("import", outcome, lvimport::WalkOptions{.listSamples = true}, *printer);
  }
  std::fclose(out);
  std::string printed(text, size);
  std::free(text);
  return printed;
}

// Where two printed movies part, with some text before it, for a message.
std::string Difference(const std::string& got, const std::string& want) {
  constexpr size_t kContext = 120;
  auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  size_t at = size_t(g - got.begin());
  size_t from = at > kContext ? at - kContext : 0;
  return "at " + std::to_string(at) + ":\n got  ..." + got.substr(from, 2 * kContext) +
         "\n want ..." + want.substr(from, 2 * kContext);
}

// The host's simulated download while it lives, timed by a clock of the test.
class Arrival {
 public:
  explicit Arrival(int64_t bytesPerSecond) {
    lvp::SetDownloadClock(&clock_);
    EXPECT_EQ(lvp::SetSimulatedDownloadRate(bytesPerSecond), 0);
  }
  ~Arrival() {
    lvp::SetSimulatedDownloadRate(0);
    lvp::SetDownloadClock(nullptr);
  }
  Arrival(const Arrival&) = delete;
  Arrival& operator=(const Arrival&) = delete;

  void Restart() { clock_.now = kStart; }
  void Tick() { ++clock_.now; }

 private:
  static constexpr uint32_t kStart = 1000;
  lvtest::FakeDownloadClock clock_{kStart};
};

class ArmedFault {
 public:
  ArmedFault(Fault fault, int64_t nth) : fault_(fault) { lvp::ArmFault(fault, nth); }
  ~ArmedFault() { lvp::DisarmFault(fault_); }
  ArmedFault(const ArmedFault&) = delete;
  ArmedFault& operator=(const ArmedFault&) = delete;

 private:
  Fault fault_;
};

struct FaultAt {
  Fault fault;
  int64_t nth;  // 0 only counts
};

// One instance of the path's importer and the data it imports, each import into a new movie.
class PathImporter {
 public:
  explicit PathImporter(const ImportPath& path)
      : path_(path),
        file_(std::filesystem::path(LV_SOURCE_DIR) / path.file),
        bytes_(lvtest::FileBytes(file_)),
        instance_(lvtest::FindImporter(path.importer)),
        handle_(lvtest::HandleOf(bytes_)),
        dataRef_(bytes_) {
    if (path.arrives)
      arrival_.emplace(
          std::max<int64_t>(1, int64_t(bytes_.size()) * kTicksPerSecond / kArrivalTicks));
  }

  bool Usable() const { return !bytes_.empty() && instance_.OpenError() == 0; }

  // The fault is armed for the import call and its idle calls only.
  lvp::ImportOutcome Import(const FaultAt& at) {
    lvp::ImportOutcome out;
    out.movie.reset(lvp::NewMovie());
    if (arrival_) arrival_->Restart();
    {
      ArmedFault armed(at.fault, at.nth);
      out.result = Start(out);
      while (out.result == 0 && (out.resultFlags & kImportIncomplete) &&
             out.idleCalls < kMostIdleCalls)
        IdleOnce(out);
      occasions_ = lvp::FaultOccasions(at.fault);
    }
    EXPECT_FALSE(out.result == 0 && (out.resultFlags & kImportIncomplete))
        << "the import still has work pending after " << out.idleCalls << " idle calls";
    lvp::ClearNotices();
    return out;
  }

  // Of the last import.
  int64_t Occasions() const { return occasions_; }

 private:
  lv::ComponentResult Start(lvp::ImportOutcome& out) const {
    int32_t inFlags = path_.arrives ? kGivesIdleTime : 0;
    lv::Movie movie = out.movie.get();
    auto rest =
        std::make_tuple(movie, static_cast<lv::Track>(nullptr), &out.usedTrack, lv::TimeValue(0),
                        static_cast<lv::TimeValue*>(nullptr), inFlags, &out.resultFlags);
    auto call = [&](int16_t selector, auto... first) {
      return std::apply([&](auto... r) { return instance_.Call(selector, first..., r...); }, rest);
    };
    std::string path = file_.string();
    lv::FileSpec spec{path.c_str()};
    switch (path_.via) {
      case Via::kFile:
        return call(kImportFromFile, static_cast<const lv::FileSpec*>(&spec));
      case Via::kHandle:
        return call(kImportFromHandle, handle_.get());
      case Via::kDataRef:
        return call(kImportFromDataRef, dataRef_.get(), "hndl"_4cc);
    }
    return lv::kParamErr;
  }

  // The driver walks the file at most once in some ticks of the host's clock: this call is let
  // through at once.
  void IdleOnce(lvp::ImportOutcome& out) {
    arrival_->Tick();
    auto* storage = static_cast<lv::Eat3GPPInstance*>(instance_.get()->storage);
    if (storage && storage->fragmentState) storage->fragmentState->nextIdleTick = INT32_MIN;
    int32_t idleFlags = 0;
    out.result = instance_.Call(kIdle, kGivesIdleTime, &idleFlags);
    ++out.idleCalls;
    if (idleFlags & kImportComplete) out.resultFlags &= ~kImportIncomplete;
  }

  const ImportPath& path_;
  std::filesystem::path file_;
  std::vector<uint8_t> bytes_;
  lvtest::Instance instance_;
  lvtest::OwnedHandle handle_;
  lvtest::HandleDataRef dataRef_;
  std::optional<Arrival> arrival_;
  int64_t occasions_ = 0;
};

// Each occasion of a few, or a spread over many that keeps the first and the last.
std::vector<int64_t> OccasionsToFail(int64_t occasions) {
  std::vector<int64_t> chosen;
  int64_t runs = std::min(occasions, kMostFaultRuns);
  for (int64_t i = 0; i < runs; ++i)
    chosen.push_back(runs == 1 ? occasions : 1 + i * (occasions - 1) / (runs - 1));
  return chosen;
}

bool LeaksFound() {
#if defined(__SANITIZE_ADDRESS__)
  return __lsan_do_recoverable_leak_check() != 0;
#else
  return false;
#endif
}

class ImportFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(ImportFaults, FailEachOccasionByNameAndImportCleanlyAfterwards) {
  const auto& [path, fault] = GetParam();
  PathImporter importer(path);
  ASSERT_TRUE(importer.Usable()) << path.file;
  lvp::ImportOutcome clean = importer.Import({fault, 0});
  ASSERT_EQ(clean.result, 0);
  int64_t occasions = importer.Occasions();
  ASSERT_GT(occasions, 0) << "the import met no occasion of the fault";
  const std::string want = Printed(clean);
  const int descriptors = OpenDescriptors();

  for (int64_t nth : OccasionsToFail(occasions)) {
    SCOPED_TRACE(std::string(NameOf(fault)) + " " + std::to_string(nth) + " of " +
                 std::to_string(occasions));
    lvp::ImportOutcome failed = importer.Import({fault, nth});
    EXPECT_GE(importer.Occasions(), nth) << "the same import met fewer occasions";
    if (failed.result == 0) {
      std::string got = Printed(failed);
      EXPECT_TRUE(got == want) << "a failure was passed over and the movie differs "
                               << Difference(got, want);
    } else {
      EXPECT_NE(lvimport::DescribeResult(failed.result).name, "unknownErr")
          << "result " << failed.result << " is no code of the system";
      if (fault == Fault::kLibraryAllocation) {
        EXPECT_EQ(failed.result, lv::kMemFullErr);
      }
      // What a failed import left in the movie can still be walked whole.
      (void)Printed(failed);
      if (path.errorLeavesNoTrack) {
        EXPECT_EQ(failed.movie->TrackCount(), 0u);
        EXPECT_EQ(failed.usedTrack, nullptr);
        EXPECT_EQ(failed.resultFlags, 0);
      }
    }
    lvp::ImportOutcome again = importer.Import({fault, 0});  // counted, nothing fails
    EXPECT_EQ(again.result, 0);
    std::string got = Printed(again);
    EXPECT_TRUE(got == want) << "the instance imports differently after the failure "
                             << Difference(got, want);
    EXPECT_EQ(OpenDescriptors(), descriptors) << "a file was left open";
    if (HasFailure()) break;
  }
  EXPECT_FALSE(LeaksFound());
}

std::string TestName(const testing::TestParamInfo<FaultCase>& info) {
  return NameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(Paths, ImportFaults, testing::ValuesIn(FaultCases()), TestName);

}  // namespace
