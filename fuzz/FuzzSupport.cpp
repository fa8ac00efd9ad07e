/*
 * Gives the fuzz targets a host to run in and makes them read back what an import produced. An
 * Importer registers the components itself before it opens one, so a target needs no set-up call.
 * Input travels as a MemoryData, whose reference goes to ImportFromDataRef, and the movie that
 * results goes through UseMovie, which folds its fields and sampled bytes into one number. A
 * broken expectation anywhere ends in Fail, which does not return, so code after a Require may
 * rely on the condition.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

#include "base/ByteCursor.h"
#include "component/ComponentRows.h"
#include "host/ComponentCall.h"
#include "host/HostOperations.h"
#include "host/ImportFlags.h"
#include "platform/components/ComponentManager.h"
#include "platform/notices/Notices.h"

extern "C" {
// Defined in the library under C names, so these declarations need C linkage for the linker to
// match them.
lv::ComponentResult Eat3GPP_ComponentDispatch(lv::ComponentParameters* params, void* storage);
lv::ComponentResult EatTx3gComponentDispatch(lv::ComponentParameters* params, void* storage);
lv::ComponentResult ImportAMRComponentDispatch(lv::ComponentParameters* params, void* storage);
int16_t NINI_Proc();
}

namespace lvfuzz {
namespace {

using namespace lv::fourcc_literals;
using lv::kIdleSelect;
using lv::kImportFromDataRefSelect;

// Long sample tables are read only at their ends and middle, which bounds the time one input can
// take.
constexpr size_t kSamplesAtEachEnd = 32;

// The rows of the plug-in's registration data that the fuzz targets open.
struct ComponentRow {
  const char* name;
  lv::FourCC subtype;
  lv::FourCC manufacturer;
  lv::ComponentDispatchEntry entry;
  int32_t version;
};
// EatTx3g has two rows with the same entry, so that a search by either subtype and manufacturer
// reaches it.
constexpr ComponentRow kComponents[] = {
    {"ImportAMR", "amr "_4cc, "krvo"_4cc, &ImportAMRComponentDispatch, 262173},
    {"EatTx3g", "TXL "_4cc, "krvo"_4cc, &EatTx3gComponentDispatch, 65540},
    {"EatTx3g", "TEXT"_4cc, "tx3g"_4cc, &EatTx3gComponentDispatch, 65540},
    {"Eat3GPP", "3gpp"_4cc, "krvo"_4cc, &Eat3GPP_ComponentDispatch, 262173},
};

}  // namespace

// Aborting makes the fuzzer record the current input as a crash, just as it would a memory error.
void Fail(const char* what, long detail) {
  std::fprintf(stderr, "fuzz target check failed: %s (%ld)\n", what, detail);
  std::fflush(stderr);
  std::abort();
}

void RegisterComponents() {
  static std::once_flag once;
  // Runs for the first caller only; Importer's constructor comes here each time. The start-up hook
  // follows the loop, so it finds all rows registered.
  std::call_once(once, [] {
    for (const ComponentRow& row : kComponents)
      lvp::RegisterPluginComponent(row.name, {"eat "_4cc, row.subtype, row.manufacturer, 0, 0},
                                   row.entry, row.version, 0);
    NINI_Proc();
  });
}

// Failure to find or open the component aborts, so a constructed Importer always holds an open
// instance, and the destructor closes it without a test.
Importer::Importer(lv::FourCC subtype, lv::FourCC manufacturer) {
  RegisterComponents();
  lv::ComponentDescription wanted{"eat "_4cc, subtype, manufacturer, 0, 0};
  lv::Component component = lv::HostFindComponent(nullptr, &wanted);
  Require(component != nullptr, "the importer is registered");
  lv::OSErr error = lv::HostOpenComponent(component, &ci_);
  Require(error == 0 && ci_, "the importer opens", error);
}

Importer::~Importer() {
  lv::HostCloseComponent(ci_);
}

lv::ComponentResult Importer::ImportFromDataRef(lv::Handle dataRef, lv::Movie movie,
                                                int32_t inFlags, int32_t* outFlags) const {
  // The casts give the unused arguments their own pointer and time types; a bare nullptr or 0
  // would be passed on as std::nullptr_t or int.
  lv::ComponentParameters p =
      lv::MakeParameters(kImportFromDataRefSelect, dataRef, "hndl"_4cc, movie,
                         static_cast<lv::Track>(nullptr), static_cast<lv::Track*>(nullptr),
                         lv::TimeValue(0), static_cast<lv::TimeValue*>(nullptr), inFlags, outFlags);
  return lv::HostCallComponent(ci_, &p);
}

// A result of 0 means that the import is complete or that maxCalls calls were used up; the two are
// not told apart. An error ends the loop at once.
lv::ComponentResult Importer::IdleUntilComplete(int maxCalls) const {
  for (int i = 0; i < maxCalls; ++i) {
    int32_t flags = 0;
    lv::ComponentParameters p = lv::MakeParameters(kIdleSelect, int32_t(0), &flags);
    lv::ComponentResult result = lv::HostCallComponent(ci_, &p);
    if (result != 0 || (flags & lv::kImportComplete)) return result;
  }
  return 0;
}

MemoryData::MemoryData(std::span<const uint8_t> bytes) {
  data_ = lv::HostMakeHandle(int32_t(bytes.size()));
  // The reference's content is the value of the data handle itself, not the bytes or their
  // address: sizeof data_ is the size of one pointer. Hence the data handle must exist first and
  // must stay alive as long as the reference is used.
  ref_ = lv::HostMakeHandle(int32_t(sizeof data_));
  Require(data_ && ref_, "handles for the data", long(bytes.size()));
  // An empty span may have a null data pointer, which memcpy must not be given even for a length
  // of 0.
  if (!bytes.empty()) std::memcpy(*data_, bytes.data(), bytes.size());
  std::memcpy(*ref_, &data_, sizeof data_);
}

MemoryData::~MemoryData() {
  lv::HostReleaseHandle(ref_);
  lv::HostReleaseHandle(data_);
}

lv::UniqueHandle HandleOf(std::span<const uint8_t> bytes) {
  lv::UniqueHandle h(lv::HostMakeHandle(int32_t(bytes.size())));
  Require(h != nullptr, "a handle for the bytes", long(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

lv::ComponentInstance WarningTarget() {
  static Importer importer("3gpp"_4cc, "krvo"_4cc);
  return importer.get();
}

// Map nodes do not move when others are added, so a returned reference stays valid while further
// files are loaded. An empty file fails like a missing one.
const Bytes& SourceFile(const char* relativePath) {
  static std::map<std::string, Bytes> files;
  auto [at, added] = files.try_emplace(relativePath);
  if (added) {
    at->second = FileBytes(std::string(LV_SOURCE_DIR) + "/" + relativePath);
    if (at->second.empty()) Fail(relativePath, 0);
  }
  return at->second;
}

namespace {

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lv-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string's own buffer, so afterwards the
    // pattern is the path of the new folder.
    Require(::mkdtemp(pattern.data()) != nullptr, "a folder for the outputs");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    // The overload with an error code reports a failed removal there instead of throwing, which
    // out of a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& OutputFolder() {
  static const TemporaryFolder folder;
  return folder.Path();
}

size_t FilesIn(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.good()) Fail(("a file that does not open: " + path).c_str(), 0);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<TopBox> TopLevelBoxes(std::span<const uint8_t> file) {
  std::vector<TopBox> boxes;
  lv::ByteCursor cursor(file);
  while (!cursor.AtEnd()) {
    size_t start = cursor.Position();
    uint32_t size32 = 0;
    uint32_t type = 0;
    if (!cursor.Read32(size32) || !cursor.Read32(type)) break;
    uint64_t size = size32;
    // Size 0 takes the rest of the file: a box that starts at 100 in a file of 160 bytes gets 60.
    if (size32 == 0) size = file.size() - start;
    if (uint64_t large = 0; size32 == 1) {
      if (!cursor.Read64(large)) break;
      size = large;
    }
    // A box must cover the header just read, 8 bytes or 16 with the long size, or the walk could
    // stand still. The upper limit is compared with the bytes left rather than by adding size to
    // start, which a huge 64-bit size could overflow.
    if (size < cursor.Position() - start || size > file.size() - start) break;
    boxes.push_back({type, file.subspan(start, size_t(size))});
    if (!cursor.Seek(start + size_t(size))) break;
  }
  return boxes;
}

namespace {

// The product is taken before the exclusive or, and unsigned overflow wraps. Order matters: mixing
// 1 then 2 into 0 gives another number than 2 then 1.
uint64_t Mix(uint64_t sum, uint64_t value) {
  return sum * 1099511628211u ^ value;
}

uint64_t UseSample(uint64_t sum, const lvp::Sample& s) {
  sum = Mix(sum, s.dataOffset + s.size + uint64_t(s.decodeTime) + uint64_t(s.duration));
  sum = Mix(sum, uint64_t(s.compositionOffset) + s.flags + s.descriptionIndex + s.sync);
  // Touching each byte lets a memory checker notice a sample whose span reaches outside its data.
  for (uint8_t b : s.bytes) sum = Mix(sum, b);
  return sum;
}

uint64_t UseSamples(uint64_t sum, const lv::MediaRecord& media, uint32_t from, size_t most) {
  size_t seen = 0;
  for (const lvp::Sample& s : media.AllSamples(from)) {
    // Stops after `most` samples, or earlier when the media runs out.
    if (seen++ == most) break;
    sum = UseSample(sum, s);
  }
  return sum;
}

uint64_t UseMedia(uint64_t sum, const lv::MediaRecord& media) {
  sum = Mix(sum, media.HandlerType() + uint64_t(media.Scale()) + uint64_t(media.Language()));
  for (const lvp::SampleDescription& d : media.Descriptions()) sum = Mix(sum, d.Format());
  sum = Mix(sum, media.DataReferences().size());
  const lvp::SampleTable& table = media.Samples();
  uint32_t count = table.Count();
  sum = Mix(sum, count + uint64_t(media.DecodeDuration()) + uint64_t(media.DisplayStart()) +
                     uint64_t(media.DisplayEnd()));
  // An empty table has no first, last or middle sample to ask for.
  if (count == 0) return sum;
  sum = UseSamples(sum, media, 1, kSamplesAtEachEnd);
  // Samples count from 1. With 100 of them the second walk covers 69 to 100; with 40 it starts at
  // 9 and overlaps the first; with 32 or fewer the first walk has read them all.
  if (count > kSamplesAtEachEnd)
    sum = UseSamples(sum, media, count - kSamplesAtEachEnd + 1, kSamplesAtEachEnd);
  // The number stays between 1 and count: 1 sample gives 1, 100 give 51.
  sum = UseSample(sum, table.At(count / 2 + 1));
  sum = Mix(sum, table.NumberAtDecodeTime(media.DecodeDuration() / 2));
  return sum;
}

}  // namespace

uint64_t UseMovie(const lv::MovieRecord& movie) {
  uint64_t sum = Mix(uint64_t(movie.Scale()), uint64_t(movie.Duration()));
  for (const auto& track : movie.Tracks()) {
    sum = Mix(sum, track->ID() + uint64_t(track->Duration()) + uint64_t(track->Offset()));
    for (const lvp::EditSegment& e : track->Edits().Segments())
      sum = Mix(sum, uint64_t(e.duration) + uint64_t(e.mediaTime) + uint64_t(e.rate));
    if (const lv::MediaRecord* media = track->Media()) sum = UseMedia(sum, *media);
  }
  return sum;
}

// Tracks without media count as tracks but add no samples.
MovieSummary Summarise(const lv::MovieRecord& movie) {
  MovieSummary summary{movie.TrackCount(), movie.Duration(), 0};
  for (const auto& track : movie.Tracks())
    if (const lv::MediaRecord* media = track->Media()) summary.samples += media->Samples().Count();
  return summary;
}

void ForgetNotices() {
  lvp::ClearNotices();
}

}  // namespace lvfuzz
