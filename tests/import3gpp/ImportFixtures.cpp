/*
 * Puts file bytes behind the host's handle data references and runs them through an importer
 * component. HandleDataRef owns two handles: the bytes, and a reference whose content is the first
 * handle's value. OpenData opens a data handler on such a reference, while ImportThroughComponent
 * hands one to a newly opened importer and gathers the result, flags, notices and movie.
 */
#include "tests/import3gpp/ImportFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/HostOperations.h"
#include "tests/support/ComponentHarness.h"

namespace lvtest {

using namespace lv::fourcc_literals;

HandleDataRef::HandleDataRef(const Bytes& bytes) {
  data_ = HandleOf(bytes);
  ref_ = lv::HostMakeHandle(sizeof data_);
  if (ref_) std::memcpy(*ref_, &data_, sizeof data_);
}

HandleDataRef::~HandleDataRef() {
  lv::HostReleaseHandle(ref_);
  lv::HostReleaseHandle(data_);
}

OpenData::OpenData(const Bytes& bytes) : ref_(bytes) {
  EXPECT_EQ(lv::HostOpenDataHandler(ref_.get(), "hndl"_4cc, nullptr, 0, nullptr, 1, &handler_), 0);
  EXPECT_EQ(lv::HostDataOpenForRead(handler_), 0);
}

OpenData::~OpenData() {
  // Closed before ref_ is destroyed, since member destructors run after this body and ref_ owns
  // the bytes behind the handler.
  if (handler_) lv::HostCloseComponent(handler_);
}

ComponentImport ImportThroughComponent(const Bytes& file, lv::FourCC subtype,
                                       bool withTargetTrack) {
  constexpr int16_t kImportFromDataRef = 16;
  ComponentImport out;
  Instance importer(FindImporter(subtype, "krvo"_4cc));
  EXPECT_EQ(importer.OpenError(), 0);
  HandleDataRef ref(file);
  lv::Track target = withTargetTrack ? &out.movie->NewTrack(0, 0, 0) : nullptr;
  // Drops notices of earlier work, so that those taken below come from this import.
  lvp::ClearNotices();
  out.result = importer.Call(kImportFromDataRef, ref.get(), "hndl"_4cc, out.movie.get(), target,
                             static_cast<lv::Track*>(nullptr), lv::TimeValue(0),
                             static_cast<lv::TimeValue*>(nullptr), int32_t(0), &out.flags);
  for (int16_t severity = 1; severity <= 3; ++severity)
    out.pendingAfter += lv::HostCountImportMessages(nullptr, severity);
  out.notices = lvp::TakeNotices();
  for (const lvp::Notice& notice : out.notices) out.noticeCodes.push_back(notice.code);
  return out;
}

}  // namespace lvtest
