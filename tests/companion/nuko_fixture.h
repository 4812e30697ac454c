#pragma once
// The companion on its own: a small skeleton with every animation the sequences name (each half a second,
// the box's and the flight's lead-ins of their own lengths), the four buttons, a voice, a few clips in
// the packaged folder, and a delegate that writes down every report. Animations started on the skeleton
// are recorded by track.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "companion/NukoCompanion.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/skeleton_data_asset.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "tests/companion/companion_test_support.h"
#include "tests/companion/nuko_animations.h"
#include "tests/engine/media/media_test_util.h"

namespace companion_test {

using NV::GameLobby::NukoCompanion;
using State = NukoCompanion::State;

inline float TestAnimationLength(const std::string& name) {
  if (name == "nuko_fly01_zuo_t") return 0.25f;
  if (name == "nuko_idle2fly_zuo" || name == "nuko_idle2fly_you") return 0.75f;
  if (name == "nuko_stop_you" || name == "nuko_stop_zuo") return 1.0f;
  return 0.5f;
}

inline std::string TestSkeletonJson() {
  nlohmann::json animations = nlohmann::json::array();
  for (const std::string& name : AnimationNames())
    animations.push_back({{"name", std::string(NukoCompanion::kAnimationPrefix) + name},
                          {"duration", TestAnimationLength(name)}});
  nlohmann::json doc = {{"format", "lobby-skeleton"},
                        {"version", 1},
                        {"bones", {{{"name", "root"}}}},
                        {"slots",
                         {{{"name", "body"}, {"bone", "root"}},
                          {{"name", "icon"}, {"bone", "root"}},
                          {{"name", "icon2"}, {"bone", "root"}}}},
                        {"animations", animations}};
  return doc.dump();
}

// Every report of the companion, one line each ("say", "said", "fly", "start-fly", "scroll", "release",
// "guide", "wait-video 1", "bubble 0", "nuko", "box", "video 1").
class RecordingDelegate : public NukoCompanion::IDelegate {
 public:
  std::vector<std::string> lines;
  // What `NukoCompanionWillFly` sets on the companion.
  bool far = false;
  bool left = false;
  float flyDuration = 1.0f;
  // Cleared by a bubble tap, as the controller does for a town not yet downloaded.
  bool clearBubbleOnTap = true;

  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : lines) n += l == line ? 1 : 0;
    return n;
  }

  void NukoCompanionDidPlayGuideWatchVideoAnimation(NukoCompanion&, bool hasVideo) override {
    lines.push_back(std::string("video ") + (hasVideo ? "1" : "0"));
  }
  void NukoCompanionDidClickBubble(NukoCompanion& nuko, int index) override {
    lines.push_back("bubble " + std::to_string(index));
    if (clearBubbleOnTap) nuko.flagIsBubbleShowing = false;
  }
  void NukoCompanionDidClickNuko(NukoCompanion&) override { lines.push_back("nuko"); }
  void NukoCompanionDidClickBox(NukoCompanion&) override { lines.push_back("box"); }
  void NukoCompanionWillSay(NukoCompanion&) override { lines.push_back("say"); }
  void NukoCompanionDidSay(NukoCompanion&) override { lines.push_back("said"); }
  std::any NukoCompanionWillFly(NukoCompanion& nuko) override {
    lines.push_back("fly");
    nuko.far = far;
    nuko.left = left;
    nuko.flyDuration = flyDuration;
    return std::any(1);
  }
  void NukoCompanionStartFly(NukoCompanion&, const std::any&) override { lines.push_back("start-fly"); }
  void NukoCompanionEnableScroll(NukoCompanion&) override { lines.push_back("scroll"); }
  void NukoCompanionReleaseBubble(NukoCompanion&) override { lines.push_back("release"); }
  void NukoCompanionWillGuideVideoClick(NukoCompanion&) override { lines.push_back("guide"); }
  void NukoCompanionToggleWaitClickVideoButtonState(NukoCompanion&, bool open) override {
    lines.push_back(std::string("wait-video ") + (open ? "1" : "0"));
  }
};

// The companion's scene objects under one root: the skeleton (inactive until a sequence shows it), the
// four buttons and the voice, with every animation started on the skeleton recorded by track.
struct NukoRig {
  skeleton::SkeletonGraphic* graphic = nullptr;
  NukoCompanion* nuko = nullptr;
  engine::GameObject* root = nullptr;
  std::vector<std::string> played;
  std::vector<std::string> playedTrack1;

