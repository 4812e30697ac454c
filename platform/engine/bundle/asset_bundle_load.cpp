// Loading bundles: from files (at once or on a worker thread) and from memory.
#include <algorithm>
#include <exception>
#include <fstream>
#include <new>
#include <system_error>
#include <thread>

#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/detail/bundle_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

// Bytes read between two progress reports.
constexpr std::size_t kReadChunk = 256 * 1024;
// Reading takes the first 90% of a file load's progress; making the bundle on the main thread the rest.
constexpr float kReadShare = 0.9f;

// Reads the whole file, reporting progress when `progress` is given. Thread-safe.
bool ReadFileOnce(const std::string& path, std::string& out, std::string& error,
                  std::atomic<float>* progress) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "can't open the file";
    return false;
  }
  const std::streamoff end = in.tellg();
  if (end < 0) {
    error = "can't read the file";
    return false;
  }
  in.seekg(0);
  try {
    out.resize(static_cast<std::size_t>(end));
  } catch (const std::bad_alloc&) {
    error = "the file is too large to load (" + std::to_string(end) + " bytes)";
    return false;
  } catch (const std::length_error&) {
    error = "the file is too large to load (" + std::to_string(end) + " bytes)";
    return false;
  }
  std::size_t done = 0;
  while (done < out.size()) {
    const std::size_t n = std::min(kReadChunk, out.size() - done);
    in.read(out.data() + done, static_cast<std::streamsize>(n));
    const auto got = static_cast<std::size_t>(in.gcount());
    done += got;
    if (got < n) {
      error = "the file ended while it was read";
      return false;
    }
    if (progress) progress->store(kReadShare * static_cast<float>(done) / static_cast<float>(out.size()));
  }
  return true;
}

bool ReadFile(const std::string& path, std::string& out, std::string& error, std::atomic<float>* progress) {
  // The stream library reports some failures (a folder in place of a file) by throwing.
  try {
    return ReadFileOnce(path, out, error, progress);
  } catch (const std::exception& e) {
    error = std::string("can't read the file: ") + e.what();
    return false;
  }
}

std::string LeafOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void LogLoadError(const std::string& path, const std::string& reason) {
  Debug::LogError("AssetBundle: '" + path + "' can't be loaded: " + reason);
}

// The worker's whole job: read and check one file, then queue the result.
void ReadOnWorker(std::string path, std::string file_key, std::shared_ptr<std::atomic<float>> progress,
                  std::shared_ptr<detail::FileReadQueue> queue) {
  detail::FileReadResult result;
  result.file_key = std::move(file_key);
  try {
    auto data = std::make_shared<std::string>();
    if (ReadFile(path, *data, result.error, progress.get()))
      result.ok = detail::ParseBundle(std::move(data), result.contents, result.error);
  } catch (const std::exception& e) {
    result.ok = false;
    result.error = e.what();
  }
  queue->Push(std::move(result));
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  detail::BundleRegistry& registry = detail::BundleRegistry::Get();
  const std::string key = detail::FileKey(path);
  if (registry.FindByFile(key)) {
    LogLoadError(path, "it is loaded already");
    return nullptr;
  }
  auto data = std::make_shared<std::string>();
  std::string error;
  detail::BundleContents contents;
  if (!ReadFile(path, *data, error, nullptr) || !detail::ParseBundle(std::move(data), contents, error)) {
    LogLoadError(path, error);
    return nullptr;
  }
  // An asynchronous load of the same file that is still reading will share this bundle when it ends.
  return Register(std::move(contents), key, path, LeafOf(path));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  detail::BundleRegistry& registry = detail::BundleRegistry::Get();
  const std::string key = detail::FileKey(path);
  if (auto it = registry.reading.find(key); it != registry.reading.end()) return it->second.request;

  auto request = std::make_shared<AssetBundleCreateRequest>();
  if (registry.FindByFile(key)) {
    Engine::Get().Post([request, path] {
      LogLoadError(path, "it is loaded already");
      request->Complete();
    });
    return request;
  }
  auto progress = std::make_shared<std::atomic<float>>(0.0f);
  try {
    std::thread(ReadOnWorker, path, key, progress, registry.read_results).detach();
  } catch (const std::system_error& e) {
    Engine::Get().Post([request, path, why = std::string(e.what())] {
      LogLoadError(path, "no worker thread: " + why);
      request->Complete();
    });
    return request;
  }
  registry.reading[key] = {request, progress, path};
  return request;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, std::string origin) {
  detail::BundleContents contents;
  std::string error;
  if (!detail::ParseBundle(std::make_shared<const std::string>(std::move(bytes)), contents, error)) {
    LogLoadError(origin, error);
    return nullptr;
  }
  return Register(std::move(contents), {}, {}, std::move(origin));
}

void AssetBundle::CompleteFileLoads(detail::BundleRegistry& registry) {
  for (detail::FileReadResult& result : registry.read_results->Take()) {
    auto it = registry.reading.find(result.file_key);
    if (it == registry.reading.end()) continue;  // not asked for in this engine run
    detail::FileRead read = std::move(it->second);
    registry.reading.erase(it);
    if (auto existing = registry.FindByFile(result.file_key)) {
      // A synchronous load of the same file finished first: one file, one bundle.
      read.request->bundle_ = std::move(existing);
    } else if (result.ok) {
      read.request->bundle_ =
          Register(std::move(result.contents), result.file_key, read.file_path, LeafOf(read.file_path));
    } else {
      LogLoadError(read.file_path, result.error);
    }
    read.request->Complete();
  }
  for (auto& [key, read] : registry.reading) read.request->SetProgress(read.progress->load());
}

}  // namespace engine
