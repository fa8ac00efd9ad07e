// The conversion of a TSML document (Shift-JIS with carrier emoji) into TeXML, with the band
// and times the 3GPP import gives it.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "host/HostResources.h"
#include "tsml/TsmlConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint32_t kTimeScale = 600;
  constexpr uint32_t kDefaultEnd = 6000;
  const lv::TsmlTrackBox box{144, 0, 180, 176};
  lv::Handle teXml = nullptr;
  lv::OSErr error =
      lv::TSML_ConvertToTeXML(data, int32_t(size), &teXml, &box, kTimeScale, kDefaultEnd, 0);
  lv::UniqueHandle owned(teXml);
  lvfuzz::Require(error != 0 || owned != nullptr, "a conversion gives a document", error);
  lvfuzz::Require(error == 0 || owned == nullptr, "a failed conversion gives none", error);
  return 0;
}
