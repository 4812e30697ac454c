#pragma once
// Archives for the delivery suites, written entry by entry so that a test decides exactly what a package
// holds.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace towns_testing {

// A zip archive at `file` (its folder made) with exactly these (name, content) entries in their order:
// no folder entries, names written raw so that a test can write hostile ones. `Entries` is any range of
// such pairs; a braced list is taken as pairs in the given order. Fails the test when libzip refuses.
template <typename Entries = std::vector<std::pair<std::string, std::string>>>
void MakeZip(const std::filesystem::path& file, const Entries& entries) {
  std::filesystem::create_directories(file.parent_path());
  int code = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr) << code;
  for (const auto& [name, content] : entries) {
    // The source owns its copy (freed by libzip), so the entries may go before the archive is closed.
    void* copy = std::malloc(content.size() + 1);
    std::memcpy(copy, content.data(), content.size());
    zip_source_t* src = zip_source_buffer(z, copy, content.size(), 1);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_RAW), 0) << name << ": " << zip_strerror(z);
  }
  ASSERT_EQ(zip_close(z), 0);
}

}  // namespace towns_testing
