// HostConstantString: one permanent string per distinct literal text, shared by every caller
// and thread for the life of the process.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/PlatformOps.h"
#include "platform/strings/BaseStrings.h"

namespace lvp {
namespace {

class ConstantTable {
 public:
  // Null when the literal is not UTF-8 text.
  StringRecord* StringFor(const char* literal) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text(literal);
    if (auto found = strings_.find(text); found != strings_.end()) return found->second.get();
    auto made = std::make_unique<StringRecord>(false, 0, true);
    if (!made->AppendUtf8(text)) return nullptr;
    return strings_.emplace(std::move(text), std::move(made)).first->second.get();
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::unique_ptr<StringRecord>> strings_;
};

ConstantTable& Constants() {
  static ConstantTable table;
  return table;
}

}  // namespace
}  // namespace lvp

lv::BaseString lvp::HostConstantString(const char* literal) {
  if (!literal) return nullptr;
  StringRecord* record = Constants().StringFor(literal);
  return record ? ObjectOf(record) : nullptr;
}
