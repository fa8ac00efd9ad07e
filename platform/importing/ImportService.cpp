#include "platform/importing/ImportService.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <thread>

#include "host/ComponentCall.h"
#include "host/HostErrors.h"
#include "host/ImportFlags.h"
#include "platform/PlatformOps.h"
#include "platform/components/ComponentManager.h"
#include "platform/data/SimulatedDownload.h"
#include "platform/movie/Movie.h"
#include "platform/notices/Notices.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

constexpr lv::FourCC kMovieImportType = "eat "_4cc;
constexpr int16_t kCanDoSelect = -3;
constexpr int16_t kImportFromFileSelect = 2;
constexpr int16_t kIdleSelect = 23;
constexpr int16_t kValidateDataRefSelect = 24;
constexpr int16_t kGetLoadStateSelect = 25;
using lv::kImportComplete;
using lv::kImportIncomplete;

// An open instance of a component, closed when it goes.
class Instance {
 public:
  explicit Instance(lv::Component component) { error_ = HostOpenComponent(component, &ci_); }
  ~Instance() {
    if (ci_) HostCloseComponent(ci_);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  lv::OSErr Error() const { return error_; }
  template <class... A>
  lv::ComponentResult Call(int16_t selector, A... args) {
    lv::ComponentParameters p = lv::MakeParameters(selector, args...);
    return CallComponent(ci_, &p);
  }

 private:
  lv::ComponentInstance ci_ = nullptr;
  lv::OSErr error_ = 0;
};

std::vector<lv::Component> MovieImporters() {
  std::vector<lv::Component> importers;
  for (lv::Component c : RegisteredComponents())
    if (c->description.componentType == kMovieImportType && c->entry) importers.push_back(c);
  return importers;
}

std::string Lowercase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

lv::Component ByExtension(const std::string& path) {
  std::string ext = Lowercase(std::filesystem::path(path).extension().string());
  if (ext.size() < 2) return nullptr;
  ext.erase(0, 1);
  for (lv::Component c : MovieImporters()) {
    const std::vector<MimeEntry>* mime = MimeResource(c->mimeResource);
    if (!mime) continue;
    for (const MimeEntry& entry : *mime)
      for (const std::string& e : entry.extensions)
        if (Lowercase(e) == ext) return c;
  }
  return nullptr;
}

// The first importer, in registration order, whose validation accepts the data; each
// component is asked once, whatever the number of subtypes it is registered under.
lv::Component ByContent(const std::string& path, lv::OSErr& error) {
  lv::FileSpec file{path.c_str()};
  lv::Handle alias = nullptr;
  if ((error = HostMakeFileAlias(&file, &alias)) != 0) return nullptr;
  lv::Component found = nullptr;
  std::vector<lv::ComponentDispatchEntry> asked;
  for (lv::Component c : MovieImporters()) {
    if (std::find(asked.begin(), asked.end(), c->entry) != asked.end()) continue;
    asked.push_back(c->entry);
    Instance importer(c);
    if (importer.Error()) continue;
    uint8_t valid = 0;
    if (importer.Call(kValidateDataRefSelect, alias, "alis"_4cc, &valid) == 0 && valid) {
      found = c;
      break;
    }
  }
  HostReleaseHandle(alias);
  if (!found) error = lv::kBadComponentType;  // no importer for the data
  return found;
}

// The file's arrival as a data handler of the service's own sees it. Opened before the
// importer's, it is never behind what the importer can read.
class ArrivalWatch {
 public:
  explicit ArrivalWatch(const std::string& path) {
    lv::FileSpec file{path.c_str()};
    lv::Handle alias = nullptr;
    if (HostMakeFileAlias(&file, &alias) != 0) return;
    HostOpenDataHandler(alias, "alis"_4cc, nullptr, 0, nullptr, 1, &handler_);
    HostReleaseHandle(alias);
  }
  ~ArrivalWatch() {
    if (handler_) HostCloseComponent(handler_);
  }
  ArrivalWatch(const ArrivalWatch&) = delete;
  ArrivalWatch& operator=(const ArrivalWatch&) = delete;

  // Both sizes stay 0 for a file that cannot be opened.
  void Measure(ImportProgress& progress) const {
    if (!handler_ || HostDataGetFileSize64(handler_, &progress.fileBytes) != 0 ||
        HostDataGetAvailableSize64(handler_, &progress.availableBytes) != 0)
      progress.fileBytes = progress.availableBytes = 0;
  }

