#pragma once
// Panels that trace their hooks, their templates in a packaged folder of the test's own, and a UI
// manager initialised over them with the framework's slots filled by small doubles: a screen layout the
// test sets, a "ScreenSizeChanged" hub the test posts to, and a counter of advert refreshes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/FrameworkSlots.h"
#include "framework/UGUIFactory.h"
#include "framework/UGUIPanel.h"
#include "framework/UIManager.h"
#include "platform/engine/engine.h"
#include "tests/common/engine_fixture.h"

namespace ui_framework_testing {

using RLFramework::EUILayer;
using RLFramework::EUIShowFlag;
using Trace = std::vector<std::string>;

// Every hook of every traced panel as "<label>:<hook>", in call order.
inline Trace* g_trace = nullptr;
class TracePanel;
// Runs in every traced panel's `OnInit`, so a test can give hooks to a panel made inside `Open<T>`.
inline std::function<void(TracePanel&)> g_onInit;
// The label the next traced panel takes in its `OnInit`.
inline std::string g_nextLabel;

class TracePanel : public RLFramework::UGUIPanel {
 public:
  // Set by the fixture from the registered class name.
  std::string label;
  // Extra work the test gives a hook.
  std::function<void(TracePanel&)> onOpen;
  std::function<void(TracePanel&)> onClose;
  std::function<void(TracePanel&)> onWillAppear;
  int initCount = 0;

  void Show() override {
    Note("Show");
    UGUIPanel::Show();
  }
  void Hide() override {
    Note("Hide");
    UGUIPanel::Hide();
  }
  void OnUpdate(float /*deltaTime*/) override { Note("Update"); }

 protected:
  void OnInit() override {
    ++initCount;
    if (!g_nextLabel.empty()) label = std::exchange(g_nextLabel, std::string());
    Note("Init");
    if (g_onInit) g_onInit(*this);
  }
  void OnOpen(const RLFramework::UIArgs& /*args*/) override {
    Note("Open");
    if (onOpen) onOpen(*this);
  }
  void OnClose() override {
    Note("Close");
    if (onClose) onClose(*this);
  }
  void OnWillAppear() override {
    Note("Appear");
    if (onWillAppear) onWillAppear(*this);
  }
  void OnWillDisappear() override { Note("Disappear"); }

