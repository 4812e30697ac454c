// The image preloader: files already on disk, one download per URL and object, the scale's clamp and its
// file name, the scaled copy's size and format, and failures (not an image, a failed write) that call
// back false and remove the component.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "extensions/GameObjectImagePreloader.h"
#include "extensions/GameObjectTextureExtension.h"
#include "extensions/WebImageCacheManager.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/raw_image.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/engine/media/media_test_util.h"
#include "tests/engine/web/web_test_util.h"
#include "tests/extensions/web_image_test_util.h"

namespace {

namespace fs = std::filesystem;
using NV::Third::Extension::GameObjectImagePreloader;
using NV::Third::Extension::GameObjectTextureExtension;
using NV::Third::Extension::WebImageCacheManager;
using testing_support::HttpResponse;

// One callback as it was received. On success the message is the path of the file on disk; on
// failure it is a non-empty reason.
struct Call {
  bool result;
  std::string url;
  float scale;
  std::string message;
};

class ImagePreloaderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    obj_ = engine::GameObject::Create("Preloads");
    // The upper-case extension is deliberate input for the format choice: the scaled copy of this
    // image must still come out as PNG.
    server_.Route("/wide.PNG", HttpResponse{.body = web_image_test::ImageBytes(150, 100)});
    server_.Route("/photo.jpg", HttpResponse{.body = web_image_test::ImageBytes(150, 100, /*jpg=*/true)});
    server_.Route("/page", HttpResponse{.body = "<html></html>", .content_type = "text/html"});
  }
  GameObjectImagePreloader::GameObjectSpriteLoaderDelegate Into(std::vector<Call>& calls) {
    // The vector is captured by reference, so it has to outlive the download. The URL and message
    // are copied into the record.
    return [&calls](bool ok, const std::string& url, float scale, const std::string& message) {
      calls.push_back({ok, url, scale, message});
    };
  }
  std::size_t Preloaders() const {
    std::size_t n = 0;
    // A destroyed component may still be listed, so only live ones are counted; the bool adds 0 or
    // 1.
    for (auto* p : obj_->GetComponents<GameObjectImagePreloader>()) n += engine::IsAlive(p);
    return n;
  }
  bool Until(const std::function<bool()>& condition) { return web_test::StepUntil(condition); }

  engine::Ref<engine::GameObject> obj_;
  testing_support::LocalHttpServer server_;
};

TEST_F(ImagePreloaderTest, OneDownloadPerUrlAndObjectThenTheFileIsThere) {
  const std::string url = server_.Url("/wide.PNG");
  std::vector<Call> first, second;
  // The image is held back until both asks are in: a quick local server could otherwise put the file on
  // disk between them, and the second ask would rightly find it there.
  server_.RouteStalled("/wide.PNG", HttpResponse{.body = web_image_test::ImageBytes(150, 100)});
  // False means the file is not on disk yet and the result will come through the callback.
  EXPECT_FALSE(GameObjectTextureExtension::preload_image(obj_.get(), url, 1.0f, Into(first)));
  EXPECT_FALSE(GameObjectTextureExtension::preload_image(obj_.get(), url, 1.0f, Into(second)));
  ASSERT_TRUE(Until([&] { return server_.RequestCount("/wide.PNG") == 1; }));
  server_.Release("/wide.PNG");
  ASSERT_TRUE(Until([&] { return !first.empty(); }));
  // Two further frames would reveal a late second callback or a late second request.
  StepFrames(2);
  EXPECT_EQ(server_.RequestCount("/wide.PNG"), 1);
  ASSERT_EQ(first.size(), 1u);
  // The ask that joined a running download gets no callback of its own; only the first one's
  // delegate is called.
  EXPECT_TRUE(second.empty());
  EXPECT_TRUE(first[0].result);
  EXPECT_EQ(first[0].message, WebImageCacheManager::get_cached_file_name(url));
  EXPECT_EQ(Preloaders(), 0u);

  // On disk now: true at once, no callback, and the component goes 0.1 s later.
  std::vector<Call> third;
  EXPECT_TRUE(GameObjectTextureExtension::preload_image(obj_.get(), url, 1.0f, Into(third)));
  EXPECT_EQ(Preloaders(), 1u);
  // 0.05 s is short of the 0.1 s delay, and the next step brings the total to 0.11 s. The plain
  // step after that gives the removal a frame to complete.
  Step(0.05);
  EXPECT_EQ(Preloaders(), 1u);
  Step(0.06);
  Step();
  EXPECT_EQ(Preloaders(), 0u);
  EXPECT_TRUE(third.empty());
  EXPECT_EQ(server_.RequestCount("/wide.PNG"), 1);
  // A null object also gives false, so false alone does not promise a later callback.
  EXPECT_FALSE(GameObjectTextureExtension::preload_image(nullptr, url));
}

