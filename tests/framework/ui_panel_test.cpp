// The panel base: visibility, advert refreshes, fitting to the screen and its safe area, re-fitting on
// "ScreenSizeChanged", observer registration, and what a destroyed panel leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/MVCFacade.h"
#include "framework/StaticUtil.h"
#include "framework/UIManager.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/framework/ui_panel_fixture.h"

namespace ui_framework_testing {
namespace {

using RLFramework::MVCFacade;
using RLFramework::UIManager;

engine::RectTransform* RectOf(engine::GameObject* go) {
  return static_cast<engine::RectTransform*>(go->transform());
}
engine::RectTransform* SafeAreaOf(RLFramework::UGUIPanel* p) {
  return RectOf(RLFramework::StaticUtil::FindGameObjectByName(p->gameObject(), "SafeArea"));
}

// A panel interested in two facade notifications.
class ObservingPanel : public Traced<EUIShowFlag::None, 20> {
 public:
  std::vector<std::string> NotificationInterests() const override { return {"noti_a", "noti_b"}; }
  void HandleNotification(RLFramework::INotification& n) override { received.push_back(n.Name()); }
  std::vector<std::string> received;
};

class UIPanelBaseTest : public UIPanelTest {
 protected:
  void SetUp() override {
    UIPanelTest::SetUp();
    Register<ObservingPanel>("ObservingPanel");
  }
};

TEST_F(UIPanelBaseTest, OpenShowsThroughTheCanvasGroupAndCloseHides) {
  NoLayerPanel* p = Open<NoLayerPanel>();
  auto* group = p->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->visibleCount(), 0);

  p->Open({});
  EXPECT_TRUE(p->IsVisible());
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(group->interactable());

