#pragma once
// A download handler that writes the body to a file, replacing the destination only when complete.
#include <cstdio>
#include <filesystem>

#include "platform/engine/web/download_handler.h"

namespace engine {

// Writes the body to a file. The bytes go to a temporary file beside the destination, which is renamed
// onto the destination only when the whole body arrived with a success status; a failed, aborted or
// refused download leaves the destination as it was and removes the temporary file. The destination's
// folder is made when missing.
class DownloadHandlerFile final : public DownloadHandler {
 public:
  explicit DownloadHandlerFile(std::filesystem::path path);
  const std::filesystem::path& path() const { return path_; }
  // The temporary file the body is written to while it arrives.
  std::filesystem::path temporaryPath() const;
  ~DownloadHandlerFile() override;

 protected:
  bool Begin(std::uint64_t expected, std::string& error) override;
  bool ReceiveData(std::span<const std::uint8_t> bytes, std::string& error) override;
  bool Finish(bool accepted, std::string& error) override;
  void Discard() override;

 private:
  void Close();
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
};

}  // namespace engine
