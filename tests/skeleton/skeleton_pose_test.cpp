// A live skeleton: setup pose, bone transforms, skins, attachments set by name, by animation keys and
// from images in code, and the mesh drawn from it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/image_regions.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_mesh.h"
#include "tests/common/log_capture.h"
#include "tests/skeleton/skeleton_fixture.h"

namespace {

using skeleton::RegionAttachment;

class SkeletonPoseTest : public ::testing::Test {
 protected:
  const RegionAttachment* Region(const char* slot) {
    return dynamic_cast<const RegionAttachment*>(skel.FindSlot(slot)->attachment().get());
  }

  std::shared_ptr<skeleton::SkeletonDataAsset> asset = skeleton_testing::SampleAsset();
  skeleton::Skeleton skel{asset->skeletonData()};
};

void ExpectNear(engine::Vector2 actual, engine::Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(SkeletonPoseTest, StartsInTheSetupPoseWithBonesPlaced) {
  ASSERT_TRUE(Region("body"));
  EXPECT_FLOAT_EQ(Region("body")->width, 40);
  EXPECT_FALSE(skel.FindSlot("icon")->attachment());
  ASSERT_TRUE(Region("icon2"));
  EXPECT_NEAR(skel.FindSlot("icon")->color.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_FALSE(skel.FindSlot("nope"));
  EXPECT_EQ(skel.FindSlotIndex("icon2"), 2);

  // bubble: at (5, 0) on body, which is at (0, 10); turned 90 degrees and scaled 2.
  const skeleton::Bone* bubble = skel.FindBone("bubble");
  ExpectNear(bubble->LocalToWorld({0, 0}), {5, 10});
  ExpectNear(bubble->LocalToWorld({1, 0}), {5, 12});
  ExpectNear(bubble->LocalToWorld({0, 1}), {3, 10});

  // The skeleton's placement moves every root, and through them everything else.
  skel.x = 100;
  skel.scaleX = -1;
  skel.UpdateWorldTransform();
  ExpectNear(bubble->LocalToWorld({0, 0}), {95, 10});

  skel.FindBone("body")->x = 7;
  skel.FindSlot("icon2")->set_attachment(nullptr);
  skel.SetToSetupPose();
  skel.UpdateWorldTransform();
  EXPECT_FLOAT_EQ(skel.FindBone("body")->x, 0);
  EXPECT_TRUE(Region("icon2"));
}

TEST_F(SkeletonPoseTest, SkinsSwapTheirOwnAttachmentsAndFallBackToTheDefaultSkin) {
  testing_support::LogCapture log;
  ASSERT_TRUE(skel.SetSkin("winter"));
  EXPECT_FLOAT_EQ(Region("body")->width, 44);  // the setup attachment of the new skin
  EXPECT_TRUE(skel.GetAttachment(2, "icon"));  // not in winter: from the default skin

  // An attachment placed in code is not the old skin's, so a skin change leaves it.
  auto own = std::make_shared<RegionAttachment>("body");
  own->width = 3;
  skel.FindSlot("body")->set_attachment(own);
  ASSERT_TRUE(skel.SetSkin("default"));
  EXPECT_EQ(skel.FindSlot("body")->attachment(), own);

  EXPECT_FALSE(skel.SetSkin("summer"));
  EXPECT_TRUE(log.Contains("no skin 'summer'"));
  EXPECT_EQ(skel.skin()->name(), "default");
  EXPECT_TRUE(skel.SetSkin(""));
  EXPECT_FALSE(skel.skin());
}

TEST_F(SkeletonPoseTest, SetAttachmentByNameRefusesUnknownNamesAndLeavesTheSlot) {
  testing_support::LogCapture log;
  EXPECT_TRUE(skel.SetAttachment("icon", "icon"));
  EXPECT_TRUE(Region("icon"));
  EXPECT_FALSE(skel.SetAttachment("icon", "body"));  // body exists, but not for this slot
  EXPECT_FALSE(skel.SetAttachment("arm", "icon"));
  EXPECT_TRUE(Region("icon"));
  EXPECT_EQ(log.Count(engine::LogType::Error), 2);
  EXPECT_TRUE(skel.SetAttachment("icon", ""));
  EXPECT_FALSE(skel.FindSlot("icon")->attachment());
}

TEST_F(SkeletonPoseTest, AttachmentKeysChangeSlotsAndKeepACodePlacedAttachmentOfTheKeyedName) {
  auto state = std::make_shared<skeleton::AnimationState>(asset->stateData());
  state->SetAnimation(0, "show", false);
  skeleton_testing::RunFrames(*state, skel, 1, 0.125f);
  const auto from_skin = skel.FindSlot("icon")->attachment();
  ASSERT_TRUE(from_skin);

  // A bubble icon placed under the keyed name stays; one under another name gives way to the key.
  auto icon = std::make_shared<RegionAttachment>("icon");
  skel.FindSlot("icon")->set_attachment(icon);
  skeleton_testing::RunFrames(*state, skel, 1, 0.125f);
  EXPECT_EQ(skel.FindSlot("icon")->attachment(), icon);
  skel.FindSlot("icon")->set_attachment(std::make_shared<RegionAttachment>("other"));
  skeleton_testing::RunFrames(*state, skel, 1, 0.125f);
  EXPECT_EQ(skel.FindSlot("icon")->attachment(), from_skin);

  skeleton_testing::RunFrames(*state, skel, 3, 0.125f);  // past 0.75: the key empties the slot
  EXPECT_FALSE(skel.FindSlot("icon")->attachment());

  // A higher track wins; the reports-only apply changes nothing.
  auto hide = std::make_shared<skeleton::Animation>();
  hide->name = "hide";
  hide->duration = 1;
  hide->attachmentTimelines.push_back({1, {{0.0f, std::nullopt}}});
  state->SetAnimation(0, "show", false);
  state->SetAnimation(1, hide, true);
  skeleton_testing::RunFrames(*state, skel, 1, 0.125f);
  EXPECT_FALSE(skel.FindSlot("icon")->attachment());
  state->ClearTrack(1);
  state->Update(0.125f);
  state->ApplyEventsOnly();
  EXPECT_FALSE(skel.FindSlot("icon")->attachment());
  state->Apply(skel);
  EXPECT_TRUE(skel.FindSlot("icon")->attachment());
}

std::shared_ptr<engine::Texture2D> Picture(int width, int height, engine::Color32 pixel) {
  auto texture = std::make_shared<engine::Texture2D>(width, height);
  texture->set_name("bubble");
  std::vector<engine::Color32> pixels(static_cast<std::size_t>(width) * height, pixel);
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

TEST(ImageRegions, ATextureBecomesARegionOfItsSizeTimesTheScale) {
  testing_support::LogCapture log;
  auto texture = Picture(200, 100, {255, 128, 0, 128});
  auto region = skeleton::ToRegionAttachment(texture, {.name = "icon", .offset = {1, 2}});
  ASSERT_TRUE(region);
  EXPECT_EQ(region->name(), "icon");
  EXPECT_FLOAT_EQ(region->width, 2.0f);
  EXPECT_FLOAT_EQ(region->height, 1.0f);
  EXPECT_FLOAT_EQ(region->x, 1);
  EXPECT_FLOAT_EQ(region->y, 2);
  EXPECT_EQ(region->texture, texture);  // shared when no copy is asked for
  EXPECT_EQ(skeleton::ToRegionAttachment(texture)->name(), "bubble");

  auto copy = skeleton::ToRegionAttachment(texture, {.name = "icon", .premultiplyAlpha = true});
  ASSERT_TRUE(copy && copy->texture);
  EXPECT_NE(copy->texture, texture);
  EXPECT_TRUE(copy->premultipliedAlpha);
  EXPECT_EQ(copy->texture->format(), engine::TextureFormat::RGBA32);
  EXPECT_EQ(copy->texture->GetPixel32(7, 7), (engine::Color32{128, 64, 0, 128}));
  EXPECT_EQ(texture->GetPixel32(7, 7), (engine::Color32{255, 128, 0, 128}));  // the original is untouched

  texture->Apply(false, /*makeNoLongerReadable=*/true);
  EXPECT_FALSE(skeleton::ToRegionAttachment(texture, {.premultiplyAlpha = true}));
  EXPECT_TRUE(skeleton::ToRegionAttachment(texture));  // no copy needed: fine
  EXPECT_FALSE(skeleton::ToRegionAttachment(std::shared_ptr<engine::Texture2D>()));
  EXPECT_FALSE(skeleton::ToRegionAttachment(texture, {.scale = 0}));
  EXPECT_EQ(log.Count(engine::LogType::Error), 3);
}

TEST(ImageRegions, ASpriteShowsItsPartOfTheTextureWithItsPivotOnTheOffset) {
  auto texture = Picture(200, 100, {10, 20, 30, 255});
  auto sprite = engine::Sprite::Create(texture, {50, 0, 100, 50}, {0, 0});
  ASSERT_TRUE(sprite);
  auto region = skeleton::ToRegionAttachment(sprite, {.name = "icon"});
  ASSERT_TRUE(region);
  EXPECT_FLOAT_EQ(region->width, 1.0f);
  EXPECT_FLOAT_EQ(region->height, 0.5f);
  ExpectNear(region->LocalCorners()[0], {0, 0});  // the pivot, the lower-left corner, at the offset
  EXPECT_FLOAT_EQ(region->uvs.x, 0.25f);
  EXPECT_FLOAT_EQ(region->uvs.width, 0.5f);
  EXPECT_FLOAT_EQ(region->uvs.height, 0.5f);

  auto copy = skeleton::ToRegionAttachment(sprite, {.premultiplyAlpha = true});
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->texture->width(), 100);
  EXPECT_EQ(copy->texture->height(), 50);
  EXPECT_FLOAT_EQ(copy->uvs.width, 1.0f);
}

TEST_F(SkeletonPoseTest, TheMeshHasAQuadPerRegionInDrawOrderPlacedByItsBone) {
  auto icon = skeleton::ToRegionAttachment(Picture(200, 100, {255, 255, 255, 255}), {.name = "icon"});
  skel.FindSlot("icon")->set_attachment(icon);
  skeleton::SkeletonMesh mesh;
  skeleton::BuildMesh(skel, engine::Color{1, 1, 1, 0.5f}, mesh);
  ASSERT_EQ(mesh.quads.size(), 3u);
  EXPECT_EQ(mesh.version, 1u);
  EXPECT_EQ(mesh.quads[0].slotIndex, 0);
  const skeleton::MeshQuad& quad = mesh.quads[1];
  EXPECT_EQ(quad.region, icon);
  // A 2 x 1 region on the bubble bone (turned 90 degrees, scaled 2, at (5, 10)).
  ExpectNear(quad.positions[0], {6, 8});
  ExpectNear(quad.positions[1], {4, 8});
  ExpectNear(quad.positions[2], {4, 12});
  ExpectNear(quad.positions[3], {6, 12});
  ExpectNear(quad.uvs[2], {1, 1});
  // Tint x slot colour (red, half alpha).
  EXPECT_FLOAT_EQ(quad.color.g, 0);
  EXPECT_NEAR(quad.color.a, 0.5f * 128.0f / 255.0f, 1e-6f);

  skel.FindSlot("body")->set_attachment(nullptr);
  skeleton::BuildMesh(skel, engine::Color::white(), mesh);
  EXPECT_EQ(mesh.quads.size(), 2u);
  EXPECT_EQ(mesh.version, 2u);
}

}  // namespace
