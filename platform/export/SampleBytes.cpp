/*
 * Copy turns a range of samples into source stretches, merging neighbours that lie back to back,
 * and CopyStretch feeds each stretch through the caller's buffer to the sink. ReadFrom is where
 * the two kinds of source part: memory samples are copied from the media's own bytes, the rest go
 * through a data handler. Handler opens one on first need and keeps it in a slot by data
 * reference, and the destructor closes what was opened. ReferenceOf keeps its answers in a similar
 * table by description, so a description is parsed once.
 */
#include "platform/export/SampleBytes.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/ByteCursor.h"
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/memory/Handles.h"
#include "platform/movie/SampleDescriptionBytes.h"

namespace lvp {
namespace {

constexpr size_t kDataReferenceIndexOffset = 14;

struct HandleDisposer {
  void operator()(char** h) const { DisposeHandle(h); }
};

}  // namespace

SampleBytes::~SampleBytes() {
  for (lv::DataHandler handler : handlers_)
    if (handler) HostCloseComponent(handler);
}

// The description names the reference; a description that names none uses the first.
size_t SampleBytes::ReferenceOf(const Sample& sample) {
  const SampleDescription* description = media_->Description(sample.descriptionIndex);
  if (!description) return 1;
  // Resizing keeps the answers already found and fills new slots with 0, meaning not looked up
  // yet.
  references_.resize(media_->Descriptions().size(), 0);
  size_t& known = references_[sample.descriptionIndex - 1];
  if (known) return known;
  DescriptionFileForm form = SampleDescriptionFileForm(media_->HandlerType(), description->bytes);
  lv::ByteCursor cursor(form.bytes.data(), form.bytes.size());
  uint16_t index = 0;
  // A description too short to hold the field, or one holding 0, counts as reference 1, so the
  // stored answer is never the 0 that marks an unknown slot.
  known = cursor.Seek(kDataReferenceIndexOffset) && cursor.Read16(index) && index ? index : 1;
  return known;
}

lv::OSErr SampleBytes::Handler(size_t reference, lv::DataHandler* handler) {
  const std::vector<DataReference>& references = media_->DataReferences();
  if (reference == 0 || reference > references.size()) return lv::kDataNoDataRef;
  // The table is sized before a reference into it is taken, because growing it later would leave
  // that reference dangling.
  handlers_.resize(references.size(), nullptr);
  lv::DataHandler& open = handlers_[reference - 1];
  if (!open) {
    const DataReference& r = references[reference - 1];
    // The handle is disposed on each way out of this block, whether the open succeeds or fails.
    std::unique_ptr<char*, HandleDisposer> h(
        NewHandleFromBytes(r.bytes.data(), int32_t(r.bytes.size())));
    if (!h) return lv::kMemFullErr;
    if (lv::OSErr error = HostOpenDataHandler(h.get(), r.type, nullptr, 0, nullptr, 1, &open))
      return error;
  }
  *handler = open;
  return lv::kNoErr;
}

lv::OSErr SampleBytes::ReadFrom(const Stretch& stretch, uint64_t at, std::span<uint8_t> into) {
  if (stretch.inMemory) {
    std::span<const uint8_t> memory = media_->MemoryBytes();
    // Subtracting avoids overflow in at + size. With 100 bytes of memory, a read of 20 at 90 fails
    // because 20 is more than the 10 left.
    if (at > memory.size() || into.size() > memory.size() - at) return lv::kEofErr;
    std::memcpy(into.data(), memory.data() + at, into.size());
    return lv::kNoErr;
  }
  lv::DataHandler handler = nullptr;
  if (lv::OSErr error = Handler(stretch.reference, &handler)) return error;
  int64_t offset = int64_t(at);
  return lv::OSErr(HostDataRead64(handler, into.data(), &offset, uint32_t(into.size())));
}

lv::OSErr SampleBytes::CopyStretch(const Stretch& stretch, std::span<uint8_t> buffer,
                                   const Sink& sink) {
  // A stretch of size 0 reads nothing and never calls the sink. With a buffer of 4096, a stretch
  // of 10000 goes out as 4096, 4096 and 1808 bytes.
  for (uint64_t done = 0; done < stretch.size;) {
    size_t n = size_t(std::min<uint64_t>(buffer.size(), stretch.size - done));
    std::span<uint8_t> block = buffer.first(n);
    if (lv::OSErr error = ReadFrom(stretch, stretch.offset + done, block)) return error;
    if (lv::OSErr error = sink(block)) return error;
    done += n;
  }
  return lv::kNoErr;
}

lv::OSErr SampleBytes::Copy(uint32_t first, uint32_t count, std::span<uint8_t> buffer,
                            const Sink& sink) {
  // An empty buffer would make every block 0 bytes long, and the loop in CopyStretch would never
  // end.
  if (buffer.empty()) return lv::kParamErr;
  Stretch pending;
  uint32_t left = count;
  for (auto it = media_->AllSamples(first + 1).begin(); left > 0 && it != std::default_sentinel;
       ++it, --left) {
    const Sample& sample = *it;
    Stretch next{sample.inMemory, sample.inMemory ? 0 : ReferenceOf(sample), sample.dataOffset,
                 sample.size};
    // A sample of 200 bytes at 1000 followed by one of 50 at 1200 becomes one stretch of 250 at
    // 1000. The size test keeps the initial empty stretch from being extended.
    bool continues = pending.size > 0 && next.inMemory == pending.inMemory &&
                     next.reference == pending.reference &&
                     next.offset == pending.offset + pending.size;
    if (continues) {
      pending.size += next.size;
      continue;
    }
    if (lv::OSErr error = CopyStretch(pending, buffer, sink)) return error;
    pending = next;
  }
  // By now the sink may already have received earlier stretches, so an error does not mean that
  // nothing was written.
  if (left > 0) return lv::kParamErr;  // the media has fewer samples
  return CopyStretch(pending, buffer, sink);
}

lv::OSErr SampleBytes::Read(const Sample& sample, std::vector<uint8_t>& bytes) {
  bytes.resize(sample.size);
  Stretch stretch{sample.inMemory, sample.inMemory ? 0 : ReferenceOf(sample), sample.dataOffset,
                  sample.size};
  return sample.size ? ReadFrom(stretch, stretch.offset, bytes) : lv::kNoErr;
}

}  // namespace lvp
