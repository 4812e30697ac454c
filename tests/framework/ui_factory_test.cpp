// Making panels from their templates: what fails, what it logs, and what it leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/UGUIFactory.h"
#include "framework/UIManager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "tests/common/log_capture.h"
#include "tests/framework/ui_panel_fixture.h"

namespace ui_framework_testing {
namespace {

using RLFramework::UIManager;

// A class derived from a registered one, without a registration of its own.
class DerivedPanel : public PanelA {};

// The table is built when the tests are registered, before any fixture has set up the UI manager,
// so each case holds a function that the test body calls later. Returning the interface pointer
// lets different panel classes share one table.
struct FailCase {
  const char* name;
  std::function<RLFramework::IUIPanel*()> open;
};

class UIFactoryFailureTest : public UIPanelTest, public ::testing::WithParamInterface<FailCase> {};

// The object count is taken after SetUp, so whatever the manager made for itself is in both
// numbers. No frame is stepped before the second count, so a rejected copy has to be gone by the
// time the open returns. A panel that had subscribed to screen changes would still show in
// listeners_.
TEST_P(UIFactoryFailureTest, OpenGivesNullLogsAndLeavesNothing) {
  testing_support::LogCapture log;
  const auto before = engine::Engine::Get().AllGameObjects().size();
  EXPECT_EQ(GetParam().open(), nullptr);
  EXPECT_EQ(log.Count("CreateUIPanel failed: "), 1);
  EXPECT_TRUE(Layer(EUILayer::Base).Panels().empty());
  EXPECT_TRUE(listeners_.empty());
  EXPECT_EQ(engine::Engine::Get().AllGameObjects().size(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UIFactoryFailureTest,
    ::testing::Values(
        FailCase{"NoRegisteredPath", [] { return UIManager::Instance().Open<UnregisteredPanel>(); }},
        FailCase{"OnlyTheBaseClassRegistered", [] { return UIManager::Instance().Open<DerivedPanel>(); }},
        FailCase{"NoTemplate", [] { return UIManager::Instance().Open<MissingTemplatePanel>(); }},
        // The copy is made, found to carry another panel class, and destroyed at once.
        FailCase{"TemplateWithoutItsComponent",
                 [] { return UIManager::Instance().Open<WrongComponentPanel>(); }}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

// DerivedPanel inherits from the registered PanelA, so this also checks that the error gives the
// class asked for and not its base.
TEST_F(UIPanelTest, TheErrorNamesTheClass) {
  testing_support::LogCapture log;
  EXPECT_EQ(UIManager::Instance().Open<DerivedPanel>(), nullptr);
  EXPECT_TRUE(log.Contains("CreateUIPanel failed: DerivedPanel"));
}

TEST_F(UIPanelTest, APanelIsACopyOfItsTemplateReleasedAtOnce) {
  PanelA* a = Open<PanelA>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject()->name(), "PanelA(Clone)");
  EXPECT_EQ(a->UIResource(), "");  // the test class declares none of its own
  EXPECT_EQ(RLFramework::UGUIFactory::UIResourceOf(typeid(PanelA)), "Panels/PanelA");
  EXPECT_EQ(RLFramework::UGUIFactory::UIResourceOf(typeid(DerivedPanel)), "");

  // The reference is taken before the release because the panel pointer is dead afterwards; it
  // tests false once the object is destroyed.
  engine::Ref<engine::GameObject> obj(a->gameObject());
  RLFramework::UGUIFactory factory;
  // A second factory releases a panel it did not make, so a release can't depend on records kept
  // by the factory that opened it.
  factory.ReleaseUIPanelObject(a);
  EXPECT_FALSE(obj);
}

// The panels stay registered after Dispose, so the open fails for want of an initialised manager
// and not of a path. The log says "Traced" because PanelA is only an alias of that template.
// TearDown disposes again, so a repeated Dispose has to be harmless.
TEST_F(UIPanelTest, OpenBeforeInitFailsCleanly) {
  UIManager::Instance().Dispose();
  testing_support::LogCapture log;
  EXPECT_EQ(UIManager::Instance().Open<PanelA>(), nullptr);
  EXPECT_EQ(log.Count("CreateUIPanel failed: Traced"), 1);
  UIManager::Instance().CloseAll();
  UIManager::Instance().OnUpdate(0.1f);
  EXPECT_EQ(UIManager::Instance().UICamera(), nullptr);
}

}  // namespace
}  // namespace ui_framework_testing