TEST_F(ImagePreloaderTest, TheCacheShowsAPreloadedImageWithTheServerDown) {
  const std::string url = server_.Url("/wide.PNG");
  std::vector<Call> calls;
  GameObjectTextureExtension::preload_image(obj_.get(), url, 1.0f, Into(calls));
  ASSERT_TRUE(Until([&] { return !calls.empty(); }));
  // From here on a new download would end in an error, so a good texture can only come from the
  // preloaded file.
  server_.Route("/wide.PNG", HttpResponse{.status = 500, .body = "down"});
  engine::GameObject::Create("AppRoot");
  engine::GameObject* shown = engine::GameObject::Create("Shown");
  shown->AddComponent<engine::RawImage>();
  // Zero stands for no callback yet. A failure sets -1, so it ends the wait below and then fails
  // the width check instead of timing out.
  int width = 0;
  GameObjectTextureExtension::load_texture(
      shown, url, nullptr,
      [&](bool ok, std::shared_ptr<engine::Texture2D> t, const std::string&, const std::string&) {
        width = ok && t ? t->width() : -1;
      });
  ASSERT_TRUE(Until([&] { return width != 0; }));
  EXPECT_EQ(width, 150);
  // The one request is the preload's own; showing the image added none.
  EXPECT_EQ(server_.RequestCount("/wide.PNG"), 1);
}

