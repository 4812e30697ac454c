// Where a video address leads: packaged videos under the app package, and addresses the library refuses.
#include <string>

#include "platform/video/url_policy.h"
#include "tests/video/video_fixture.h"

namespace video_tests {
namespace {

TEST_F(VideoClipTest, PackagedVideosAreFoundUnderTheAppPackage) {
  std::string error;
  video::UrlRoots roots{{"/app/p"}, "/app/pkg"};
  roots.folders.push_back("/app/pkg");
  // The asset prefix leads to the package folder, the second root, and %5F decodes to an
  // underscore, so intro%5Fa.mp4 becomes intro_a.mp4.
  auto r = video::ResolveVideoUrl("file:///android_asset/Videos/intro%5Fa.mp4", roots, error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->address, "file:/app/pkg/Videos/intro_a.mp4");
  EXPECT_EQ(r->protocols, "file");
  r = video::ResolveVideoUrl("HTTPS://cdn.example/a.mp4", roots, error);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->https);
  EXPECT_EQ(r->protocols, "https,tls,tcp");
  // The escape %2 lacks its second hex digit, and %00 on the next line would decode to a zero
  // byte.
  EXPECT_FALSE(video::ResolveVideoUrl("file:///app/p/a%2", roots, error));
  EXPECT_FALSE(video::ResolveVideoUrl("file:///app/p/a%00.mp4", roots, error));
  EXPECT_FALSE(video::ResolveVideoUrl("http://a/\nb", roots, error));
  // The folder pother starts with the same text as the root /app/p, so a bare prefix comparison
  // would accept it.
  EXPECT_FALSE(video::ResolveVideoUrl("file:///app/pother/a.mp4", roots, error));
}

}  // namespace
}  // namespace video_tests
