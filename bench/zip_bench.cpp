// Unpacking a town-sized package with ZipHelper against the `unzip` program on the same archive, in the
// same run. The package (about 50 MB in a few hundred files: bundles that barely compress beside text
// that compresses well, in nested folders) is generated at start into a temporary folder. Prints
// "ratio unzip: X.XX" (ZipHelper time / unzip time) at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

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
  std::mt19937_64 rng(20240601);
  std::uniform_int_distribution<int> byte(0, 255);
  std::size_t total = 0;
  for (int i = 0; i < 320; ++i) {
    const fs::path folder = tree /
                            (i % 3 == 0   ? "bundles"
                             : i % 3 == 1 ? "code"
                                          : "audio") /
                            ("g" + std::to_string(i % 8));
    fs::create_directories(folder);
    // Most files are small; every sixteenth is a large bundle.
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
  p.archive = p.root / "resfile.zip";
  if (!ZipHelper::Zip({tree.string()}, p.archive.string())) return false;
  std::printf("package: %zu files, %.1f MB, archive %.1f MB\n", static_cast<std::size_t>(320),
              total / 1048576.0, fs::file_size(p.archive) / 1048576.0);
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

// Passes every run to the console and keeps, by name, the best time per iteration over the repetitions:
// the least disturbed one on a loaded machine.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double time = run.GetAdjustedRealTime();
      auto [it, added] = times_.emplace(run.run_name.function_name, time);
      if (!added && time < it->second) it->second = time;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio() const {
    const auto helper = times_.find("UnpackZipHelper");
    const auto tool = times_.find("UnpackUnzipTool");
    if (helper == times_.end() || tool == times_.end() || tool->second <= 0) return;
    std::printf("ratio unzip: %.2f\n", helper->second / tool->second);
  }

 private:
  std::map<std::string, double> times_;
};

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
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintRatio();
  Clean(ThePackage().root);
  return 0;
}