TEST_F(ImagePreloaderTest, TheScaleIsClampedAndWrittenTheSameWayEverywhere) {
  const std::string url = "https://img.test/a.png";
  struct Case {
    float asked;
    std::string expectedPath;
  };
  // The scale is appended to the URL before the file name is made. 0 and -3 both clamp to 0.01,
  // and 2 clamps to 1. Full size has no suffix, so it shares the plain URL's file, and 0.5 is
  // written without trailing zeros.
  const Case cases[] = {
      {0.0f, WebImageCacheManager::get_cached_file_name(url + "x0.01")},
      {-3.0f, WebImageCacheManager::get_cached_file_name(url + "x0.01")},
      {0.5f, WebImageCacheManager::get_cached_file_name(url + "x0.5")},
      {0.25f, WebImageCacheManager::get_cached_file_name(url + "x0.25")},
      {2.0f, WebImageCacheManager::get_cached_file_name(url)},
      {1.0f, WebImageCacheManager::get_cached_file_name(url)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // A file at the expected path makes PreLoadImageFromURL answer true without a download.
    media_test::WriteAll(c.expectedPath, media_test::Bytes{1});
    auto* p = obj_->AddComponent<GameObjectImagePreloader>();
    EXPECT_TRUE(p->PreLoadImageFromURL(url, c.asked));
    // Leaves no file behind that could answer a later case which looked up the wrong name.
    fs::remove(c.expectedPath);
  }
  // The static helper has to build the same name as the lookup inside PreLoadImageFromURL, since
  // callers use it to find the scaled copy.
  EXPECT_EQ(GameObjectImagePreloader::ScaledCacheFileName(url, 0.5f),
            WebImageCacheManager::get_cached_file_name(url + "x0.5"));
}

TEST_F(ImagePreloaderTest, TheScaledCopyHasTheScaledSizeAndTheFormatTheUrlNames) {
  struct Case {
    const char* path;
    float scale;
    int width, height;
    bool png;
  };
  // From 150 x 100, a scale of 0.01 gives 1.5 x 1, which is stored as 1 x 1. A scale of 0.5 gives
  // 75 x 50, and 0.1 gives 15 x 10.
  const Case cases[] = {
      {"/wide.PNG", 0.01f, 1, 1, true},
      {"/wide.PNG", 0.5f, 75, 50, true},
      {"/photo.jpg", 0.1f, 15, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.scale));
    const std::string url = server_.Url(c.path);
    // The component is used directly here, so the test fills in the URL and callback itself before
    // starting it.
    auto* p = obj_->AddComponent<GameObjectImagePreloader>();
    p->url = url;
    std::vector<Call> calls;
    p->callback = Into(calls);
    // In the second case the full image is already on disk from the first, yet the answer is still
    // false: what counts is the copy at the requested scale.
    EXPECT_FALSE(p->PreLoadImageFromURL(url, c.scale));
    ASSERT_TRUE(Until([&] { return !calls.empty(); }));
    // Fatal, because the checks that follow read the file this result promises.
    ASSERT_TRUE(calls[0].result) << calls[0].message;
    const std::string scaledPath = GameObjectImagePreloader::ScaledCacheFileName(url, c.scale);
    // For a scaled request the callback names the scaled copy, not the full image.
    EXPECT_EQ(calls[0].message, scaledPath);
    const std::string scaled = media_test::ReadAll(scaledPath);
    EXPECT_EQ(web_image_test::IsPng(scaled), c.png);
    EXPECT_EQ(web_image_test::IsJpg(scaled), !c.png);
    // The starting size is a placeholder; LoadImage takes the real size from the file's content.
    engine::Texture2D decoded(1, 1);
    ASSERT_TRUE(decoded.LoadImage(media_test::Bytes(scaled.begin(), scaled.end())));
    EXPECT_EQ(decoded.width(), c.width);
    EXPECT_EQ(decoded.height(), c.height);
    // The full image is kept as it came.
    EXPECT_EQ(media_test::ReadAll(WebImageCacheManager::get_cached_file_name(url)),
              web_image_test::ImageBytes(150, 100, !c.png));
    Step();
  }
}

TEST_F(ImagePreloaderTest, AFailureCallsBackFalseWritesNothingAndRemovesTheComponent) {
  struct Case {
    const char* name;
    std::string url;
    bool blockTheFolder;
  };
  // The first three fail before there is an image to store. The last downloads a good image and
  // fails only when writing it.
  const Case cases[] = {
      {"an HTML page", server_.Url("/page"), false},
      {"HTTP 404", server_.Url("/nothing"), false},
      {"refused connection", testing_support::LocalHttpServer::RefusingUrl("/a.png"), false},
      {"the cache folder cannot be made", server_.Url("/wide.PNG"), true},
  };
  const fs::path folder = fs::path(engine::Application::persistentDataPath()) / "png";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, so the blocking file below can take the folder's place.
    fs::remove_all(folder);
    // A plain file under the folder's name makes creating the folder fail. The temporary stream
    // closes at the end of the statement, so the file exists before the preload starts.
    if (c.blockTheFolder) std::ofstream(folder) << "a file where the folder belongs";
    std::vector<Call> calls;
    // Even a request bound to fail returns false first; the failure itself is told by the
    // callback.
    EXPECT_FALSE(GameObjectTextureExtension::preload_image(obj_.get(), c.url, 1.0f, Into(calls)));
    ASSERT_TRUE(Until([&] { return !calls.empty(); }));
    // The component is counted only after one more frame, which gives its removal time to happen.
    Step();
    EXPECT_FALSE(calls[0].result);
    EXPECT_FALSE(calls[0].message.empty());
    EXPECT_EQ(Preloaders(), 0u);
    EXPECT_FALSE(fs::is_regular_file(WebImageCacheManager::get_cached_file_name(c.url)));
    // Also deletes a plain file at that path, so the cache can make its folder again.
    fs::remove_all(folder);
  }
}

}  // namespace
