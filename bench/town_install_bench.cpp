// Delivering town-sized packages over loopback, the lobby's way against the command-line tools, in the
// same run. Three packages (50 MB in 320 files, 50 MB in 5 000 files, 200 MB in 320 files: bundles that
// barely compress beside text that compresses well, in nested folders) are generated at start, each as
// its own town, and served by the local content server on 127.0.0.1.
//
// The lobby's way, as a town's full package travels: the host's full downloader fetches the URL
// ("add_download_task_for_url" through the bridge wrapper), its FINISHED report arrives through the
// bridge's pump, "move_file_to" puts the file in the town's "zip" folder, and `GameInstaller::UnzipGameZip`
// installs it into "resfile". Frames run back to back with a 1 ms pause, so the frame loop leaves the
// host's and the installer's threads a core, and each hand-over waits at most about a frame.
// The baseline: `curl` to a file, then `unzip` of that file, on the same URL.
//
// Prints, as lobby time / tools time, "ratio curl+unzip_320_files: X.XX", "ratio curl+unzip_5000_files:
// X.XX" and "ratio curl+unzip_200mb: X.XX" at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/best_time_reporter.h"
#include "bench/common/package_tree.h"
#include "bridge/AppNativeCommunicator.h"
#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/NativeCommunicater.h"
#include "bridge/NativeMessageComponet.h"
#include "bridge/NativeMessageDistributer.h"
#include "core/ZipHelper.h"
#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/host/content_server.h"
#include "platform/host/simulated_host.h"
#include "towns/DownloadStatus.h"
#include "towns/FileManager.h"
#include "towns/GameInstaller.h"

namespace {

namespace fs = std::filesystem;
using NV::Game::Core::ZipHelper;
using NV::GameLobby::AppRunningEnvironment;
using NV::GameLobby::DownloadStatus;
using NV::GameLobby::FileManager;
using NV::GameLobby::GameInstaller;
using NV::Third::Native::AppNativeCommunicator;
using NV::Third::Native::AppNativeCommunicatorExtension;
using NV::Third::Native::NativeCommunicater;
using NV::Third::Native::NativeMessageDistributer;

// The packages measured: the town's code, its files and its bytes, and the label of its ratio.
struct PackageCase {
  const char* code;
  int files;
  std::size_t bytes;
  const char* label;
};
constexpr PackageCase kCases[] = {
    {"town_bench", 320, 50u << 20, "curl+unzip_320_files"},
    {"town_bench_many", 5000, 50u << 20, "curl+unzip_5000_files"},
    {"town_bench_big", 320, 200u << 20, "curl+unzip_200mb"},
};
constexpr std::size_t kCaseCount = sizeof kCases / sizeof kCases[0];
// Longest wait for one download or one install before the run counts as failed.
constexpr auto kPatience = std::chrono::seconds(120);

// What the package holds, to check each install against.
struct TreeSize {
  std::size_t files = 0;
  std::uintmax_t bytes = 0;
  bool operator==(const TreeSize&) const = default;
};

TreeSize SizeOf(const fs::path& root) {
  TreeSize size;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return size;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    ++size.files;
    size.bytes += entry.file_size();
  }
  return size;
}

// The last report of the download task, as the pump hands it over on the main thread.
struct DownloadOutcome {
  bool finished = false;
  bool failed = false;
  std::string text{};  // the file's path when finished, the error otherwise
};

struct Setup {
  fs::path root{};
  fs::path content{};
  TreeSize package[kCaseCount]{};
  std::string url[kCaseCount]{};
  // The URL of the delivery under way, whose reports count.
  std::string awaited{};
  std::unique_ptr<host::ContentServer> server{};
  std::shared_ptr<host::SimulatedHost> host{};
  DownloadOutcome download{};
};

// Never destroyed: the bridge keeps the host it was given until the process ends, so the host's threads
// must not be joined by static destructors after the engine is gone.
Setup& TheSetup() {
  static Setup* setup = new Setup;
  return *setup;
}

