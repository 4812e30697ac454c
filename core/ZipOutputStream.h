#pragma once
// A zip archive being written: the target of ZipHelper's packing operations.
//
// Nothing reaches the archive's path before `Finish`, which writes the whole archive through a temporary
// file and renames it into place; an archive destroyed unfinished is discarded and leaves an older file
// at that path as it was. File data is read from the source files when the archive is finished.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

struct zip;

namespace NV::Game::Core {

class ZipOutputStream {
 public:
  // A new archive for `path`. An empty password writes no encryption; `level` is clamped to 0 (store)
  // .. 9. Null with `error` set when the path can't be used.
  static std::unique_ptr<ZipOutputStream> Create(const std::string& path, std::string password, int level,
                                                 std::string* error = nullptr);
  ~ZipOutputStream();
  ZipOutputStream(const ZipOutputStream&) = delete;
  ZipOutputStream& operator=(const ZipOutputStream&) = delete;

  // A folder entry; `name` ends in "/".
  bool AddDirectory(const std::string& name, std::time_t time, std::string* error = nullptr);
  // A file entry of the first `size` bytes of `source`, compressed and encrypted as set at creation.
  bool AddFile(const std::string& name, const std::filesystem::path& source, std::uint64_t size,
               std::time_t time, std::string* error = nullptr);
  // Writes the archive. Once only; false with `error` set when it can't be written.
  bool Finish(std::string* error = nullptr);

 private:
  ZipOutputStream(zip* archive, std::string password, int level);
  bool Fail(std::string* error);

  zip* archive_;
  std::string password_;
  int level_;
};

}  // namespace NV::Game::Core
