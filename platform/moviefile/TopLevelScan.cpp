/*
 * Walks a file from box header to box header without loading the boxes between. RowFor picks a
 * handler for the two types that matter; the handler records its finding in the layout and can end
 * the walk through its Step argument. ReadPayload is the second stage: it loads a box that the
 * scan recorded, and relies on the scan having checked its size against its header.
 */
#include "platform/moviefile/TopLevelScan.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "base/ByteCursor.h"
#include "base/FourCCs.h"
#include "host/HostErrors.h"

namespace lvp::moviefile {
namespace {

namespace box = lv::box;

enum class Step { kGoOn, kStop };

// The major brand leads the file type box; one too short for it names none.
lv::OSErr ReadFileType(lv::BoxSource& source, const TopLevelBox& ftyp, MovieFileLayout& layout,
                       Step&) {
  uint8_t bytes[4] = {};
  // The first brand found stays; a later file type box does not replace it.
  if (layout.majorBrand || ftyp.PayloadSize() < sizeof bytes) return lv::kNoErr;
  if (int error = source.Read(ftyp.PayloadOffset(), bytes, sizeof bytes)) return lv::OSErr(error);
  lv::ByteCursor brand(bytes, sizeof bytes);
  uint32_t major = 0;
  if (brand.Read32(major)) layout.majorBrand = major;
  return lv::kNoErr;
}

lv::OSErr KeepMovie(lv::BoxSource&, const TopLevelBox& moov, MovieFileLayout& layout, Step& step) {
  layout.movie = moov;
  // Ends the scan here, so the first movie box wins and nothing after it is examined.
  step = Step::kStop;
  return lv::kNoErr;
}

using BoxHandler = lv::OSErr (*)(lv::BoxSource&, const TopLevelBox&, MovieFileLayout&, Step&);
struct BoxRow {
  lv::FourCC type;
  BoxHandler handler;
};
// Every other type is passed over by its size.
constexpr BoxRow kRows[] = {
    {box::kFtyp, &ReadFileType},
    {box::kMoov, &KeepMovie},
};

const BoxRow* RowFor(lv::FourCC type) {
  const BoxRow* row = std::find_if(std::begin(kRows), std::end(kRows),
                                   [type](const BoxRow& r) { return r.type == type; });
  return row == std::end(kRows) ? nullptr : row;
}

}  // namespace

lv::OSErr ScanTopLevel(lv::BoxSource& source, uint64_t fileSize, MovieFileLayout& layout) {
  layout = {};
  for (uint64_t offset = 0; offset < fileSize;) {
    lv::BoxHeader header;
    int readError = 0;
    lv::ParseReason reason =
        lv::ReadBoxHeaderAt(source, offset, lv::kIsoBoxes, header, readError, fileSize);
    if (reason == lv::ParseReason::kPastParent) return lv::kEofErr;
    // Bytes after the last box that are no box: the boxes have ended.
    if (reason == lv::ParseReason::kReadFailed && readError == lv::kEofErr) return lv::kNoErr;
    if (reason == lv::ParseReason::kReadFailed) return lv::OSErr(readError);
    if (reason != lv::ParseReason::kNone) return lv::kNoErr;
    // A box that runs to the end gets its real size here: at offset 1000 in a file of 5000 bytes,
    // 4000.
    TopLevelBox found{header.type, offset, header.headerSize,
                      header.toEnd ? fileSize - offset : header.size};
    // Keeps the unsigned subtraction in PayloadSize from wrapping, and makes the offset advance by
    // at least a header on each turn.
    if (found.size < found.headerSize) return lv::kEofErr;  // a header cut by the end
    Step step = Step::kGoOn;
    if (const BoxRow* row = RowFor(found.type)) {
      if (lv::OSErr error = row->handler(source, found, layout, step)) return error;
    }
    if (step == Step::kStop) return lv::kNoErr;
    offset += found.size;
  }
  return lv::kNoErr;
}

lv::OSErr ReadPayload(lv::BoxSource& source, const TopLevelBox& box,
                      std::vector<uint8_t>& payload) {
  payload.clear();
  // Past max_size, resize would throw length_error, which the catch below does not take.
  if (box.PayloadSize() > payload.max_size()) return lv::kMemFullErr;
  try {
    payload.resize(size_t(box.PayloadSize()));
  } catch (const std::bad_alloc&) {
    return lv::kMemFullErr;
  }
  // An empty payload is complete without a read, and its data pointer may be null.
  if (payload.empty()) return lv::kNoErr;
  return lv::OSErr(source.Read(box.PayloadOffset(), payload.data(), payload.size()));
}

}  // namespace lvp::moviefile
