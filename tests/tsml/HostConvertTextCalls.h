// The calls of the host's text converter that the library makes in this test program. The
// program links with the linker's --wrap of the operation's entry, so that each call is noted
// here before it goes on to the host unchanged.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/HostTypes.h"

namespace lvtest {

struct ConvertTextCall {
  lv::TextEncoding from;
  lv::TextEncoding to;
  std::vector<uint8_t> text;
  bool operator==(const ConvertTextCall&) const = default;
};

// Notes the calls made while it lives; one at a time.
class ConvertTextCalls {
 public:
  ConvertTextCalls();
  ~ConvertTextCalls();
  ConvertTextCalls(const ConvertTextCalls&) = delete;
  ConvertTextCalls& operator=(const ConvertTextCalls&) = delete;

  const std::vector<ConvertTextCall>& calls() const { return calls_; }
  void Note(ConvertTextCall call) { calls_.push_back(std::move(call)); }

 private:
  std::vector<ConvertTextCall> calls_;
};

}  // namespace lvtest
