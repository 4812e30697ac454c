// The content server's memory over many downloads: a 34 MB town archive fetched 10 times in a row, as a
// family fetches towns over an evening, with the server's resident memory printed before the first
// request and after the 1st and the 10th ("rss <n>: X MB"). The client hands every piece on as it arrives
// and keeps only a count, so what grows is the server's. Each download is checked for its full length;
// a short one fails the program.
#include <httplib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "bench/common/resident_memory.h"
#include "platform/engine/log.h"
#include "platform/host/content_server.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kArchiveBytes = 34u << 20;
constexpr int kRequests = 10;
const char* const kArchivePath = "/towns/town_0042/zip/resfile.zip";

// Resident memory of this process in MB; -1 when it cannot be read.
double ResidentMb() {
  return bench_support::ResidentMegabytes().value_or(-1);
}

// Incompressible bytes, as a packed archive is, written in slices so the program itself never holds the
// whole file.
bool WriteArchive(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  std::mt19937_64 random(42);
  std::vector<std::uint64_t> slice(1 << 16);
  for (std::size_t written = 0; written < kArchiveBytes; written += slice.size() * sizeof(std::uint64_t)) {
    for (std::uint64_t& word : slice) word = random();
    out.write(reinterpret_cast<const char*>(slice.data()),
              static_cast<std::streamsize>(slice.size() * sizeof(std::uint64_t)));
  }
  return static_cast<bool>(out);
}

}  // namespace

int main() {
  engine::Debug::SetConsoleEcho(false);
  std::random_device rd;
  const fs::path folder = fs::temp_directory_path() /
                          ("content-server-bench-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  int failed = 0;
  if (!WriteArchive(folder / fs::path(kArchivePath).relative_path())) {
    std::fprintf(stderr, "cannot write the archive under %s\n", folder.c_str());
    failed = 1;
  }
  host::ContentServer server({.folder = folder});
  if (!failed && !server.Start()) {
    std::fprintf(stderr, "the content server did not start\n");
    failed = 1;
  }
  if (!failed) {
    std::printf("rss 0: %.1f MB\n", ResidentMb());
    httplib::Client client("127.0.0.1", server.port());
    for (int n = 1; n <= kRequests && !failed; ++n) {
      std::size_t received = 0;
      const auto res = client.Get(kArchivePath, [&](const char*, std::size_t length) {
        received += length;
        return true;
      });
      if (!res || res->status != 200 || received != kArchiveBytes) {
        std::fprintf(stderr, "request %d: %zu of %zu bytes\n", n, received, kArchiveBytes);
        failed = 1;
        break;
      }
      if (n == 1 || n == kRequests) std::printf("rss %d: %.1f MB\n", n, ResidentMb());
    }
  }
  server.Stop();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return failed;
}
