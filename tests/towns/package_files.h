#pragma once
// Packages and installed towns as the delivery suites write and read them: archives written entry by
// entry, so that a test decides exactly what a package holds, and the files a town's folder holds.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "towns/detail/install_record.h"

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

// Every file under `root` but the install's own record, relative path -> bytes; empty when there is no
// such folder.
inline std::map<std::string, std::string> Tree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().filename() == NV::GameLobby::detail::kInstallRecordName) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().lexically_relative(root).generic_string()] = {std::istreambuf_iterator<char>(in),
                                                                 std::istreambuf_iterator<char>()};
  }
  return files;
}

}  // namespace towns_testing
