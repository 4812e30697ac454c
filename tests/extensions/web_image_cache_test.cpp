// The web image cache: one request per URL for all its objects, the disk cache (only images that decoded,
// a corrupt file replaced, written atomically into a folder it makes), failures told to every target,
// records released 5 s of game time after their last object, and the display components it fills.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "extensions/GameObjectTextureExtension.h"
#include "extensions/WebImageCacheManager.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/renderers.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/engine/media/media_test_util.h"
#include "tests/engine/web/web_test_util.h"
#include "tests/extensions/web_image_test_util.h"

namespace {

namespace fs = std::filesystem;
using NV::Third::Extension::GameObjectTextureExtension;
using NV::Third::Extension::WebImageCacheManager;
using testing_support::HttpResponse;

// What one callback reported. calls stays 0 until the callback runs, so tests wait on it, and a
// later count shows whether an answer came twice.
struct Heard {
  int calls = 0;
  bool result = false;
  std::string url;
  std::string error;
  int width = 0;
};

class WebImageCacheTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root_ = engine::GameObject::Create("AppRoot");
    // Kept as a member so that tests can compare the file in the disk cache with the served bytes
    // one for one.
    png_ = web_image_test::ImageBytes(4, 2);
    server_ = std::make_unique<testing_support::LocalHttpServer>();
    server_->Route("/a.png", HttpResponse{.body = png_, .content_type = "image/png"});
    // The widths tell the two images apart in a Heard: 4 means /a.png arrived, 3 means /b.png.
    server_->Route("/b.png",
                   HttpResponse{.body = web_image_test::ImageBytes(3, 3), .content_type = "image/png"});
    // Unlike /missing, no error status is set here, so the load has to fail on the body itself.
    server_->Route("/page", HttpResponse{.body = "<html>Sign in</html>", .content_type = "text/html"});
    server_->Route("/missing", HttpResponse{.status = 404, .body = "no"});
  }
  // The time scale is global and one test sets it to 0. Resetting it here also covers a test that
  // an ASSERT ended early.
  void TearDown() override {
    engine::Time::set_timeScale(1.0f);
    EngineTest::TearDown();
  }

  template <typename T>
  engine::GameObject* Make(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<T>();
    return go;
  }
  NV::Third::Extension::WebSpriteTargetHandle::WebSpriteTargetHandleDelegate SpriteInto(Heard& h) {
    // The Heard is captured by reference, so it has to outlive the request. A null sprite is
    // recorded as width 0.
    return [&h](bool ok, std::shared_ptr<engine::Sprite> sprite, const std::string& url,
                const std::string& error) {
      ++h.calls;
      h.result = ok;
      h.url = url;
      h.error = error;
      h.width = sprite ? static_cast<int>(sprite->rect().width) : 0;
    };
  }
  NV::Third::Extension::WebTextureTargetHandle::WebTextureTargetHandleDelegate TextureInto(Heard& h) {
    return [&h](bool ok, std::shared_ptr<engine::Texture2D> texture, const std::string& url,
                const std::string& error) {
      ++h.calls;
      h.result = ok;
      h.url = url;
      h.error = error;
      h.width = texture ? texture->width() : 0;
    };
  }
  // Returns whether the condition came true. Callers wrap it in ASSERT_TRUE, because the checks
  // after it mean nothing without an answer.
  bool Until(const std::function<bool()>& condition) { return web_test::StepUntil(condition); }
  std::string CacheFile(const std::string& url) const {
    return WebImageCacheManager::get_cached_file_name(url);
  }
  // Dereferences the shared instance, which is null when there is no AppRoot, so call it only
  // while root_ is alive.
  WebImageCacheManager& manager() { return *WebImageCacheManager::shared_instance(); }

  engine::Ref<engine::GameObject> root_;
  std::string png_;
  std::unique_ptr<testing_support::LocalHttpServer> server_;
};

TEST_F(WebImageCacheTest, TwoObjectsOfOneUrlShareOneRequestAndBothAreShown) {
  const std::string url = server_->Url("/a.png");
  engine::GameObject* a = Make<engine::Image>("A");
  engine::GameObject* b = Make<engine::RawImage>("B");
  Heard ha, hb;
  GameObjectTextureExtension::load_sprite(a, url, nullptr, SpriteInto(ha));
  // Asked before the test steps a frame. This call has to join the first one's record instead of
  // fetching, which is why the request count below is 1.
  GameObjectTextureExtension::load_texture(b, url, nullptr, TextureInto(hb));
  ASSERT_TRUE(Until([&] { return ha.calls > 0 && hb.calls > 0; }));
  EXPECT_EQ(server_->RequestCount("/a.png"), 1);
  EXPECT_TRUE(ha.result);
  EXPECT_TRUE(hb.result);
  EXPECT_EQ(ha.url, url);
  EXPECT_EQ(hb.width, 4);
  EXPECT_EQ(ha.width, 4);
  // An ASSERT, because the next check dereferences the sprite. That check compares pointers, not
  // pixels: the sprite and the raw image must share one decoded texture.
  ASSERT_TRUE(a->GetComponent<engine::Image>()->sprite());
  EXPECT_EQ(a->GetComponent<engine::Image>()->sprite()->texture(),
            b->GetComponent<engine::RawImage>()->texture());
  // The cache folder was made and holds the bytes as they came.
  EXPECT_EQ(media_test::ReadAll(CacheFile(url)), png_);
}

