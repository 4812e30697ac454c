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

// A package of the same shape with `files` files adding up to about `bytes`: every sixteenth file a
// large bundle, the large ones together about half the bytes, the rest small files of slightly
// different sizes; half random, half text. The same files for the same arguments; returns the bytes
// written.
inline std::size_t WritePackageTree(const std::filesystem::path& tree, std::uint64_t seed, int files,
                                    std::size_t bytes) {
  std::mt19937_64 rng(seed);
  const int large = (files + 15) / 16;
  const int small = files - large;
  const std::size_t largeSize = bytes / 2 / static_cast<std::size_t>(large);
  const std::size_t smallSize = small > 0 ? bytes / 2 / static_cast<std::size_t>(small) : 0;
  static const char kWords[] = "town scene prefab sprite clip {\"name\": \"asset\", \"size\": 42}\n";
  std::size_t total = 0;
  for (int i = 0; i < files; ++i) {
    const std::filesystem::path folder = tree / kPackageKinds[i % 3] / ("g" + std::to_string(i % 8));
    std::filesystem::create_directories(folder);
    const std::size_t size =
        i % 16 == 0 ? largeSize : smallSize * 7 / 8 + static_cast<std::size_t>(i % 64) * smallSize / 256;
    std::string data(size, '\0');
    if (i % 2 == 0) {
      for (std::size_t k = 0; k < size; k += 8) {
        const std::uint64_t word = rng();
        for (std::size_t b = 0; b < 8 && k + b < size; ++b) data[k + b] = static_cast<char>(word >> (8 * b));
      }
    } else {
      std::uint64_t word = 0;
      for (std::size_t k = 0; k < size; ++k) {
        if (k % 32 == 0) word = rng();
        const std::size_t pick = ((word >> (2 * (k % 32))) & 3) % 3;
        data[k] = kWords[(k * 7 + pick) % (sizeof kWords - 1)];
      }
    }
    std::ofstream(folder / ("file" + std::to_string(i) + ".bin"), std::ios::binary) << data;
    total += size;
  }
  return total;
}

}  // namespace bench_support
