#include "import3gpp/TopLevelScan.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "base/BoxReader.h"
#include "base/ByteCursor.h"
#include "base/ByteWriter.h"
#include "base/FourCCs.h"
#include "fragments/DataReads.h"
#include "host/HostErrors.h"
#include "host/HostResources.h"
#include "import3gpp/Brands.h"

namespace lv {
namespace {

using namespace fourcc_literals;

// Size 1: a 64-bit size follows; size 0 (to the end of the file) is not taken.
constexpr BoxSizeRule kTopLevelBoxes{SizeZero::kMalformed, true, kBoxHeaderSize};
constexpr uint32_t kXmlDocumentStart = 0x3C3F786D;  // "<?xm" read as a box size
constexpr uint64_t kExtendedTypeLength = 16;
// Bytes after the header: the extended type and the four bytes that follow it.
constexpr uint64_t kOwnUuidMinPayload = kExtendedTypeLength + 4;
// Bytes after the header: the major brand, the minor version and one compatible brand.
constexpr uint64_t kFileTypeMinPayload = 12;

struct BoxAt {
  int64_t start = 0;
  FourCC type = 0;
  uint64_t size = 0;
  uint32_t headerLength = 0;
};

enum class ScanStep { kGoOn, kEnd };

void Replace(Handle& slot, Handle box) {
  HostReleaseHandle(slot);
  slot = box;
}

// A copy of the whole box in a new handle, with an ordinary 8-byte header in place of a 64-bit
// one, since the readers of the stored boxes take only that. The declared size is checked
// against the data before anything is allocated for it.
OSErr ReadBoxCopy(DataHandler handler, const BoxAt& box, UniqueHandle* copy) {
  if (OSErr error = CheckDataHolds(handler, box.start, box.size)) return error;
  uint64_t copySize = box.size - box.headerLength + kBoxHeaderSize;
  if (copySize > uint64_t(std::numeric_limits<int32_t>::max())) return kMemFullErr;
  UniqueHandle h(HostMakeHandle(int32_t(copySize)));
  if (!h) {
    OSErr error = HostLastAllocError();
    return error ? error : kMemFullErr;
  }
  PinnedHandle pinned(h.get());
  EncodedBoxHeader header = EncodeBoxHeader(box.type, copySize - kBoxHeaderSize);
  std::memcpy(*h, header.bytes.data(), header.length);
  if (OSErr error = ReadDataAt(handler, *h + kBoxHeaderSize, box.start + box.headerLength,
                               uint32_t(copySize - kBoxHeaderSize)))
    return error;
  *copy = std::move(h);
  return 0;
}

uint64_t PayloadSize(const BoxAt& box) {
  return box.size - box.headerLength;
}

OSErr EndAtText(Eat3GPPInstance&, DataHandler, const BoxAt&, ScanStep* step) {
  *step = ScanStep::kEnd;
  return 0;
}

// Boxes after the first movie box are not looked at.
OSErr StoreMovieBox(Eat3GPPInstance& instance, DataHandler handler, const BoxAt& box,
                    ScanStep* step) {
  *step = ScanStep::kEnd;
  if (box.size > std::numeric_limits<uint32_t>::max()) return 0;  // too large to be stored
  UniqueHandle copy;
  if (OSErr error = ReadBoxCopy(handler, box, &copy)) return error;
  Replace(instance.movieBox, copy.release());
  // The copy has an 8-byte header whatever the box's own was.
  instance.movieBoxOffset = box.start + int64_t(box.headerLength) - int64_t(kBoxHeaderSize);
  return 0;
}

struct OwnUuid {
  const std::array<uint8_t, 16>* extendedType;
  Handle Eat3GPPInstance::*slot;
};
constexpr OwnUuid kOwnUuids[] = {
    {&kTsmlUuid, &Eat3GPPInstance::tsmlBox},
    {&kPropUuid, &Eat3GPPInstance::propBox},
};

// Only the importer's own uuid boxes are read whole; the extended type decides.
OSErr KeepOwnUuidBox(Eat3GPPInstance& instance, DataHandler handler, const BoxAt& box, ScanStep*) {
  if (box.size > std::numeric_limits<uint32_t>::max() || PayloadSize(box) < kOwnUuidMinPayload)
    return kParamErr;
  uint8_t extendedType[kExtendedTypeLength];
  if (OSErr error =
          ReadDataAt(handler, extendedType, box.start + box.headerLength, sizeof extendedType))
    return error;
  const auto* own = std::find_if(std::begin(kOwnUuids), std::end(kOwnUuids), [&](const OwnUuid& u) {
    return std::memcmp(u.extendedType->data(), extendedType, sizeof extendedType) == 0;
  });
  if (own == std::end(kOwnUuids)) return 0;
  UniqueHandle copy;
  if (OSErr error = ReadBoxCopy(handler, box, &copy)) return error;
  Replace(instance.*(own->slot), copy.release());
  instance.brand = BrandAfterKeptUuid(instance.brand);
  return 0;
}

// Only the major brand is read; the box is checked whole first, as if it were read whole.
OSErr ApplyFileType(Eat3GPPInstance& instance, DataHandler handler, const BoxAt& box, ScanStep*) {
  if (box.size > std::numeric_limits<uint32_t>::max() || PayloadSize(box) < kFileTypeMinPayload)
    return kParamErr;
  if (OSErr error = CheckDataHolds(handler, box.start, box.size)) return error;
  uint8_t bytes[4];
  if (OSErr error = ReadDataAt(handler, bytes, box.start + box.headerLength, sizeof bytes))
    return error;
  ByteCursor cursor(bytes, sizeof bytes);
  uint32_t majorBrand = 0;
  if (!cursor.Read32(majorBrand)) return kParamErr;
  instance.brand = BrandAfterFileType(instance.brand, majorBrand);
  return 0;
}

using BoxHandler = OSErr (*)(Eat3GPPInstance&, DataHandler, const BoxAt&, ScanStep*);
struct BoxRow {
  FourCC type;
  BoxHandler handler;
};
// Every other type is passed over by its size.
constexpr BoxRow kBoxRows[] = {
    {box::kText, &EndAtText},
    {box::kMoov, &StoreMovieBox},
    {box::kUuid, &KeepOwnUuidBox},
    {box::kFtyp, &ApplyFileType},
};

const BoxRow* RowFor(FourCC type) {
  const auto* row = std::find_if(std::begin(kBoxRows), std::end(kBoxRows),
                                 [type](const BoxRow& r) { return r.type == type; });
  return row == std::end(kBoxRows) ? nullptr : row;
}

// An XML document read as boxes: its first box is "<?xm" bytes long.
bool IsXmlDocument(const BoxAt& box) {
  return (uint64_t(box.start) & 0xFFFFFFFFu) == 0 && box.headerLength == kBoxHeaderSize &&
         box.size == kXmlDocumentStart;
}

// The data end where the next box would begin: the scan is over, not failed.
bool DataEndAt(DataHandler handler, int64_t position) {
  int64_t size = 0;
  return DataSize(handler, &size) == 0 && size == position;
}

// For the time of the scan the data handler takes the framework's setting of the same name
// (what it means is the host's); the handler's own value is put back afterwards.
class FrameworkSettingDuringScan {
 public:
  explicit FrameworkSettingDuringScan(DataHandler handler) : handler_(handler) {
    uint8_t framework = 0;
    if (HostGetFrameworkProperty("qges"_4cc, "apra"_4cc, 1, &framework, nullptr) != 0)
      framework = 0;
    if (HostComponentGetProperty(handler_, "inet"_4cc, "apra"_4cc, 1, &saved_, nullptr) != 0)
      return;
    HostComponentSetProperty(handler_, "inet"_4cc, "apra"_4cc, 1, &framework);
    restore_ = true;
  }
  ~FrameworkSettingDuringScan() {
    if (restore_) HostComponentSetProperty(handler_, "inet"_4cc, "apra"_4cc, 1, &saved_);
  }
  FrameworkSettingDuringScan(const FrameworkSettingDuringScan&) = delete;
  FrameworkSettingDuringScan& operator=(const FrameworkSettingDuringScan&) = delete;