 private:
  lv::DataHandler handler_ = nullptr;
};

// Tells the application how far the import has come, also from inside reads that wait for
// data still arriving; does nothing when it did not ask.
class ProgressReport {
 public:
  explicit ProgressReport(const ImportRequest& request) : tell_(request.progress) {
    if (!tell_) return;
    watch_.emplace(request.path);
    previousObserver_ = SetDownloadWaitObserver([this] { Tell(loadState_, false); });
  }
  ~ProgressReport() {
    if (tell_) SetDownloadWaitObserver(std::move(previousObserver_));
  }
  ProgressReport(const ProgressReport&) = delete;
  ProgressReport& operator=(const ProgressReport&) = delete;

  void Tell(int32_t loadState, bool complete) {
    if (!tell_) return;
    loadState_ = loadState;
    ImportProgress progress;
    watch_->Measure(progress);
    progress.loadState = loadState;
    progress.complete = complete;
    tell_(progress);
  }

 private:
  const std::function<void(const ImportProgress&)>& tell_;
  std::optional<ArrivalWatch> watch_;
  std::function<void()> previousObserver_;
  int32_t loadState_ = 0;
};

// 0 from an importer that has no load state to tell.
int32_t LoadState(Instance& importer) {
  int32_t state = 0;
  return importer.Call(kGetLoadStateSelect, &state) == 0 ? state : 0;
}

bool Pending(const ImportOutcome& outcome) {
  return outcome.result == 0 && (outcome.resultFlags & kImportIncomplete);
}

void IdleUntilComplete(Instance& importer, int32_t inFlags, ImportOutcome& outcome,
                       ProgressReport& report) {
  if (outcome.result == 0) outcome.loadState = LoadState(importer);
  report.Tell(outcome.loadState, !Pending(outcome));
  while (Pending(outcome)) {
    int32_t idleFlags = 0;
    outcome.result = importer.Call(kIdleSelect, inFlags, &idleFlags);
    ++outcome.idleCalls;
    outcome.loadState = LoadState(importer);
    if ((idleFlags & kImportComplete) || outcome.loadState >= kLoadStateComplete)
      outcome.resultFlags &= ~kImportIncomplete;
    report.Tell(outcome.loadState, !Pending(outcome));
    if (Pending(outcome))
      std::this_thread::sleep_for(std::chrono::duration<int, std::ratio<1, 60>>(1));
  }
}

}  // namespace

void MovieDeleter::operator()(lv::MovieRecord* movie) const {
  DisposeMovie(movie);
}

std::vector<int16_t> ComponentSupportedSelectors(lv::Component component) {
  std::vector<int16_t> selectors;
  Instance instance(component);
  if (instance.Error()) return selectors;
  for (int32_t s = INT16_MIN; s <= INT16_MAX; ++s)
    if (instance.Call(kCanDoSelect, int16_t(s)) == 1) selectors.push_back(int16_t(s));
  return selectors;
}

lv::Component ChooseImporter(const std::string& path, std::optional<lv::FourCC> subtype,
                             lv::OSErr* error) {
  lv::OSErr why = 0;
  lv::Component chosen = nullptr;
  if (subtype) {
    lv::ComponentDescription want{kMovieImportType, *subtype, 0, 0, 0};
    chosen = HostFindComponent(nullptr, &want);
    if (!chosen) why = lv::kBadComponentType;  // no importer of that subtype
  } else {
    chosen = ByExtension(path);
    if (!chosen) chosen = ByContent(path, why);
  }
  if (error) *error = why;
  return chosen;
}

ImportOutcome ImportFile(const ImportRequest& request) {
  ImportOutcome outcome;
  ClearNotices();
  // Before the importer is chosen: validation reads the data too.
  ProgressReport report(request);
  lv::OSErr chooseError = 0;
  outcome.component = ChooseImporter(request.path, request.importerSubtype, &chooseError);
  if (!outcome.component) {
    outcome.result = chooseError;
    return outcome;
  }
  Instance importer(outcome.component);
  if ((outcome.result = importer.Error())) return outcome;
  lv::Movie movie = request.intoMovie;
  if (!movie) {
    outcome.movie.reset(NewMovie());
    movie = outcome.movie.get();
  }
  lv::FileSpec file{request.path.c_str()};
  lv::TimeValue added = 0;
  int32_t inFlags = request.inFlags | (request.givesIdleTime ? lv::kImportGivesIdleTime : 0);
  outcome.result =
      importer.Call(kImportFromFileSelect, &file, movie, request.targetTrack, &outcome.usedTrack,
                    request.atTime, &added, inFlags, &outcome.resultFlags);
  IdleUntilComplete(importer, inFlags, outcome, report);
  outcome.notices = TakeNotices();
  return outcome;
}

}  // namespace lvp
