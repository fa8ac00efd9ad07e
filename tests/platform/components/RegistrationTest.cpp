// Registering the plug-in's manifest: a second registration adds nothing, and one that runs
// while other threads choose importers by extension leaves them whole lists to read.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/components/ComponentManager.h"
#include "platform/importing/ImportService.h"

namespace {

lv::OSErr Register() {
  std::string message;
  lv::OSErr error = lvp::RegisterManifest(lvp::DefaultManifestPath(), &message);
  EXPECT_EQ(error, 0) << message;
  return error;
}

TEST(Registration, IsIdempotent) {
  ASSERT_EQ(Register(), 0);
  size_t once = lvp::RegisteredComponents().size();
  ASSERT_EQ(Register(), 0);
  ASSERT_EQ(Register(), 0);
  EXPECT_EQ(lvp::RegisteredComponents().size(), once);
}

TEST(Registration, WhileOthersChooseImportersByExtension) {
  ASSERT_EQ(Register(), 0);
  std::atomic<bool> stop{false};
  std::atomic<int> asked{0};
  std::atomic<int> refused{0};
  std::vector<std::thread> choosers;
  for (int t = 0; t < 8; ++t) {
    choosers.emplace_back([&] {
      // A subtype-free choice by a name that no file bears: the extension lookup reads every
      // importer's MIME list, and nothing is opened.
      for (int i = 0; i < 2000 && !stop; ++i) {
        lv::OSErr error = 0;
        ++asked;
        if (!lvp::ChooseImporter("/nonexistent/clip.amr", std::nullopt, &error) && error != 0)
          ++refused;
      }
    });
  }
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Register(), 0);
  stop = true;
  for (std::thread& t : choosers) t.join();
  // Each choice read the lists and then found no file to validate.
  EXPECT_EQ(refused.load(), asked.load());
}

}  // namespace