  void Build(engine::Transform* parent = nullptr) {
    std::string error;
    auto asset = skeleton::SkeletonDataAsset::FromJson(TestSkeletonJson(), "nuko", error);
    ASSERT_TRUE(asset) << error;
    root = engine::GameObject::Create("Nuko", std::make_unique<engine::RectTransform>());
    if (parent) root->transform()->SetParent(parent, false);
    root->AddComponent<engine::AudioListener>();
    engine::GameObject* body =
        engine::GameObject::Create("Skeleton", std::make_unique<engine::RectTransform>());
    body->transform()->SetParent(root->transform(), false);
    graphic = body->AddComponent<skeleton::SkeletonGraphic>();
    graphic->skeletonDataAsset = asset;
    graphic->Initialize(true);
    body->SetActive(false);
    graphic->animationState()->Start.Add([this](skeleton::TrackEntry& entry) {
      const std::string name = entry.animation().name;
      const std::string prefix(NukoCompanion::kAnimationPrefix);
      (entry.trackIndex() == 0 ? played : playedTrack1)
          .push_back(name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name);
    });
    nuko = root->AddComponent<NukoCompanion>();
    nuko->nuko = graphic;
    nuko->audioSource = root->AddComponent<engine::AudioSource>();
    nuko->btnBubble1 = MakeButton(root, "Bubble1");
    nuko->btnBubble2 = MakeButton(root, "Bubble2");
    nuko->btnNuko = MakeButton(root, "BtnNuko");
    nuko->btnBox = MakeButton(root, "BtnBox");
  }
  bool Played(const std::string& name) const {
    return std::find(played.begin(), played.end(), name) != played.end();
  }

  static engine::Button* MakeButton(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name, std::make_unique<engine::RectTransform>());
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<engine::Image>();
    return go->AddComponent<engine::Button>();
  }
};

// The clips the tests listen for, each a second long, under `folder`/Audios/Companion.
inline void WriteTestClips(const std::filesystem::path& folder) {
  for (const char* clip :
       {"wellcome_01", "wellcome_02", "wellcome_03", "wellcome_04", "findnew_01", "findnew_10", "nukohide",
        "gameback_101", "gameback_102", "gameback_103", "video_3"})
    media_test::WriteAll(folder / "Audios/Companion" / (std::string(clip) + ".wav"),
                         media_test::MakeWav({.rate = 8000, .frames = 8000}));
}

class NukoTest : public CompanionTest {
 protected:
  void Configure(engine::EngineSettings& settings) override {
    settings.packaged_path = (tempDir() / "res").string();
  }

  void SetUp() override {
    CompanionTest::SetUp();
    WriteTestClips(tempDir() / "res");
    // The companion's own choices always take their first option.
    Model().SetRandomSource([](std::int32_t min, std::int32_t) { return min; });
    rig = NukoRig{};
    rig.Build();
    graphic = rig.graphic;
    nuko = rig.nuko;
    nuko->Delegate = &delegate;
    nuko->StateChangedCallback = [this](NukoCompanion&, State state) { states.push_back(state); };
    Step();
  }

  // A fresh companion for the next case of a table.
  void Again() {
    TearDown();
    delegate = RecordingDelegate{};
    states.clear();
    SetUp();
  }

  void Run(double seconds) { StepFrames(static_cast<int>(seconds * 60 + 0.5), 1.0 / 60); }
  // Steps until `done` or `seconds` have passed; whether it came true.
  template <typename F>
  bool RunUntil(F done, double seconds = 30) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Step(1.0 / 60);
    return done();
  }
  bool Played(const std::string& name) const {
    return std::find(played.begin(), played.end(), name) != played.end();
  }
  // The companion sits in its box: shown from Init, the box animation over.
  void Home() {
    nuko->ToState(State::InHome);
    ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::InHome && Played("house_idle01"); }));
  }
  static std::shared_ptr<engine::Texture2D> Icon() {
    auto texture = std::make_shared<engine::Texture2D>(8, 8);
    return texture;
  }

  skeleton::SkeletonGraphic* graphic = nullptr;
  NukoCompanion* nuko = nullptr;
  RecordingDelegate delegate;
  std::vector<State> states;
  NukoRig rig;
  std::vector<std::string>& played = rig.played;
  std::vector<std::string>& playedTrack1 = rig.playedTrack1;
};

}  // namespace companion_test
