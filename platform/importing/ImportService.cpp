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
#include "platform/importing/BoxFileSniff.h"
#include "platform/memory/Handles.h"
#include "platform/movie/Movie.h"
#include "platform/moviefile/MovieFileComponent.h"
#include "platform/notices/Notices.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

constexpr lv::FourCC kMovieImportType = "eat "_4cc;
constexpr int16_t kCanDoSelect = -3;
constexpr int16_t kImportFromFileSelect = 2;
constexpr int16_t kImportFromDataRefSelect = 16;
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
    MimeList mime = MimeResource(c->mimeResource);
    if (!mime) continue;
    for (const MimeEntry& entry : *mime)
      for (const std::string& e : entry.extensions)
        if (Lowercase(e) == ext) return c;
  }
  return nullptr;
}

// How the importer's validation answers for the data: 0 when they are not its own,
// kValidityAssumed when it takes any data and lets the import find out.
uint8_t Validity(lv::Component c, lv::Handle dataRef, lv::FourCC dataRefType) {
  Instance importer(c);
  if (importer.Error()) return 0;
  uint8_t valid = 0;
  if (importer.Call(kValidateDataRefSelect, dataRef, dataRefType, &valid) != 0) return 0;
  return valid;
}

struct Choice {
  lv::Component component = nullptr;
  lv::OSErr error = 0;
  bool assumed = false;  // the importer's validation took the data without looking
};

// The first importer whose validation says the data are its own: the host's movie-file reader
// asked first, so that the content decides before a name does, then the given one, then the
// others in registration order; else the first that takes any data. Each component is asked
// once, whatever the number of subtypes it is registered under.
Choice ByContent(lv::Handle dataRef, lv::FourCC dataRefType, lv::Component first) {
  Choice choice;
  std::vector<lv::Component> importers = MovieImporters();
  if (first) importers.insert(importers.begin(), first);
  if (lv::Component reader = HostFindComponent(nullptr, &moviefile::kMovieFileReader))
    importers.insert(importers.begin(), reader);
  lv::Component assumed = nullptr;
  std::vector<lv::ComponentDispatchEntry> asked;
  for (lv::Component c : importers) {
    if (std::find(asked.begin(), asked.end(), c->entry) != asked.end()) continue;
    asked.push_back(c->entry);
    uint8_t valid = Validity(c, dataRef, dataRefType);
    if (valid == lv::kValidityAssumed) {
      if (!assumed) assumed = c;
    } else if (valid) {
      choice.component = c;
      break;
    }
  }
  if (!choice.component && assumed) {
    choice.component = assumed;
    choice.assumed = true;
  }
  if (!choice.component) choice.error = lv::kBadComponentType;  // no importer for the data
  return choice;
}

// A file as its data handlers read it, through an alias.
class FileReference {
 public:
  explicit FileReference(const std::string& path) {
    lv::FileSpec file{path.c_str()};
    error_ = HostMakeFileAlias(&file, &alias_);
  }
  ~FileReference() { HostReleaseHandle(alias_); }
  FileReference(const FileReference&) = delete;
  FileReference& operator=(const FileReference&) = delete;

  lv::OSErr Error() const { return error_; }
  lv::Handle Alias() const { return alias_; }

 private:
  lv::Handle alias_ = nullptr;
  lv::OSErr error_ = 0;
};

Choice ByContent(const std::string& path, lv::Component first) {
  FileReference file(path);
  if (file.Error()) return {nullptr, file.Error(), false};
  return ByContent(file.Alias(), "alis"_4cc, first);
}

// A 'hndl' reference to the bytes, and the handle that holds them.
struct MemoryData {
  HandlePtr bytes;
  HandlePtr reference;
};

lv::OSErr HoldInMemory(std::span<const uint8_t> data, MemoryData& held) {
  if (data.size() > size_t(INT32_MAX)) return lv::kMemFullErr;
  held.bytes.reset(NewHandleFromBytes(data.data(), int32_t(data.size())));
  if (!held.bytes) return lv::kMemFullErr;
  lv::Handle bytes = held.bytes.get();
  held.reference.reset(NewHandleFromBytes(&bytes, int32_t(sizeof bytes)));
  return held.reference ? 0 : lv::kMemFullErr;
}

// By subtype when given; else the data decide, the importer of the extension asked first.
Choice Choose(const std::string& path, std::optional<lv::FourCC> subtype) {
  if (!subtype) return ByContent(path, ByExtension(path));
  lv::ComponentDescription want{kMovieImportType, *subtype, 0, 0, 0};
  Choice choice;
  choice.component = HostFindComponent(nullptr, &want);
  if (!choice.component) choice.error = lv::kBadComponentType;  // no importer of that subtype
  return choice;
}

// An import that ran past the end of data which an importer took without looking at them,
// and which do not begin as its kind of file does, read a file that no importer reads.
bool NoImporterReads(const ImportRequest& request, const MemoryData& memory, const Choice& choice,
                     lv::OSErr result) {
  if (!choice.assumed || result != lv::kEofErr) return false;
  if (request.data) return !BeginsAsBoxes(memory.reference.get(), "hndl"_4cc);
  FileReference file(request.path);
  return !file.Error() && !BeginsAsBoxes(file.Alias(), "alis"_4cc);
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

void HandleDeleter::operator()(lv::Handle handle) const {
  DisposeHandle(handle);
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
  Choice choice = Choose(path, subtype);
  if (error) *error = choice.error;
  return choice.component;
}

ImportOutcome ImportFile(const ImportRequest& request) {
  ImportOutcome outcome;
  ClearNotices();
  MemoryData memory;
  if (request.data) {
    outcome.result = request.intoMovie ? lv::kParamErr : HoldInMemory(*request.data, memory);
    if (outcome.result) return outcome;
  }
  // Before the importer is chosen: validation reads the data too.
  ProgressReport report(request);
  Choice choice = request.data && !request.importerSubtype
                      ? ByContent(memory.reference.get(), "hndl"_4cc, nullptr)
                      : Choose(request.path, request.importerSubtype);
  outcome.component = choice.component;
  if (!outcome.component) {
    outcome.result = choice.error;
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
  if (request.data) {
    outcome.result = importer.Call(kImportFromDataRefSelect, memory.reference.get(), "hndl"_4cc,
                                   movie, request.targetTrack, &outcome.usedTrack, request.atTime,
                                   &added, inFlags, &outcome.resultFlags);
    outcome.data = std::move(memory.bytes);
  } else {
    outcome.result =
        importer.Call(kImportFromFileSelect, &file, movie, request.targetTrack, &outcome.usedTrack,
                      request.atTime, &added, inFlags, &outcome.resultFlags);
  }
  IdleUntilComplete(importer, inFlags, outcome, report);
  if (NoImporterReads(request, memory, choice, lv::OSErr(outcome.result)))
    outcome.result = lv::kBadComponentType;
  outcome.notices = TakeNotices();
  return outcome;
}

}  // namespace lvp
