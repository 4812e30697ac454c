#pragma once
// The town package the install and unzip benchmarks measure against: 320 files, about 50 MB, in the
// shape of a town's "resfile" (bundles, code and audio in eight groups each). Most files are small,
// every sixteenth is a large bundle; half hold random bytes, half compressible text, so the archive
// costs what a real one does to pack and unpack.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace bench_support {

inline constexpr int kPackageFiles = 320;
inline constexpr const char* kPackageKinds[] = {"bundles", "code", "audio"};

// Writes the package's files under `tree` (as `tree`/<kind>/g<n>/file<i>.bin), the same files for the
// same `seed`; returns the bytes written.
inline std::size_t WritePackageTree(const std::filesystem::path& tree, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::size_t total = 0;
  for (int i = 0; i < kPackageFiles; ++i) {
    const std::filesystem::path folder = tree / kPackageKinds[i % 3] / ("g" + std::to_string(i % 8));
    std::filesystem::create_directories(folder);
    const std::size_t size = i % 16 == 0 ? 1400 * 1024 : 80 * 1024 + static_cast<std::size_t>(i) * 217;
    std::string data(size, '\0');
    if (i % 2 == 0) {
      for (auto& c : data) c = static_cast<char>(byte(rng));
    } else {
      static const char kWords[] = "town scene prefab sprite clip {\"name\": \"asset\", \"size\": 42}\n";
      for (std::size_t k = 0; k < size; ++k)
        data[k] = kWords[(k * 7 + static_cast<std::size_t>(byte(rng)) % 3) % (sizeof kWords - 1)];
    }
    std::ofstream(folder / ("file" + std::to_string(i) + ".bin"), std::ios::binary) << data;
    total += size;
  }
  return total;
}

}  // namespace bench_support
