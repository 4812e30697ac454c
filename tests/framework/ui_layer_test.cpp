// The layer stacks of the UI root: the hook order of each show flag, closing below the top, repeated
// opens, panels that close themselves or others from their hooks, and whole-layer closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/UGUILayer.h"
#include "framework/UIManager.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/framework/ui_panel_fixture.h"

namespace ui_framework_testing {
namespace {

using RLFramework::IUIPanel;
using RLFramework::UIManager;

class UILayerTest : public UIPanelTest {
 protected:
  // The list runs from the bottom of the stack to the top, so the panel opened last is at the end.
  std::vector<IUIPanel*> Stack(EUILayer layer = EUILayer::Base) { return Layer(layer).Panels(); }
};

// Opening and then closing a panel of each flag over two and three open panels.
struct FlagCase {
  // Becomes the suffix of the generated test name, so it has to be unique and made of letters,
  // digits or underscores.
  const char* name;
  int below;  // panels open before: A, B (and C)
  EUIShowFlag flag;
  Trace open;
  Trace close;
};

class ShowFlagTraceTest : public UILayerTest, public ::testing::WithParamInterface<FlagCase> {};

// The flag is a template argument of the panel class, so each flag needs a class of its own, and
// the shared base pointer holds whichever was opened. The flag None reuses PanelC, which over
// three panels is already open as "C"; the label "X" keeps the two apart in the trace.
TEST_P(ShowFlagTraceTest, OpenAndCloseRunTheHooksInOrder) {
  const FlagCase& c = GetParam();
  Open<PanelA>("A");
  Open<PanelB>("B");
  if (c.below == 3) Open<PanelC>("C");

  TracePanel* top = nullptr;
  const Trace opened = TraceOf([&] {
    if (c.flag == EUIShowFlag::None) top = Open<PanelC>("X");
    if (c.flag == EUIShowFlag::HideOther) top = Open<HidePanel>("X");
    if (c.flag == EUIShowFlag::CloseOther) top = Open<ClosePanel>("X");
  });
  ASSERT_NE(top, nullptr);
  // The new panel is made (and initialised) before any panel of the layer is touched.
  Trace expectedOpen{"X:Init"};
  // Init comes first for every flag, so the table leaves it out and it is put in front here.
  expectedOpen.insert(expectedOpen.end(), c.open.begin(), c.open.end());
  EXPECT_EQ(opened, expectedOpen);

  EXPECT_EQ(TraceOf([&] { UIManager::Instance().Close(top); }), c.close);
}

// None touches only the panel directly below, with Disappear and no Hide. HideOther hides from the
// bottom up (A, B, C) and its close shows them again from the top down (C, B, A). CloseOther
// closes from the top down, which leaves nothing to wake when X itself closes. In each close that
// wakes panels, their hooks come before X's own Disappear, Close and Hide.
INSTANTIATE_TEST_SUITE_P(
    Flags, ShowFlagTraceTest,
    ::testing::Values(FlagCase{"NoneOverTwo",
                               2,
                               EUIShowFlag::None,
                               {"B:Disappear", "X:Appear", "X:Show", "X:Open"},
                               {"B:Appear", "X:Disappear", "X:Close", "X:Hide"}},
                      FlagCase{"NoneOverThree",
                               3,
                               EUIShowFlag::None,
                               {"C:Disappear", "X:Appear", "X:Show", "X:Open"},
                               {"C:Appear", "X:Disappear", "X:Close", "X:Hide"}},
                      FlagCase{
                          "HideOtherOverTwo",
                          2,
                          EUIShowFlag::HideOther,
                          {"A:Disappear", "A:Hide", "B:Disappear", "B:Hide", "X:Appear", "X:Show", "X:Open"},
                          {"B:Appear", "B:Show", "A:Appear", "A:Show", "X:Disappear", "X:Close", "X:Hide"}},
                      FlagCase{"HideOtherOverThree",
                               3,
                               EUIShowFlag::HideOther,
                               {"A:Disappear", "A:Hide", "B:Disappear", "B:Hide", "C:Disappear", "C:Hide",
                                "X:Appear", "X:Show", "X:Open"},
                               {"C:Appear", "C:Show", "B:Appear", "B:Show", "A:Appear", "A:Show",
                                "X:Disappear", "X:Close", "X:Hide"}},
                      FlagCase{"CloseOtherOverTwo",
                               2,
                               EUIShowFlag::CloseOther,
                               {"B:Disappear", "B:Close", "B:Hide", "A:Disappear", "A:Close", "A:Hide",
                                "X:Appear", "X:Show", "X:Open"},
                               {"X:Disappear", "X:Close", "X:Hide"}},
                      FlagCase{"CloseOtherOverThree",
                               3,
                               EUIShowFlag::CloseOther,
                               {"C:Disappear", "C:Close", "C:Hide", "B:Disappear", "B:Close", "B:Hide",
                                "A:Disappear", "A:Close", "A:Hide", "X:Appear", "X:Show", "X:Open"},
                               {"X:Disappear", "X:Close", "X:Hide"}}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// One stack goes through all three flags, so that what one leaves behind is the start of the next.
// A and B each count 1 when opened, 0 while H hides them and 1 again when H closes.
TEST_F(UILayerTest, StacksAfterEachFlag) {
  PanelA* a = Open<PanelA>("A");
  PanelB* b = Open<PanelB>("B");
  HidePanel* h = Open<HidePanel>("H");
  EXPECT_EQ(Stack(), (std::vector<IUIPanel*>{a, b, h}));
  EXPECT_FALSE(a->IsVisible());
  EXPECT_FALSE(b->IsVisible());
  UIManager::Instance().Close(h);
  // Back to one each, not above.
  EXPECT_EQ(a->visibleCount(), 1);
  EXPECT_EQ(b->visibleCount(), 1);

  // These are taken while A and B still live, because opening X destroys both and leaves the raw
  // pointers dangling.
  engine::Ref<PanelA> aRef(a);
  engine::Ref<PanelB> bRef(b);
  ClosePanel* x = Open<ClosePanel>("X");
  EXPECT_EQ(Stack(), (std::vector<IUIPanel*>{x}));
  EXPECT_FALSE(aRef);
  EXPECT_FALSE(bRef);
  // Closed panels' objects are gone at once, not at the end of the frame.
  EXPECT_EQ(Layer(EUILayer::Base).Panels().size(), 1u);
  // The list could be right while a dead object still hung under the layer, so the children of the
  // layer's own object are counted too.
  EXPECT_EQ(static_cast<RLFramework::UGUILayer&>(Layer(EUILayer::Base)).LayerRoot()->childCount(), 1);
}

// Opening B gives A a Disappear but no Hide, so A's counter stays at 1.
TEST_F(UILayerTest, NoneKeepsThePanelBelowShown) {
  PanelA* a = Open<PanelA>("A");
  Open<PanelB>("B");
  EXPECT_TRUE(a->IsVisible());
  EXPECT_EQ(a->visibleCount(), 1);
}

// A is told to appear although C still lies above it: the wake goes by position in the stack, not
// by what is on top. C, above the closed panel, gets no hook.
TEST_F(UILayerTest, ClosingBelowTheTopWakesOnlyThePanelDirectlyBelow) {
  PanelA* a = Open<PanelA>("A");
  PanelB* b = Open<PanelB>("B");
  PanelC* c = Open<PanelC>("C");
  EXPECT_EQ(TraceOf([&] { UIManager::Instance().Close(b); }),
            (Trace{"A:Appear", "B:Disappear", "B:Close", "B:Hide"}));
  EXPECT_EQ(Stack(), (std::vector<IUIPanel*>{a, c}));

  // The bottom panel has nothing below it to wake.
  EXPECT_EQ(TraceOf([&] { UIManager::Instance().Close(a); }), (Trace{"A:Disappear", "A:Close", "A:Hide"}));
  EXPECT_EQ(Stack(), (std::vector<IUIPanel*>{c}));
}

// H hid only A, since C came later. Closing H therefore gives A both Appear and Show, taking its
// counter from 0 back to 1, and leaves C alone.
TEST_F(UILayerTest, ClosingAHideOtherPanelBelowTheTopShowsEveryPanelBelowIt) {
  PanelA* a = Open<PanelA>("A");
  HidePanel* h = Open<HidePanel>("H");
  Open<PanelC>("C");
  EXPECT_EQ(TraceOf([&] { UIManager::Instance().Close(h); }),
            (Trace{"A:Appear", "A:Show", "H:Disappear", "H:Close", "H:Hide"}));
  EXPECT_TRUE(a->IsVisible());
}

// These calls go straight to the UI root, because an open through the manager would make a new
// object. A lies below the top and B is the top; neither is moved, shown again or given a hook.
TEST_F(UILayerTest, OpeningTheSameObjectTwiceLeavesTheStackAsItWas) {
  PanelA* a = Open<PanelA>("A");
  PanelB* b = Open<PanelB>("B");
  EXPECT_TRUE(TraceOf([&] { UIManager::Instance().UIRoot()->Open(a, {}); }).empty());
  EXPECT_TRUE(TraceOf([&] { UIManager::Instance().UIRoot()->Open(b, {}); }).empty());
  EXPECT_EQ(Stack(), (std::vector<IUIPanel*>{a, b}));
  EXPECT_EQ(a->visibleCount(), 1);
}

// An open makes a fresh copy of the template instead of finding the one already there, so each
// object runs its own Init once.
TEST_F(UILayerTest, OpeningTheSameClassTwiceMakesTwoPanels) {
  PanelA* first = Open<PanelA>("A1");
  PanelA* second = Open<PanelA>("A2");
  ASSERT_NE(first, second);
  EXPECT_EQ(Stack(), (std::vector<IUIPanel*>{first, second}));
  EXPECT_EQ(first->initCount, 1);
  EXPECT_EQ(second->initCount, 1);
}

TEST_F(UILayerTest, PanelsGoOnTheLayerTheyNameAndUnderItsObject) {
  PanelA* a = Open<PanelA>("A");
  MediumPanel* m = Open<MediumPanel>("M");
  EXPECT_EQ(Stack(EUILayer::Base), (std::vector<IUIPanel*>{a}));
  EXPECT_EQ(Stack(EUILayer::Medium), (std::vector<IUIPanel*>{m}));
  EXPECT_EQ(a->transform()->parent()->gameObject()->name(), "BaseLayer");
  EXPECT_EQ(m->transform()->parent()->gameObject()->name(), "MediumLayer");
  // A panel on another layer is not the one below.
  EXPECT_EQ(TraceOf([&] { UIManager::Instance().Close(m); }), (Trace{"M:Disappear", "M:Close", "M:Hide"}));
}

// EUILayer::Count names no layer, yet the open still returns the panel. It has only been
// initialised: it is inactive, has no parent and is on no stack, so the caller has to close it to
// be rid of it.
TEST_F(UILayerTest, APanelOnNoLayerIsMadeButNotOpened) {
  NoLayerPanel* p = nullptr;
  const Trace made = TraceOf([&] { p = Open<NoLayerPanel>(); });
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(made, (Trace{"NoLayerPanel:Init"}));
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->transform()->parent(), nullptr);

  // Closing it skips its hooks but still destroys it.
  engine::Ref<NoLayerPanel> ref(p);
  EXPECT_TRUE(TraceOf([&] { UIManager::Instance().Close(p); }).empty());
  EXPECT_FALSE(ref);
}

TEST_F(UILayerTest, APanelThatClosesItselfWhileOpeningIsGoneAndUntouched) {
  Open<PanelB>("B");
  auto* layerRoot = static_cast<RLFramework::UGUILayer&>(Layer(EUILayer::Base)).LayerRoot();
  // The panel opens before the test gets a pointer to it, so the hook has to be planted from its
  // Init. TearDown clears g_onInit.
  g_onInit = [](TracePanel& p) { p.onOpen = [](TracePanel& self) { self.CloseSelf(); }; };
  PanelA* result = nullptr;
  const Trace traced = TraceOf([&] { result = Open<PanelA>(); });
  EXPECT_EQ(result, nullptr);
  // No label was given, so the name comes from the object, "PanelA(Clone)" cut to "PanelA". The
  // whole close runs inside the Open hook, and B, sent away by this open, is woken again by it.
  EXPECT_EQ(traced, (Trace{"PanelA:Init", "B:Disappear", "PanelA:Appear", "PanelA:Show", "PanelA:Open",
                           "B:Appear", "PanelA:Disappear", "PanelA:Close", "PanelA:Hide"}));
  EXPECT_EQ(Stack().size(), 1u);
  // Its object was neither kept nor moved under the layer after it was destroyed.
  EXPECT_EQ(layerRoot->childCount(), 1);
  // A frame is run so that anything put off until its end would show in the count as well.
  Step();
  EXPECT_EQ(layerRoot->childCount(), 1);
}

TEST_F(UILayerTest, CloseSelfRunsItsCallbackOnceAfterThePanelIsGone) {
  PanelA* a = Open<PanelA>("A");
  engine::Ref<PanelA> ref(a);
  int calls = 0;
  bool goneInCallback = false;
  // The callback is set on the panel but runs when the panel is gone, so it may use only the
  // test's locals and the reference, not a.
  a->onCloseCallback = [&] {
    ++calls;
    goneInCallback = !ref;
  };
  a->CloseSelf();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(goneInCallback);
  EXPECT_TRUE(Stack().empty());

  // Without a callback it only closes.
  PanelB* b = Open<PanelB>("B");
  engine::Ref<PanelB> bRef(b);
  b->CloseSelf();
  EXPECT_FALSE(bRef);
}

TEST_F(UILayerTest, HooksThatCloseOtherPanelsDoNotDerailTheLayer) {
  PanelA* a = Open<PanelA>("A");
  PanelB* b = Open<PanelB>("B");
  // While CloseOther closes B, B's close hook closes A, which CloseOther would close next.
  b->onClose = [a](TracePanel&) { UIManager::Instance().Close(a); };
  ClosePanel* x = Open<ClosePanel>("X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(Stack(), (std::vector<IUIPanel*>{x}));

  // A panel woken by a close closes the panel below it in turn.
  PanelA* bottom = Open<PanelA>("Bottom");
  PanelB* middle = Open<PanelB>("Middle");
  PanelC* top = Open<PanelC>("Top");
  // Set only now, since Middle's own opening already ran this hook once. X is still at the bottom,
  // so the stack goes from X, Bottom, Middle, Top to X, Middle.
  middle->onWillAppear = [bottom](TracePanel&) { UIManager::Instance().Close(bottom); };
  UIManager::Instance().Close(top);
  EXPECT_EQ(Stack(), (std::vector<IUIPanel*>{x, middle}));
}

// A close hook that opens a panel which closes the others (the parents' center reopening the lobby): every
// panel closes once and the opened panel stays, whether the layer was closed as a whole or by another
// panel that closes the others.
TEST_F(UILayerTest, AClosingHookThatOpensAPanelClosingOthersRunsOnce) {
  PanelA* a = Open<PanelA>("A");
  int closes = 0;
  ClosePanel* reopened = nullptr;
  a->onClose = [&](TracePanel&) {
    ++closes;
    reopened = Open<ClosePanel>("X");
  };
  UIManager::Instance().CloseAll();
  EXPECT_EQ(closes, 1);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(Stack(), (std::vector<IUIPanel*>{reopened}));

  // The hook's panel opens under the one being opened.
  PanelB* b = Open<PanelB>("B");
  ClosePanel* again = nullptr;
  b->onClose = [&](TracePanel&) { again = Open<ClosePanel>("Y"); };
  ClosePanel* outer = Open<ClosePanel>("Z");
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Stack(), (std::vector<IUIPanel*>{again, outer}));
}

TEST_F(UILayerTest, CloseAllClosesEveryLayerTopFirstWithoutWakingAnyone) {
  Open<PanelA>("A");
  Open<PanelB>("B");
  Open<MediumPanel>("M");
  // Closing B alone would wake A; here no Appear is traced between B's hooks and A's. The layers
  // are taken with Base before Medium, and within Base the top panel goes first.
  EXPECT_EQ(TraceOf([&] { UIManager::Instance().CloseAll(); }),
            (Trace{"B:Disappear", "B:Close", "B:Hide", "A:Disappear", "A:Close", "A:Hide", "M:Disappear",
                   "M:Close", "M:Hide"}));
  EXPECT_TRUE(Stack(EUILayer::Base).empty());
  EXPECT_TRUE(Stack(EUILayer::Medium).empty());
  // The lobby is left without its UI camera and listener until it shows itself again.
  EXPECT_FALSE(UIManager::Instance().UICamera()->enabled());
  EXPECT_FALSE(UIManager::Instance().UICamera()->GetComponent<engine::AudioListener>()->enabled());
}

TEST_F(UILayerTest, CloseLayerClosesOnlyThatLayer) {
  Open<PanelA>("A");
  MediumPanel* m = Open<MediumPanel>("M");
  EXPECT_EQ(TraceOf([&] { UIManager::Instance().CloseLayer(EUILayer::Base); }),
            (Trace{"A:Disappear", "A:Close", "A:Hide"}));
  EXPECT_EQ(Stack(EUILayer::Medium), (std::vector<IUIPanel*>{m}));
  // Unlike CloseAll, closing a single layer leaves the UI camera on, even though that layer is now
  // empty.
  EXPECT_TRUE(UIManager::Instance().UICamera()->enabled());
  // Not a layer: nothing happens.
  UIManager::Instance().CloseLayer(EUILayer::Count);
  EXPECT_EQ(Stack(EUILayer::Medium), (std::vector<IUIPanel*>{m}));
}

// A is still updated under B, because None does not hide it. H hides both, so their counters fall
// to 0 and only H is updated.
TEST_F(UILayerTest, UpdateReachesOnlyVisiblePanelsBottomFirst) {
  Open<PanelA>("A");
  Open<PanelB>("B");
  EXPECT_EQ(TraceOf([&] { UIManager::Instance().OnUpdate(0.1f); }), (Trace{"A:Update", "B:Update"}));
  Open<HidePanel>("H");
  EXPECT_EQ(TraceOf([&] { UIManager::Instance().OnUpdate(0.1f); }), (Trace{"H:Update"}));
}

TEST_F(UILayerTest, APanelDestroyedBehindTheLayersBackLeavesTheStack) {
  PanelA* a = Open<PanelA>("A");
  PanelB* b = Open<PanelB>("B");
  // This goes round the UI manager, so the layer is not told of it and has to drop the dead entry
  // itself by the time its panels are next read.
  engine::Object::DestroyImmediate(b->gameObject());
  EXPECT_EQ(Stack(), (std::vector<IUIPanel*>{a}));
  // The next open finds A on top.
  EXPECT_EQ(TraceOf([&] { Open<PanelC>("C"); }),
            (Trace{"C:Init", "A:Disappear", "C:Appear", "C:Show", "C:Open"}));
}

}  // namespace
}  // namespace ui_framework_testing
