// Loading bundle files on a worker thread: progress, completion in the frame's async-work step, shared
// requests for one file, and failures reported through the request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/text_asset.h"
#include "tests/common/log_capture.h"
#include "tests/engine/bundle/bundle_test_support.h"

namespace {

using engine::AssetBundle;
using engine::AssetBundleCreateRequest;
using engine::BundleWriter;

// A bundle big enough to be read in several chunks.
BundleWriter LargeBundle() {
  BundleWriter w;
  w.SetName("large.bundle");
  // EXPECT is used because ASSERT can't return from a function with a result. The 3 MiB payload
  // makes the read long enough for requests to overlap it.
  EXPECT_TRUE(w.AddAsset("Data/big.bytes", {"TextAsset"}, std::string(3 * 1024 * 1024, 'x')));
  EXPECT_TRUE(w.AddAsset("Data/small.txt", {"TextAsset"}, "small"));
  return w;
}

// Watches a request from both sides of the async-work step of every frame.
class RequestWatcher : public engine::MonoBehaviour {
 public:
  // Has to be set before the first frame; both callbacks use it unchecked.
  std::shared_ptr<AssetBundleCreateRequest> request;
  std::vector<float> progress;    // in Update, each frame
  // -1 means never seen done. Only the first such frame is kept, since later frames fail the check
  // for a negative value.
  int frame_done_in_update = -1;  // frame counter values
  int frame_done_in_late_update = -1;
  // Counts this component's own updates, starting at 1, and not the engine's frames.
  int frame = 0;
  void Update() override {
    // Raised before anything else, so LateUpdate of the same frame reads the same number.
    ++frame;
    progress.push_back(request->progress());
    if (request->isDone() && frame_done_in_update < 0) frame_done_in_update = frame;
  }
  void LateUpdate() override {
    if (request->isDone() && frame_done_in_late_update < 0) frame_done_in_late_update = frame;
  }
};

using BundleAsyncLoadTest = bundle_tests::BundleTest;

TEST_F(BundleAsyncLoadTest, RequestReportsProgressAndCompletesInTheAsyncWorkStep) {
  const std::string file = WriteBundle(LargeBundle(), "large.bundle");
  auto request = AssetBundle::LoadFromFileAsync(file);
  ASSERT_TRUE(request);
  // Even if the worker were finished by now, completion waits for a frame, so this holds without
  // any timing luck.
  EXPECT_FALSE(request->isDone());
  EXPECT_FALSE(request->assetBundle());
  EXPECT_LT(request->progress(), 1.0f);
  auto* watcher = engine::GameObject::Create("watcher")->AddComponent<RequestWatcher>();
  watcher->request = request;

  // How many frames this takes depends on the worker thread, so the test waits for the condition
  // instead of stepping a fixed number.
  ASSERT_TRUE(StepUntil([&] { return request->isDone(); }));
  // Done between Update and LateUpdate of one frame: in that frame's async-work step.
  EXPECT_GT(watcher->frame_done_in_late_update, 0);
  // Stepping stops after the frame that completed the request, so no later Update gets to see it
  // done.
  EXPECT_EQ(watcher->frame_done_in_update, -1);
  // Starts at 1 to compare neighbours, and does nothing when only one frame was needed.
  for (std::size_t i = 1; i < watcher->progress.size(); ++i)
    EXPECT_LE(watcher->progress[i - 1], watcher->progress[i]) << "progress never falls";
  for (float p : watcher->progress) EXPECT_LT(p, 1.0f) << "1 only once done";
  EXPECT_FLOAT_EQ(request->progress(), 1.0f);

  auto bundle = request->assetBundle();
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "large.bundle");
  // Both assets are read back, so a chunk lost or misplaced during the read would show in the
  // content or the size.
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("Data/small.txt")->text(), "small");
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("Data/big.bytes")->text().size(), 3u * 1024 * 1024);
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), std::vector<std::shared_ptr<AssetBundle>>{bundle});
}