TEST_F(WebImageCacheTest, ALaterRunLoadsFromDiskWithTheServerDownAndReportsTheAskedUrl) {
  // Taken while the server exists, since server_ is null further down.
  const std::string url = server_->Url("/a.png");
  Heard first;
  GameObjectTextureExtension::load_texture(Make<engine::RawImage>("A"), url, nullptr, TextureInto(first));
  ASSERT_TRUE(Until([&] { return first.calls > 0; }));

  server_.reset();  // the network is gone
  // The manager and its records in memory go with AppRoot, so the second load can be answered only
  // from the file. A new root is needed because loads do nothing without one.
  engine::Object::DestroyImmediate(root_.get());
  root_ = engine::GameObject::Create("AppRoot");
  Heard again;
  GameObjectTextureExtension::load_texture(Make<engine::RawImage>("B"), url, nullptr, TextureInto(again));
  ASSERT_TRUE(Until([&] { return again.calls > 0; }));
  EXPECT_TRUE(again.result);
  EXPECT_EQ(again.width, 4);
  EXPECT_EQ(again.url, url);
}

TEST_F(WebImageCacheTest, AFailureTellsEveryTargetAndIsNotCachedSoARetryFetchesAgain) {
  struct Case {
    const char* path;
    const char* error;
  };
  // The two ways to fail: an answer that arrives but does not decode, and an HTTP error status.
  for (const Case c : {Case{"/page", "not an image"}, Case{"/missing", "404"}}) {
    SCOPED_TRACE(c.path);
    const std::string url = server_->Url(c.path);
    engine::GameObject* a = Make<engine::Image>("A");
    engine::GameObject* b = Make<engine::MeshRenderer>("B");
    // Only B gets this placeholder. The check below compares the pointer, so a failed load must
    // leave this very texture on the material.
    auto holder = std::make_shared<engine::Texture2D>(1, 1);
    Heard ha, hb;
    GameObjectTextureExtension::load_sprite(a, url, nullptr, SpriteInto(ha));
    GameObjectTextureExtension::load_texture(b, url, holder, TextureInto(hb));
    ASSERT_TRUE(Until([&] { return ha.calls > 0 && hb.calls > 0; }));
    EXPECT_FALSE(ha.result);
    EXPECT_FALSE(hb.result);
    EXPECT_NE(hb.error.find(c.error), std::string::npos) << hb.error;
    EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->material()->mainTexture(),
              holder);  // placeholder stays
    EXPECT_FALSE(fs::exists(CacheFile(url)));

    Heard retry;
    GameObjectTextureExtension::load_texture(Make<engine::RawImage>("C"), url, nullptr, TextureInto(retry));
    ASSERT_TRUE(Until([&] { return retry.calls > 0; }));
    // A and B shared the first request and the retry made the second: 1 + 1 = 2. A remembered
    // failure would leave the count at 1.
    EXPECT_EQ(server_->RequestCount(c.path), 2);
  }
}