void Clean(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

bool MakePackage(Setup& s, std::size_t which);

// Writes each case's package tree and its archive into the content folder as a town's full package.
bool MakePackages(Setup& s) {
  for (std::size_t i = 0; i < kCaseCount; ++i)
    if (!MakePackage(s, i)) return false;
  return true;
}

bool MakePackage(Setup& s, std::size_t which) {
  const PackageCase& c = kCases[which];
  const fs::path tree = s.root / "tree";
  bench_support::WritePackageTree(tree, 20240611 + which, c.files, c.bytes);
  s.package[which] = SizeOf(tree);
  // The archive's root holds what "resfile" holds.
  const fs::path archive = s.content / "towns" / c.code / "zip" / "resfile.zip";
  fs::create_directories(archive.parent_path());
  std::vector<std::string> tops;
  for (const char* kind : bench_support::kPackageKinds) tops.push_back((tree / kind).string());
  if (!ZipHelper::Zip(tops, archive.string())) return false;
  Clean(tree);
  std::printf("package %s: %zu files, %.1f MB, archive %.1f MB\n", c.code, s.package[which].files,
              s.package[which].bytes / 1048576.0, fs::file_size(archive) / 1048576.0);
  return true;
}

// The engine, the simulated host and the bridge wired as start-up wires them on a phone, and the
// content server serving the package.
bool Wire(Setup& s) {
  engine::Debug::SetConsoleEcho(false);
  engine::EngineSettings settings;
  settings.platform = engine::RuntimePlatform::Android;
  settings.persistent_path = (s.root / "persistent").string();
  settings.temporary_path = (s.root / "cache").string();
  fs::create_directories(settings.persistent_path);
  fs::create_directories(settings.temporary_path);
  engine::Engine::Reset(std::move(settings));
  engine::Application::set_platform(engine::RuntimePlatform::Android);

  s.host = std::make_shared<host::SimulatedHost>();
  host::NativeCommunicatorForAndroid::Install(s.host);
  engine::GameObject* pump = engine::GameObject::Create("NativeMessagePump");
  engine::Object::DontDestroyOnLoad(pump);
  pump->AddComponent<NV::Third::Native::NativeMessageComponet>();
  NativeMessageDistributer::sharedInstance().Start();
  NativeCommunicater::regist_functions();
  (void)AppNativeCommunicator::Instance();
  NativeCommunicater::report_download_task_delegate_call_back =
      [](const std::string& url, std::int32_t status, std::int32_t, std::int32_t, std::int32_t,
         const std::string& errmsg) {
        Setup& setup = TheSetup();
        if (url != setup.awaited) return;
        if (status == static_cast<std::int32_t>(DownloadStatus::ESTATUS::DOWNLOAD_TASK_FINISHED)) {
          setup.download = {.finished = true, .failed = false, .text = errmsg};
        } else if (status == static_cast<std::int32_t>(DownloadStatus::ESTATUS::DOWNLOAD_TASK_FAILED)) {
          setup.download = {.finished = false, .failed = true, .text = errmsg};
        }
      };

  s.server = std::make_unique<host::ContentServer>(host::ContentServerOptions{.folder = s.content});
  if (!s.server->Start()) return false;
  for (std::size_t i = 0; i < kCaseCount; ++i)
    s.url[i] =
        AppRunningEnvironment::GetThirdGameZipHost(s.server->Url(std::string("/towns/") + kCases[i].code));
  return true;
}

void Unwire(Setup& s) {
  NativeCommunicater::report_download_task_delegate_call_back = nullptr;
  s.server->Stop();
  s.host->Flush();
}

// Runs frames until `done` holds; false when it did not within `kPatience`.
bool RunFramesUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine::Engine::Get().RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// One delivery of the town's full package; the reason when it failed.
std::optional<std::string> DeliverTown(std::size_t which) {
  Setup& s = TheSetup();
  const char* code = kCases[which].code;
  s.download = {};
  s.awaited = s.url[which];
  AppNativeCommunicatorExtension::AddDownloadTaskForUrl(s.awaited);
  if (!RunFramesUntil([&] { return s.download.finished || s.download.failed; }))
    return "the download did not end in time";
  if (s.download.failed) return "the download failed: " + s.download.text;
  const std::optional<std::string> pending =
      AppRunningEnvironment::GetThirdGameZipCachePath(code, "resfile.zip");
  if (!pending || !FileManager::MoveFileTo(s.download.text, *pending))
    return "the host did not move the package";
  const auto install = GameInstaller::UnzipGameZip(code);
  if (!RunFramesUntil([&] { return install->isDone(); })) return "the install did not end in time";
  if (!install->succeeded() || !install->installed()) return "the install failed: " + install->error();
  return std::nullopt;
}

void InstallLobby(benchmark::State& state) {
  const std::size_t which = static_cast<std::size_t>(state.range(0));
  const fs::path town = *AppRunningEnvironment::GetThirdGameRootPath(kCases[which].code);
  for (auto _ : state) {
    state.PauseTiming();
    Clean(town);
    state.ResumeTiming();
    if (const std::optional<std::string> why = DeliverTown(which)) {
      state.SkipWithError(why->c_str());
      return;
    }
  }
  if (SizeOf(fs::path(town) / "resfile") != TheSetup().package[which])
    state.SkipWithError("the installed files are not the package's");
  Clean(town);
}

void InstallCurlUnzip(benchmark::State& state) {
  const std::size_t which = static_cast<std::size_t>(state.range(0));
  const fs::path dest = TheSetup().root / "tools";
  const fs::path archive = dest / "resfile.zip";
  const fs::path out = dest / "resfile";
  const std::string fetch =
      "curl -sS --fail --create-dirs -o '" + archive.string() + "' '" + TheSetup().url[which] + "'";
  const std::string unpack = "unzip -q -o '" + archive.string() + "' -d '" + out.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    Clean(dest);
    state.ResumeTiming();
    if (std::system(fetch.c_str()) != 0) {
      state.SkipWithError("curl failed");
      return;
    }
    if (std::system(unpack.c_str()) != 0) {
      state.SkipWithError("unzip failed");
      return;
    }
  }
  if (SizeOf(out) != TheSetup().package[which]) state.SkipWithError("unzip did not give the package's files");
  Clean(dest);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Setup& s = TheSetup();
  s.root = fs::temp_directory_path() / ("lobby-town-install-bench-" + std::to_string(::getpid()));
  s.content = s.root / "content";
  if (!MakePackages(s) || !Wire(s)) {
    std::fprintf(stderr, "could not make or serve the package\n");
    Clean(s.root);
    return 1;
  }
  // Alternating repetitions, so both see the same drift of the machine's load; two deliveries each.
  for (std::size_t c = 0; c < kCaseCount; ++c) {
    for (int i = 0; i < 3; ++i) {
      benchmark::RegisterBenchmark("InstallLobby", InstallLobby)
          ->Arg(static_cast<std::int64_t>(c))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(2);
      benchmark::RegisterBenchmark("InstallCurlUnzip", InstallCurlUnzip)
          ->Arg(static_cast<std::int64_t>(c))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(2);
    }
  }
  bench_support::BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (std::size_t c = 0; c < kCaseCount; ++c) {
    const std::string arg = "/" + std::to_string(c);
    reporter.PrintRatio(kCases[c].label, "InstallLobby" + arg, "InstallCurlUnzip" + arg);
  }
  Unwire(s);
  Clean(s.root);
  return 0;
}