 private:
  // The label, else the template's root name (the object is "<name>(Clone)").
  void Note(const char* hook) {
    if (g_trace == nullptr) return;
    std::string who = label;
    if (who.empty()) {
      who = gameObject()->name();
      if (const auto cut = who.find("(Clone)"); cut != std::string::npos) who.erase(cut);
    }
    g_trace->push_back(who + ":" + hook);
  }
};

// One traced panel class per (flag, layer, tag): each class has its own template "Panels/<name>".
template <EUIShowFlag Flag, int Tag, EUILayer Layer = EUILayer::Base>
class Traced : public TracePanel {
 public:
  EUIShowFlag ShowFlag() const override { return Flag; }
  EUILayer ShowLayer() const override { return Layer; }
};

using PanelA = Traced<EUIShowFlag::None, 0>;
using PanelB = Traced<EUIShowFlag::None, 1>;
using PanelC = Traced<EUIShowFlag::None, 2>;
using HidePanel = Traced<EUIShowFlag::HideOther, 3>;
using ClosePanel = Traced<EUIShowFlag::CloseOther, 4>;
using MediumPanel = Traced<EUIShowFlag::None, 5, EUILayer::Medium>;
using NoLayerPanel = Traced<EUIShowFlag::None, 6, EUILayer::Count>;
// Registered with a path that has no template, and with no path at all.
using MissingTemplatePanel = Traced<EUIShowFlag::None, 7>;
using UnregisteredPanel = Traced<EUIShowFlag::None, 8>;
// Its template carries a PanelA component, not its own.
using WrongComponentPanel = Traced<EUIShowFlag::None, 9>;

class UIPanelTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineSettings& settings) override {
    packaged_ = tempDir() / "packaged";
    settings.packaged_path = packaged_.string();
    settings.screen_width = 2494;
    settings.screen_height = 1536;
  }

  void SetUp() override {
    EngineTest::SetUp();
    g_trace = &trace_;
    Register<PanelA>("PanelA");
    Register<PanelB>("PanelB");
    Register<PanelC>("PanelC");
    Register<HidePanel>("HidePanel");
    Register<ClosePanel>("ClosePanel");
    Register<MediumPanel>("MediumPanel");
    Register<NoLayerPanel>("NoLayerPanel");
    RLFramework::UGUIFactory::RegisterPanel<MissingTemplatePanel>("MissingTemplatePanel", "Panels/Nowhere");
    RLFramework::UGUIFactory::RegisterPanel<WrongComponentPanel>("WrongComponentPanel", "Panels/Wrong");
    WriteTemplate("Panels/Wrong", "Wrong", "PanelA");

    using RLFramework::FrameworkSlots;
    FrameworkSlots::screenLayout = [this] { return layout_; };
    FrameworkSlots::listenScreenSizeChanged = [this](RLFramework::ScreenSizeListener* l) {
      listeners_.push_back(l);
    };
    FrameworkSlots::stopListeningScreenSizeChanged = [this](const RLFramework::ScreenSizeListener* l) {
      std::erase(listeners_, l);
    };
    FrameworkSlots::tryLoadAdConfigs = [this] { ++adRefreshes_; };
    RLFramework::UIManager::Instance().Init(std::make_unique<RLFramework::UGUIFactory>(), true);
  }

  void TearDown() override {
    RLFramework::UIManager::Instance().Dispose();
    RLFramework::FrameworkSlots::Clear();
    g_trace = nullptr;
    g_onInit = nullptr;
    EngineTest::TearDown();
  }

  // Registers T under `name` with the template "Panels/<name>": a full-screen rectangle carrying T and a
  // child "SafeArea".
  template <typename T>
  void Register(const std::string& name) {
    const std::string path = "Panels/" + name;
    ASSERT_TRUE(RLFramework::UGUIFactory::RegisterPanel<T>(name, path));
    WriteTemplate(path, name, name);
  }

  void WriteTemplate(const std::string& path, const std::string& rootName, const std::string& componentType) {
    const auto file = packaged_ / (path + ".prefab.json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({"objects": [{"name": ")" << rootName << R"(", "layer": 5,
      "transform": {"type": "RectTransform", "sizeDelta": [100, 100]},
      "components": [{"type": ")"
                        << componentType << R"("}],
      "children": [{"name": "Frame", "transform": {"type": "RectTransform"},
                    "children": [{"name": "SafeArea", "transform": {"type": "RectTransform"}}]}]}]})";
  }

  // Opens a T through the UI manager; `label` (when given) names it in the trace from its `OnInit` on.
  template <typename T>
  T* Open(const std::string& label = "", RLFramework::UIArgs args = {}) {
    g_nextLabel = label;
    T* panel = RLFramework::UIManager::Instance().Open<T>(args);
    g_nextLabel.clear();
    return panel;
  }

  // Runs `fn` with the trace emptied first, and returns what it traced.
  Trace TraceOf(const std::function<void()>& fn) {
    trace_.clear();
    fn();
    return trace_;
  }

  void PostScreenSizeChanged() {
    const auto copy = listeners_;
    for (auto* l : copy) l->onChanged();
  }

  RLFramework::UGUIRoot& Root() {
    return *static_cast<RLFramework::UGUIRoot*>(RLFramework::UIManager::Instance().UIRoot());
  }
  RLFramework::UILayerBase& Layer(EUILayer layer) {
    return *static_cast<RLFramework::UILayerBase*>(Root().GetLayer(layer));
  }

  std::filesystem::path packaged_;
  Trace trace_;
  RLFramework::ScreenLayout layout_;
  std::vector<RLFramework::ScreenSizeListener*> listeners_;
  int adRefreshes_ = 0;
};

}  // namespace ui_framework_testing
