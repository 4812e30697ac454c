// Cameras: the world/screen mapping both ways, viewports, and the main and all-cameras lists.
#include "platform/engine/ui/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Rect;
using engine::Vector3;

class CameraTest : public ui_testing::UiTest {
 protected:
  // Projection mode and pose are the only things set. The other camera fields keep their defaults,
  // and the expected numbers below depend on them: a half height of 5 world units and a field of
  // view of 60 degrees.
  Camera* MakeCamera(const char* name, bool ortho, Vector3 position,
                     Quaternion rotation = Quaternion::identity()) {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(position);
    go->transform()->set_rotation(rotation);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = ortho;
    return cam;
  }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, OrthographicMapsItsViewOntoTheScreen) {
  Camera* cam = MakeCamera("Cam", true, {0, 0, -10});
  // Screen 1000 x 500: aspect 2, so the view is 20 x 10 world units.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {500, 250, 10});
  // The half height is 5 and the half width 5 * 2 = 10, so (10, 5) is the upper right corner. The
  // z result is the distance along the view: 0 - (-10) = 10.
  ExpectNear(cam->WorldToScreenPoint({10, 5, 0}), {1000, 500, 10});
  ExpectNear(cam->WorldToScreenPoint({-10, -5, 5}), {0, 0, 15});

  // The rect is in fractions of the screen. Half of 1000 pixels by all of 500 makes the aspect 1,
  // so the view shrinks to 10 x 10 units and its centre lands at 500 + 250 = 750.
  cam->rect = Rect{0.5f, 0, 0.5f, 1};  // the right half of the screen
  EXPECT_EQ(cam->pixelRect(), (Rect{500, 0, 500, 500}));
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
  ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {750, 250, 10});
  ExpectNear(cam->WorldToScreenPoint({5, 5, 0}), {1000, 500, 10});

  const engine::Ray ray = cam->ScreenPointToRay({750, 500, 0});
  // Pixel (750, 500) is the middle of the viewport's top edge, hence x 0 and y 5. The ray starts
  // on the near plane, not at the camera's own position.
  ExpectNear(ray.origin, {0, 5, -10 + cam->nearClipPlane});
  ExpectNear(ray.direction, {0, 0, 1});
}

TEST_F(CameraTest, PerspectiveSpreadsWithDistance) {
  Camera* cam = MakeCamera("Cam", false, {0, 0, 0});
  // Half the view's height at distance 1, about 0.577. At distance 10 the top edge is 10 * half
  // up; at distance 20 the right edge is 20 * half * 2 = 40 * half across, because the aspect is
  // 2.
  const float half = std::tan(30.0f * engine::Mathf::Deg2Rad);  // fov 60
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {500, 250, 10});
  ExpectNear(cam->WorldToScreenPoint({0, 10 * half, 10}), {500, 500, 10});
  ExpectNear(cam->WorldToScreenPoint({40 * half, 0, 20}), {1000, 250, 20});
}

TEST_F(CameraTest, ScreenAndWorldRoundTrip) {
  struct Case {
    const char* name;
    bool ortho;
    Vector3 position;
    Quaternion rotation;
  };
  const Case cases[] = {
      {"orthographic", true, {3, -2, -10}, Quaternion::identity()},
      {"orthographic, turned", true, {1, 2, 3}, Quaternion::Euler(10, 30, 5)},
      {"perspective", false, {0, 0, -5}, Quaternion::identity()},
      {"perspective, turned", false, {4, 1, -2}, Quaternion::Euler(-15, 40, 0)},
  };
  // The z of a screen point is its distance from the camera. It has to stay above zero here, since
  // in perspective all pixels meet in one point at distance 0 and could not be told apart on the
  // way back.
  const Vector3 screens[] = {{0, 0, 1}, {1000, 500, 50}, {123.5f, 321.25f, 7}, {500, 250, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Camera* cam = MakeCamera(c.name, c.ortho, c.position, c.rotation);
    for (const Vector3& s : screens) {
      const Vector3 world = cam->ScreenToWorldPoint(s);
      // This tolerance is in pixels, while the one for the opposite trip below is in world units.
      ExpectNear(cam->WorldToScreenPoint(world), s, 2e-2f);
    }
    const Vector3 p{2, 1, 8};
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 1e-3f);
  }
}

TEST_F(CameraTest, MainAndAllCamerasSkipDisabledOnes) {
  Camera* plain = MakeCamera("Plain", true, {});
  Camera* first = MakeCamera("First", true, {});
  first->gameObject()->set_tag("MainCamera");
  Camera* second = MakeCamera("Second", true, {});
  second->gameObject()->set_tag("MainCamera");
  // Plain was created earlier but has no MainCamera tag, so the first tagged camera wins.
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::allCamerasCount(), 3);

  first->set_enabled(false);
  EXPECT_EQ(Camera::main(), second);
  // Deactivating the object takes its camera off the list just as disabling the component does.
  // Plain is still enabled, yet main() does not fall back to an untagged camera.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{plain}));

  first->set_enabled(true);  // enabled again: now last in the list
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{plain, first}));
  // Destruction has to unlist the camera at once, without a frame in between, or the list would
  // hold a dangling pointer.
  engine::Object::DestroyImmediate(first->gameObject());
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{plain}));
}

}  // namespace
