// Unpacking a town-sized package with ZipHelper against the floor, a bare extraction loop over libzip
// and its zlib inflater that checks nothing and digests nothing, and against the `unzip` program, all on
// the same archive in the same run. The package (about 50 MB in a few hundred files: bundles that barely
// compress beside text that compresses well, in nested folders) is generated at start into a temporary
// folder; every case's output is compared with the package's files.
//
// Prints at the end, as ZipHelper time / baseline time: "ratio unzip_floor: X.XX" (ZipHelper on the
// calling thread alone), "ratio unzip_floor_parallel: X.XX" (ZipHelper inflating on its worker threads),
// the same two with every file digested as the installer has them ("unzip_floor_digests",
// "unzip_floor_parallel_digests"; the floor digests nothing) and "ratio unzip: X.XX" (against the
// `unzip` program).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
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
  fs::path tree;  // the package's files, as the archive holds them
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
  p.tree = p.root / "tree";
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

// Every regular file below `root`, as relative path -> content.
std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[it->path().lexically_relative(root).generic_string()] = bytes.str();
  }
  return files;
}

// Whether `dest` holds exactly the package's files; a case that gives anything else is an error.
bool SameAsPackage(const fs::path& dest) {
  static const std::map<std::string, std::string> package = Files(ThePackage().tree);
  return Files(dest) == package;
}

// Runs `unpack` into a fresh `dest` per iteration, then checks the last output against the package.
template <typename Unpack>
void Measure(benchmark::State& state, const char* what, Unpack unpack) {
  const fs::path dest = ThePackage().root / ("out-" + std::string(what));
  for (auto _ : state) {
    state.PauseTiming();
    Clean(dest);
    state.ResumeTiming();
    if (!unpack(dest)) {
      state.SkipWithError((std::string(what) + " failed").c_str());
      return;
    }
  }
  if (!SameAsPackage(dest))
    state.SkipWithError((std::string(what) + " did not give the package's files").c_str());
  Clean(dest);
}

// ZipHelper with a fixed number of inflating threads (0: its default), with or without file digests.
struct Workers : ZipHelper::UnzipCallback {
  Workers(unsigned n, bool digest) : count(n), digests(digest) {}
  unsigned UnzipWorkers() const override { return count; }
  bool WantsDigests() const override { return digests; }
  unsigned count;
  bool digests;
};

void UnpackZipHelper(benchmark::State& state) {
  Measure(state, "helper", [](const fs::path& dest) {
    Workers one(1, false);
    return ZipHelper::UnzipFile(ThePackage().archive.string(), dest.string(), "", &one);
  });
}

void UnpackZipHelperParallel(benchmark::State& state) {
  Measure(state, "helper-parallel", [](const fs::path& dest) {
    Workers defaults(0, false);
    return ZipHelper::UnzipFile(ThePackage().archive.string(), dest.string(), "", &defaults);
  });
}

// As the installer unpacks: every file digested for the install record.
void UnpackZipHelperDigests(benchmark::State& state) {
  Measure(state, "helper-digests", [](const fs::path& dest) {
    Workers one(1, true);
    return ZipHelper::UnzipFile(ThePackage().archive.string(), dest.string(), "", &one);
  });
}

void UnpackZipHelperParallelDigests(benchmark::State& state) {
  Measure(state, "helper-parallel-digests", [](const fs::path& dest) {
    Workers defaults(0, true);
    return ZipHelper::UnzipFile(ThePackage().archive.string(), dest.string(), "", &defaults);
  });
}

// The floor: each entry read through libzip (zlib inflates, libzip checks the CRC) and written with
// plain system calls; folders made as the entries name them.
bool FloorExtract(const fs::path& dest) {
  int code = 0;
  zip_t* archive = zip_open(ThePackage().archive.c_str(), ZIP_RDONLY, &code);
  if (!archive) return false;
  std::unique_ptr<char[]> buffer(new char[256 * 1024]);
  bool ok = true;
  fs::path made;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; ok && i < count; ++i) {
    const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    const fs::path target = dest / name;
    if (name.back() == '/') {
      fs::create_directories(target);
      continue;
    }
    if (target.parent_path() != made) {
      fs::create_directories(target.parent_path());
      made = target.parent_path();
    }
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ok = file && fd >= 0;
    for (zip_int64_t got = 0; ok && (got = zip_fread(file, buffer.get(), 256 * 1024)) != 0;)
      ok = got > 0 && ::write(fd, buffer.get(), static_cast<std::size_t>(got)) == got;
    if (file) ok = zip_fclose(file) == 0 && ok;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
  }
  zip_discard(archive);
  return ok;
}

void UnpackFloor(benchmark::State& state) {
  Measure(state, "floor", FloorExtract);
}

void UnpackUnzipTool(benchmark::State& state) {
  Measure(state, "unzip", [](const fs::path& dest) {
    const std::string command =
        "unzip -q -o '" + ThePackage().archive.string() + "' -d '" + dest.string() + "'";
    return std::system(command.c_str()) == 0;
  });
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
    benchmark::RegisterBenchmark("UnpackFloor", UnpackFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("UnpackZipHelper", UnpackZipHelper)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("UnpackZipHelperParallel", UnpackZipHelperParallel)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("UnpackZipHelperDigests", UnpackZipHelperDigests)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("UnpackZipHelperParallelDigests", UnpackZipHelperParallelDigests)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("UnpackUnzipTool", UnpackUnzipTool)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  bench_support::BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintRatio("unzip_floor", "UnpackZipHelper", "UnpackFloor");
  reporter.PrintRatio("unzip_floor_parallel", "UnpackZipHelperParallel", "UnpackFloor");
  reporter.PrintRatio("unzip_floor_digests", "UnpackZipHelperDigests", "UnpackFloor");
  reporter.PrintRatio("unzip_floor_parallel_digests", "UnpackZipHelperParallelDigests", "UnpackFloor");
  reporter.PrintRatio("unzip", "UnpackZipHelper", "UnpackUnzipTool");
  Clean(ThePackage().root);
  return 0;
}
