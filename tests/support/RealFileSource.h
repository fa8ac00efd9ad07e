// Where the real media files of a test lie. Header only: the folders come from the test
// target's compile definitions (LV_SOURCE_DIR, LV_SHARED_MEDIA_DIR).
#pragma once

#include <filesystem>
#include <string>

namespace lvtest {

enum class Source { kFixture, kSharedMedia, kBundledSample };

// A fixture of tests/data/<fixtureFolder>, a file of the shared media, or a bundled sample.
inline std::filesystem::path RealFilePath(Source source, const std::string& fixtureFolder,
                                          const std::string& name) {
  switch (source) {
    case Source::kFixture:
      return std::filesystem::path(LV_SOURCE_DIR) / "tests/data" / fixtureFolder / name;
    case Source::kSharedMedia:
      return std::filesystem::path(LV_SHARED_MEDIA_DIR) / name;
    case Source::kBundledSample:
      return std::filesystem::path(LV_SOURCE_DIR) / "samples" / name;
  }
  return {};
}

}  // namespace lvtest
