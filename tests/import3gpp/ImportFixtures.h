// What the tests of the 3GPP import share: file bytes opened as the importer opens them, and an
// import through the registered component with the notices it left.
#pragma once

#include <cstdint>
#include <vector>

#include "host/HostTypes.h"
#include "platform/movie/Movie.h"
#include "platform/notices/Notices.h"
#include "tests/support/BoxBuilder.h"

namespace lvtest {

// A 'hndl' data reference to a copy of the bytes.
class HandleDataRef {
 public:
  explicit HandleDataRef(const Bytes& bytes);
  ~HandleDataRef();
  HandleDataRef(const HandleDataRef&) = delete;
  HandleDataRef& operator=(const HandleDataRef&) = delete;

  lv::Handle get() const { return ref_; }

 private:
  lv::Handle data_ = nullptr;
  lv::Handle ref_ = nullptr;
};

// The bytes behind the host's handle data handler, open for reading.
class OpenData {
 public:
  explicit OpenData(const Bytes& bytes);
  ~OpenData();
  OpenData(const OpenData&) = delete;
  OpenData& operator=(const OpenData&) = delete;

  lv::DataHandler get() const { return handler_; }

 private:
  HandleDataRef ref_;
  lv::DataHandler handler_ = nullptr;
};

struct ComponentImport {
  lv::ComponentResult result = 0;
  int32_t flags = -1;
  std::vector<int32_t> noticeCodes;  // of every notice posted, in order
  std::vector<lvp::Notice> notices;  // the same, whole
  int32_t pendingAfter = 0;          // import messages still pending afterwards
  lvp::MovieOwner movie = lvp::MakeMovie();
};

// Imports the bytes through the 3GPP importer registered under the subtype (selector 16 with
// a 'hndl' data reference). A target track, when given, is one of the movie's own.
ComponentImport ImportThroughComponent(const Bytes& file, lv::FourCC subtype,
                                       bool withTargetTrack = false);

}  // namespace lvtest
