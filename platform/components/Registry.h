// The process-wide component registry behind the component manager.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/components/ComponentManager.h"

namespace lvp {

class Registry {
 public:
  static Registry& Instance();
  // The registry while the host's own components are being registered.
  static Registry& WithoutBuiltins();

  lv::Component Add(std::unique_ptr<lv::ComponentRecord> record);
  bool Contains(lv::Component component) const;
  std::vector<lv::Component> All() const;

  // False when memory runs out.
  bool AddInstance(lv::ComponentInstance ci);
  bool RemoveInstance(lv::ComponentInstance ci);
  bool IsInstance(lv::ComponentInstance ci) const;
  // Counts the instances removed so far: an instance found while it is unchanged is still open,
  // and no other instance can have taken its address.
  uint64_t Removals() const { return removals_.load(std::memory_order_acquire); }

  void AddMimeResource(int16_t id, std::vector<MimeEntry> entries);
  MimeList Mime(int16_t id) const;
  // The component registered with this entry and description, or none: registering it again
  // adds nothing.
  lv::Component FindRegistered(lv::ComponentDispatchEntry entry,
                               const lv::ComponentDescription& description) const;

  // Loads a plug-in library once; it stays loaded for the life of the process, since its
  // instances may outlive any one caller.
  void* LoadLibrary(const std::string& path, std::string* message);

 private:
  Registry() = default;
  mutable std::recursive_mutex lock_;
  std::vector<std::unique_ptr<lv::ComponentRecord>> components_;
  std::vector<lv::ComponentInstance> instances_;
  std::atomic<uint64_t> removals_{0};
  std::map<int16_t, MimeList> mimeResources_;
  std::vector<std::pair<std::string, void*>> libraries_;
};

void SetStartupRegistration(int32_t value);

// The record of a component reached through a dispatch entry.
std::unique_ptr<lv::ComponentRecord> EntryRecord(const std::string& name,
                                                 lv::ComponentDescription description,
                                                 lv::ComponentDispatchEntry entry, int32_t version,
                                                 int16_t mimeResource);

}  // namespace lvp