TEST_F(WebImageCacheTest, ACorruptCachedFileIsReplacedFromTheNetwork) {
  const std::string url = server_->Url("/a.png");
  // Planted under the exact name the cache will look up, before the first load, so the load meets
  // a file that exists but does not decode.
  media_test::WriteAll(CacheFile(url),
                       media_test::Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  Heard h;
  GameObjectTextureExtension::load_texture(Make<engine::RawImage>("A"), url, nullptr, TextureInto(h));
  ASSERT_TRUE(Until([&] { return h.calls > 0; }));
  EXPECT_TRUE(h.result);
  // One request shows that the bad file did not end the load: the cache went on to the server and
  // then saved the good bytes over it.
  EXPECT_EQ(server_->RequestCount("/a.png"), 1);
  EXPECT_EQ(media_test::ReadAll(CacheFile(url)), png_);
  // A finished save must not leave its temporary neighbour behind.
  EXPECT_FALSE(fs::exists(CacheFile(url) + ".tmp"));
}

TEST_F(WebImageCacheTest, ARecordGoesFiveGameSecondsAfterItsLastObjectAndNotWhileTimeStands) {
  const std::string url = server_->Url("/a.png");
  engine::GameObject* a = Make<engine::RawImage>("A");
  Heard h;
  GameObjectTextureExtension::load_texture(a, url, nullptr, TextureInto(h));
  ASSERT_TRUE(Until([&] { return h.calls > 0; }));
  // With false the lookup must not create a record, or the null check at the end could never hold.
  ASSERT_NE(manager().get_image_info_by_url(url, false), nullptr);
  engine::Object::Destroy(a);
  // Destroy is deferred, so a frame has to pass before the object is gone and the record has no
  // user left.
  Step();
  engine::Time::set_timeScale(0.0f);
  // 20 frames of 1 s at scale 0 add up to 0 s of game time. A release timed by the real clock
  // would have fired well within them.
  StepFrames(20, 1.0);
  EXPECT_NE(manager().get_image_info_by_url(url, false), nullptr);
  engine::Time::set_timeScale(1.0f);
  // 4 s of game time is under the limit of 5, so the record stays. The 2 s after that make 6 and
  // it goes. Neither check sits on the limit itself.
  StepFrames(4, 1.0);
  EXPECT_NE(manager().get_image_info_by_url(url, false), nullptr);
  StepFrames(2, 1.0);
  EXPECT_EQ(manager().get_image_info_by_url(url, false), nullptr);
}

TEST_F(WebImageCacheTest, AnObjectThatAsksForAnotherUrlLeavesTheFirst) {
  const std::string first = server_->Url("/a.png"), second = server_->Url("/b.png");
  engine::GameObject* a = Make<engine::SpriteRenderer>("A");
  Heard h1, h2;
  GameObjectTextureExtension::load_sprite(a, first, nullptr, SpriteInto(h1));
  ASSERT_TRUE(Until([&] { return h1.calls > 0; }));
  GameObjectTextureExtension::load_sprite(a, second, nullptr, SpriteInto(h2));
  // Checked before any frame is stepped: the second call itself must take the object off the first
  // URL.
  EXPECT_FALSE(manager().is_object_request_url(a, first, false));
  // Cleared until B arrives (a loopback answer can come back within the call itself).
  if (h2.calls == 0) {
    EXPECT_EQ(a->GetComponent<engine::SpriteRenderer>()->sprite(), nullptr);
  }
  ASSERT_TRUE(Until([&] { return h2.calls > 0; }));
  EXPECT_EQ(h2.width, 3);
  // The first callback must not hear the answer meant for the second URL.
  EXPECT_EQ(h1.calls, 1);
  EXPECT_TRUE(manager().is_object_request_url(a, second, false));
}

TEST_F(WebImageCacheTest, ACallbackThatDestroysTheCacheEndsTheHandOutCleanly) {
  const std::string url = server_->Url("/a.png");
  engine::GameObject* a = Make<engine::RawImage>("A");
  engine::GameObject* b = Make<engine::RawImage>("B");
  int calls = 0;
  // Destroys the manager from inside the callback it is making, so the hand-out must not touch its
  // own state or the remaining targets afterwards.
  const auto destroyAll = [&](bool, std::shared_ptr<engine::Texture2D>, const std::string&,
                              const std::string&) {
    ++calls;
    engine::Object::DestroyImmediate(root_.get());
  };
  GameObjectTextureExtension::load_texture(a, url, nullptr, destroyAll);
  GameObjectTextureExtension::load_texture(b, url, nullptr, destroyAll);
  ASSERT_TRUE(Until([&] { return calls > 0; }));
  // Extra frames give a wrongly kept second callback the chance to show up in calls.
  StepFrames(3);
  EXPECT_EQ(calls, 1);  // the second target went with the cache
  EXPECT_EQ(WebImageCacheManager::existing_instance(), nullptr);
  // B itself is still alive, so a null texture shows that nothing was set on it after the cache
  // had gone.
  EXPECT_EQ(b->GetComponent<engine::RawImage>()->texture(), nullptr);
}

TEST_F(WebImageCacheTest, WithoutAppRootNothingHappens) {
  engine::Object::DestroyImmediate(root_.get());
  Heard h;
  GameObjectTextureExtension::load_texture(Make<engine::RawImage>("A"), server_->Url("/a.png"), nullptr,
                                           TextureInto(h));
  StepFrames(3);
  EXPECT_EQ(WebImageCacheManager::shared_instance(), nullptr);
  EXPECT_EQ(server_->RequestCount("/a.png"), 0);
}

TEST_F(WebImageCacheTest, AnImageOverTheSizeCapOrOutsideTheAllowedUrlsFails) {
  // The cap is static and shared with the other tests, so the old value is kept to be put back.
  const std::uint64_t saved = WebImageCacheManager::maxDownloadBytes;
  // Far below any PNG: the 8-byte signature and the header chunk alone take more than 10 bytes.
  WebImageCacheManager::maxDownloadBytes = 10;
  Heard capped, refused;
  GameObjectTextureExtension::load_texture(Make<engine::RawImage>("A"), server_->Url("/a.png"), nullptr,
                                           TextureInto(capped));
  // A refused URL still has to answer through the callback, or a caller would wait for ever.
  GameObjectTextureExtension::load_texture(Make<engine::RawImage>("B"), "file:///etc/hostname", nullptr,
                                           TextureInto(refused));
  ASSERT_TRUE(Until([&] { return capped.calls > 0 && refused.calls > 0; }));
  // Put back after both answers, so the small cap holds for the whole download.
  WebImageCacheManager::maxDownloadBytes = saved;
  EXPECT_FALSE(capped.result);
  EXPECT_NE(capped.error.find("larger than the limit"), std::string::npos) << capped.error;
  EXPECT_FALSE(refused.result);
}

}  // namespace
