#pragma once
// MD5 digests as hexadecimal text, the form in which towns, art bundles, heads and stored files are
// named and checked. Lower-case unless the name says otherwise.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// The digest of `bytes` as 32 lower-case hexadecimal digits; empty (which names no digest) only when
// OpenSSL cannot compute one.
std::string Md5Hex(std::span<const std::uint8_t> bytes);
std::string Md5Hex(std::string_view bytes);

// The same digest as 32 upper-case hexadecimal digits.
std::string Md5HexUpper(std::string_view bytes);

// The digest of a regular file's contents, read in chunks, as 32 lower-case hexadecimal digits; nothing
// when the path names no regular file or the file cannot be read to its end.
std::optional<std::string> FileMd5Hex(const std::filesystem::path& file);

// A digest fed piece by piece, for bytes that pass by once (a file being written). Not copyable; any
// thread, one owner at a time.
class Md5Stream {
 public:
  Md5Stream();
  ~Md5Stream();
  Md5Stream(const Md5Stream&) = delete;
  Md5Stream& operator=(const Md5Stream&) = delete;

  void Update(std::string_view bytes);
  // The digest of every byte fed to `Update`, as 32 lower-case hexadecimal digits; empty when OpenSSL failed.
  // The stream is spent afterwards.
  std::string Finish();

 private:
  void* ctx_;
  bool ok_;
};

}  // namespace engine
