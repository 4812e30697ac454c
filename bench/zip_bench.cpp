// Unpacking a town-sized package with ZipHelper against the `unzip` program on the same archive, in the
// same run. The package (about 50 MB in a few hundred files: bundles that barely compress beside text
// that compresses well, in nested folders) is generated at start into a temporary folder. Prints
// "ratio unzip: X.XX" (ZipHelper time / unzip time) at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/best_time_reporter.h"
#include "bench/common/package_tree.h"
#include "core/ZipHelper.h"

namespace {

namespace fs = std::filesystem;
using NV::Game::Core::ZipHelper;

struct Package {
  fs::path root;
  fs::path archive;
};

Package& ThePackage() {
  static Package package;
  return package;
}

// Writes the package tree and its archive; the sizes add up to about 50 MB over 320 files.
bool MakePackage() {
  Package& p = ThePackage();
  p.root = fs::temp_directory_path() / ("lobby-zip-bench-" + std::to_string(::getpid()));
  const fs::path tree = p.root / "tree" / "resfile";
  const std::size_t total = bench_support::WritePackageTree(tree, 20240601);
  p.archive = p.root / "resfile.zip";
  if (!ZipHelper::Zip({tree.string()}, p.archive.string())) return false;
  std::printf("package: %zu files, %.1f MB, archive %.1f MB\n",
              static_cast<std::size_t>(bench_support::kPackageFiles), total / 1048576.0,
              fs::file_size(p.archive) / 1048576.0);
  return true;
}

void Clean(const fs::path& dest) {
  std::error_code ec;
  fs::remove_all(dest, ec);
}

void UnpackZipHelper(benchmark::State& state) {
  const fs::path dest = ThePackage().root / "out-helper";
  for (auto _ : state) {
    state.PauseTiming();
    Clean(dest);
    state.ResumeTiming();
    if (!ZipHelper::UnzipFile(ThePackage().archive.string(), dest.string())) {
      state.SkipWithError("ZipHelper failed");
      return;
    }
  }
  Clean(dest);
}

void UnpackUnzipTool(benchmark::State& state) {
  const fs::path dest = ThePackage().root / "out-unzip";
  const std::string command =
      "unzip -q -o '" + ThePackage().archive.string() + "' -d '" + dest.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    Clean(dest);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("unzip failed");
      return;
    }
  }
  Clean(dest);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!MakePackage()) {
    std::fprintf(stderr, "could not make the package\n");
    return 1;
  }
  // Alternating repetitions, so both see the same drift of the machine's load.
  for (int i = 0; i < 3; ++i) {
    benchmark::RegisterBenchmark("UnpackZipHelper", UnpackZipHelper)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("UnpackUnzipTool", UnpackUnzipTool)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  bench_support::BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintRatio("unzip", "UnpackZipHelper", "UnpackUnzipTool");
  Clean(ThePackage().root);
  return 0;
}
