// Zip archives as town packages arrive: entry names, layout, sizes and data. Each input is unpacked into
// a scratch folder of this process, held to a small limit, and the folder is emptied again; nothing may
// be written outside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "core/ZipHelper.h"

namespace {

namespace fs = std::filesystem;

struct Small : NV::Game::Core::ZipHelper::UnzipCallback {
  std::uint64_t MaxUnpackedBytes() const override { return 4u << 20; }
};

const fs::path& Scratch() {
  static const fs::path root = fs::temp_directory_path() / ("lobby-fuzz-zip-" + std::to_string(::getpid()));
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path out = Scratch() / "out";
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
  fs::create_directories(out, ec);
  Small limit;
  NV::Game::Core::ZipHelper::UnzipFile(std::span<const std::uint8_t>(data, size), out.string(), "", &limit);
  // Nothing beside the target folder.
  for (const auto& e : fs::directory_iterator(Scratch(), ec))
    if (e.path() != out) __builtin_trap();
  fs::remove_all(Scratch(), ec);
  return 0;
}