  p->Close();
  EXPECT_FALSE(p->IsVisible());
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->interactable());
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(UIPanelBaseTest, TheVisibilityCounterGoesBelowZeroAndBack) {
  PanelA* a = Open<PanelA>();
  auto* group = a->GetComponent<engine::CanvasGroup>();
  a->Hide();
  a->Hide();
  EXPECT_EQ(a->visibleCount(), -1);
  a->Show();
  EXPECT_EQ(a->visibleCount(), 0);
  EXPECT_FALSE(a->IsVisible());
  EXPECT_EQ(group->alpha(), 0.0f);
  // Hiding keeps the object active and its raycasts blocked.
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_TRUE(group->blocksRaycasts());
}

TEST_F(UIPanelBaseTest, EveryShowAndCloseRefreshesTheAdvertsButHideDoesNot) {
  PanelA* a = Open<PanelA>();
  EXPECT_EQ(adRefreshes_, 1);
  a->Hide();
  EXPECT_EQ(adRefreshes_, 1);
  a->Show();
  EXPECT_EQ(adRefreshes_, 2);
  HidePanel* h = Open<HidePanel>();  // A hidden (no refresh), H shown
  EXPECT_EQ(adRefreshes_, 3);
  UIManager::Instance().Close(h);  // A shown again, H closed
  EXPECT_EQ(adRefreshes_, 5);
}

struct FitCase {
  const char* name;
  RLFramework::ScreenLayout layout;
};

class SafeAreaFitTest : public UIPanelBaseTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(SafeAreaFitTest, PanelAndSafeAreaTakeTheScreenLayout) {
  layout_ = GetParam().layout;
  PanelA* a = Open<PanelA>();
  EXPECT_EQ(RectOf(a->gameObject())->sizeDelta(), layout_.realSize);
  engine::RectTransform* safe = SafeAreaOf(a);
  EXPECT_EQ(safe->sizeDelta(), layout_.realSafeSize);
  EXPECT_EQ(safe->anchoredPosition(), layout_.realSafeOffset);
}

RLFramework::ScreenLayout Layout(engine::Vector2 real, engine::Vector2 safe, engine::Vector2 offset) {
  RLFramework::ScreenLayout l;
  l.realSize = real;
  l.realSafeSize = safe;
  l.realSafeOffset = offset;
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SafeAreaFitTest,
    ::testing::Values(FitCase{"NoNotch", Layout({2494, 1536}, {2494, 1536}, {0, 0})},
                      // A phone held with its notch on the left: the safe area is narrower and shifted right.
                      FitCase{"LeftNotch", Layout({2494, 1152}, {2380, 1152}, {57, 0})},
                      FitCase{"NotchAndHomeBar", Layout({2494, 1152}, {2266, 1110}, {0, 21})}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST_F(UIPanelBaseTest, AScreenChangeRefitsEveryLivePanelHiddenOrNot) {
  PanelA* a = Open<PanelA>();
  HidePanel* h = Open<HidePanel>();
  NoLayerPanel* idle = Open<NoLayerPanel>();  // made, never opened
  PanelB* closed = Open<PanelB>("closed");
  UIManager::Instance().Close(closed);
  EXPECT_EQ(listeners_.size(), 3u);

  layout_ = Layout({2048, 1536}, {1900, 1500}, {-20, 10});
  PostScreenSizeChanged();
  for (RLFramework::UGUIPanel* p : std::vector<RLFramework::UGUIPanel*>{a, h, idle}) {
    EXPECT_EQ(RectOf(p->gameObject())->sizeDelta(), layout_.realSize);
    EXPECT_EQ(SafeAreaOf(p)->sizeDelta(), layout_.realSafeSize);
    EXPECT_EQ(SafeAreaOf(p)->anchoredPosition(), layout_.realSafeOffset);
  }
}

TEST_F(UIPanelBaseTest, APanelDestroyedWithoutCloseLeavesNoSubscription) {
  ObservingPanel* p = Open<ObservingPanel>();
  MVCFacade::SendNotification("noti_a");
  EXPECT_EQ(p->received, (std::vector<std::string>{"noti_a"}));
  ASSERT_EQ(listeners_.size(), 1u);

  // Destroyed at the end of the frame, bypassing every close.
  engine::Object::Destroy(p->gameObject());
  Step();
  EXPECT_TRUE(listeners_.empty());
  // Neither notification reaches the dead panel.
  MVCFacade::SendNotification("noti_a");
  MVCFacade::SendNotification("noti_b");
  PostScreenSizeChanged();
}

TEST_F(UIPanelBaseTest, PanelsDieWithTheRootAndLeaveNoSubscription) {
  Open<PanelA>();
  Open<NoLayerPanel>();  // at the scene root, not under the UI root
  Open<ObservingPanel>();
  EXPECT_EQ(listeners_.size(), 3u);
  UIManager::Instance().Dispose();
  Step();
  // The panel outside the root lives on, still listening; the others are gone with their subscriptions.
  EXPECT_EQ(listeners_.size(), 1u);
  MVCFacade::SendNotification("noti_a");
  PostScreenSizeChanged();
}

TEST_F(UIPanelBaseTest, ObserversAreRegisteredWhileOpenOnly) {
  ObservingPanel* p = Open<ObservingPanel>();
  MVCFacade::SendNotification("noti_b");
  MVCFacade::SendNotification("noti_c");
  EXPECT_EQ(p->received, (std::vector<std::string>{"noti_b"}));

  p->Close();  // off the stack's back, as a layer would
  MVCFacade::SendNotification("noti_a");
  EXPECT_EQ(p->received, (std::vector<std::string>{"noti_b"}));
  EXPECT_TRUE(listeners_.empty());
}

TEST_F(UIPanelBaseTest, InitRunsOncePerPanelObject) {
  PanelA* a = Open<PanelA>();
  a->Init(a->gameObject());
  EXPECT_EQ(a->initCount, 1);
  EXPECT_EQ(a->visibleCount(), 0);
  // Init again did not subscribe twice.
  EXPECT_EQ(listeners_.size(), 1u);
  UIManager::Instance().Close(a);
  PanelA* again = Open<PanelA>();
  EXPECT_EQ(again->initCount, 1);
}

TEST_F(UIPanelBaseTest, FocusIsTheLastChildOfTheParent) {
  PanelA* a = Open<PanelA>();
  EXPECT_TRUE(a->IsFocus());
  PanelB* b = Open<PanelB>();
  EXPECT_FALSE(a->IsFocus());
  EXPECT_TRUE(b->IsFocus());
  // Without a parent a panel is never in focus.
  EXPECT_FALSE(Open<NoLayerPanel>()->IsFocus());
}

TEST_F(UIPanelBaseTest, ResolutionChoiceFollowsTheOrientation) {
  EXPECT_TRUE(Open<PanelA>()->AdaptResolutionWithWidth());
}

}  // namespace
}  // namespace ui_framework_testing
