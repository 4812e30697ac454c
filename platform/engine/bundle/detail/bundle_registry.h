#pragma once
// The loaded bundles of one engine run. Internal to platform/engine/bundle.
//
// The registry is made on first use and owned by its async-work hook, so Engine::Reset (which drops every
// hook) ends it: its destructor unloads every bundle with its assets. Worker threads never see it; they
// hand their results to a queue of their own, which the hook drains on the main thread.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/bundle/detail/bundle_format.h"

namespace engine {
class AssetBundle;
class AssetBundleCreateRequest;
}  // namespace engine

namespace engine::detail {

// What a worker thread read for one file: the parsed contents, or the reason it failed. Plain data: a
// worker touches no engine object.
struct FileReadResult {
  std::string file_key{};
  bool ok = false;
  std::string error{};
  BundleContents contents{};
};

class FileReadQueue {
 public:
  // Safe from any thread.
  void Push(FileReadResult result);
  std::vector<FileReadResult> Take();

 private:
  std::mutex mutex_;
  std::vector<FileReadResult> results_;
};

// A file being read on a worker thread. The worker writes `progress`; the main thread copies it into the
// request once a frame.
struct FileRead {
  std::shared_ptr<AssetBundleCreateRequest> request{};
  std::shared_ptr<std::atomic<float>> progress{};
  std::string file_path{};
};

class BundleRegistry {
 public:
  // The registry of the current engine run, made on first use.
  static BundleRegistry& Get();
  // The same, or null when no bundle work has happened in this run.
  static BundleRegistry* Current();

  BundleRegistry();
  ~BundleRegistry();
  BundleRegistry(const BundleRegistry&) = delete;
  BundleRegistry& operator=(const BundleRegistry&) = delete;

  // The loaded bundle of a file (by its canonical path), or null.
  std::shared_ptr<AssetBundle> FindByFile(const std::string& file_key) const;
  void Remove(const AssetBundle* bundle);

  std::vector<std::shared_ptr<AssetBundle>> loaded;  // load order
  // Files being read, by canonical path; every caller of one file shares its request.
  std::map<std::string, FileRead> reading;
  std::shared_ptr<FileReadQueue> read_results = std::make_shared<FileReadQueue>();
};

// The canonical form of a bundle file's path: the key of "the same file".
std::string FileKey(const std::string& path);

}  // namespace engine::detail