 private:
  DataHandler handler_;
  uint8_t saved_ = 0;
  bool restore_ = false;
};

}  // namespace

OSErr ReadTopLevelBoxHeader(DataHandler handler, int64_t* position, FourCC* type, uint64_t* size,
                            uint32_t* headerLength) {
  *headerLength = 0;
  DataHandlerSource source(handler);
  BoxHeader header;
  int readError = 0;
  // A box that reaches beyond the largest offset there is cannot be passed over.
  ParseReason reason =
      ReadBoxHeaderAt(source, uint64_t(*position), kTopLevelBoxes, header, readError);
  if (reason == ParseReason::kReadFailed) return OSErr(readError);
  if (reason != ParseReason::kNone) return kNoMovieFound;
  *type = header.type;
  *size = header.size;
  *position += int64_t(header.size);
  *headerLength = header.headerSize;
  return 0;
}

OSErr ScanTopLevelBoxes(Eat3GPPInstance* instance, DataHandler handler, int64_t* position) {
  FrameworkSettingDuringScan setting(handler);
  // The boxes kept by an earlier scan belong to another file.
  Replace(instance->tsmlBox, nullptr);
  Replace(instance->propBox, nullptr);
  for (;;) {
    BoxAt box;
    box.start = *position;
    if (OSErr error =
            ReadTopLevelBoxHeader(handler, position, &box.type, &box.size, &box.headerLength))
      return DataEndAt(handler, box.start) ? 0 : error;
    if (IsXmlDocument(box)) return 0;
    const BoxRow* row = RowFor(box.type);
    if (!row) continue;
    ScanStep step = ScanStep::kGoOn;
    if (OSErr error = row->handler(*instance, handler, box, &step)) return error;
    if (step == ScanStep::kEnd) return 0;
  }
}

}  // namespace lv