TEST_F(BundleAsyncLoadTest, ConcurrentLoadsOfOneFileShareOneRequestAndOneBundle) {
  const std::string file = WriteBundle(LargeBundle(), "large.bundle");
  testing_support::LogCapture log;
  auto first = AssetBundle::LoadFromFileAsync(file);
  auto second = AssetBundle::LoadFromFileAsync(file);
  // "sub" and ".." cancel out, so this names the same file and has to find the pending request.
  auto third = AssetBundle::LoadFromFileAsync((tempDir() / "sub" / ".." / "large.bundle").string());
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, third) << "the same file by another spelling of its path";

  ASSERT_TRUE(StepUntil([&] { return first->isDone(); }));
  ASSERT_TRUE(first->assetBundle());
  // Three callers, one read and one bundle; a second load of the file would have been refused with
  // an error.
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(BundleAsyncLoadTest, SynchronousLoadDuringTheReadGivesTheRequestTheSameBundle) {
  const std::string file = WriteBundle(LargeBundle(), "large.bundle");
  testing_support::LogCapture log;
  auto request = AssetBundle::LoadFromFileAsync(file);
  // Loads the whole file at once while the request is still pending. When the request completes,
  // it adopts this bundle and logs no error, because it was made before the file was taken.
  auto now = AssetBundle::LoadFromFile(file);
  ASSERT_TRUE(now);
  ASSERT_TRUE(StepUntil([&] { return request->isDone(); }));
  EXPECT_EQ(request->assetBundle(), now);
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(BundleAsyncLoadTest, FailuresCompleteTheRequestEmptyWithAnErrorLine) {
  const std::string good = WriteBundle(LargeBundle(), "large.bundle");
  // Long enough to be opened and read, but it starts with a zip signature, so it fails on the
  // format and not on the file access.
  const std::string corrupt = WriteRaw("PK\x03\x04 this is a zip, not a bundle", "corrupt.bundle");
  // Keeps the good file taken, so a new request for it is refused.
  auto loaded = AssetBundle::LoadFromFile(good);
  ASSERT_TRUE(loaded);

  struct Case {
    std::string path;
    std::string error;
  };
  const std::vector<Case> cases = {
      {good, "is loaded already"},
      {(tempDir() / "missing.bundle").string(), "can't open the file"},
      {corrupt, "bad magic"},
      {tempDir().string(), "can't"},  // a folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case, so the count of 1 below isn't raised by the cases before.
    testing_support::LogCapture log;
    auto request = AssetBundle::LoadFromFileAsync(c.path);
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->isDone()) << "failures are reported in a later frame, like successes";
    ASSERT_TRUE(StepUntil([&] { return request->isDone(); }));
    EXPECT_FALSE(request->assetBundle());
    // The line names the path just as the caller gave it, once per request.
    EXPECT_EQ(log.Count("AssetBundle: '" + c.path + "' can't be loaded"), 1);
    EXPECT_TRUE(log.Contains(c.error));
  }
  EXPECT_TRUE(loaded->isLoaded()) << "a refused second load leaves the loaded bundle alone";
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
}

TEST_F(BundleAsyncLoadTest, ARequestAfterTheFirstCompletedIsRefusedWhileTheBundleIsLoaded) {
  const std::string file = WriteBundle(LargeBundle(), "large.bundle");
  // Runs to completion first: sharing applies only to a pending request, so the next call gets a
  // new one.
  auto first = AssetBundle::LoadFromFileAsync(file);
  ASSERT_TRUE(StepUntil([&] { return first->isDone(); }));
  ASSERT_TRUE(first->assetBundle());

  testing_support::LogCapture log;
  auto second = AssetBundle::LoadFromFileAsync(file);
  // `first` is still held, so its address can't be reused and the comparison is reliable.
  EXPECT_NE(second, first);
  ASSERT_TRUE(StepUntil([&] { return second->isDone(); }));
  EXPECT_FALSE(second->assetBundle());
  EXPECT_TRUE(log.Contains("is loaded already"));

  // Unloading frees the file, so the third request loads it again.
  first->assetBundle()->Unload(false);
  auto third = AssetBundle::LoadFromFileAsync(file);
  ASSERT_TRUE(StepUntil([&] { return third->isDone(); }));
  EXPECT_TRUE(third->assetBundle());
}

}  // namespace
