// Animation as town scripts use it, end to end through a compiled fixture town: script tween setters
// and callbacks, track-entry handlers on a live skeleton, the scene-object helpers, routines and legacy
// animations; and the town's callbacks once its domain has gone.
#include "lobby/AnimationScriptCalls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "platform/engine/anim/animation.h"
#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/interp/invoke.h"
#include "platform/interp/text.h"
#include "platform/skeleton/skeleton_data_asset.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "platform/tween/control.h"
#include "script/ILGlobal.h"
#include "script/ScriptBindings.h"
#include "script/ScriptDomain.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

// Runs script code in a real script domain and watches it from outside. A test calls a method of
// this script class by name, moves the engine on by a known number of frames, and compares the
// counters the script kept, read back as one text. Load and Clear replace the domain held by
// ILGlobal, which lets a test look at callbacks that outlive it. Engine objects cross into the
// script through Obj.
constexpr const char* kProbe = "Game.Anim.Probe";

// "idle" lasts 0.5 s.
constexpr const char* kSkeleton = R"({
  "format": "lobby-skeleton", "version": 1,
  "animations": [{"name": "idle", "duration": 0.5}]
})";

class AnimationScriptTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The calls are offered before Load, since it is during a load that unbound internal calls are
    // logged.
    NV::GameLobby::OfferAnimationScriptCalls();
    NV::Plugin::IL::ILGlobal::Configure({.api_assembly = LOBBY_SCRIPTAPI_DLL});
    Load();
    Step();  // the first frame has no length
  }
  void TearDown() override {
    // The town is unloaded before the engine fixture is taken down, the reverse of SetUp.
    NV::Plugin::IL::ILGlobal::Clear();
    EngineTest::TearDown();
  }
  // An absent file gives an empty vector, which then shows up as a failed Load.
  static std::vector<std::uint8_t> Read(const std::string& file) {
    std::ifstream in(std::string(LOBBY_SCRIPT_TOWNS_DIR) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Load() {
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(NV::Plugin::IL::ILGlobal::Load(Read("town_anim.dll"), Read("town_anim.dll.mdb")));
  }
  // Needs a loaded town: between Clear and the next Load there is no domain to refer to.
  NV::Plugin::IL::ScriptDomain& Domain() { return *NV::Plugin::IL::ILGlobal::AppDomain(); }

  // Finds the method by name and number of arguments and calls it without an instance. Each
  // failure comes back as a text, so a comparison in a test prints the reason, and a method that
  // returns nothing gives "(null)".
  std::string Call(const std::string& method, std::vector<interp::Arg> args = {}) {
    MonoClass* k = Domain().FindScriptClass(kProbe);
    if (!k) return "no town";
    MonoMethod* m = Domain().interp().FindMethod(k, method, static_cast<int>(args.size()));
    if (!m) return "no method " + method;
    interp::InvokeResult r = interp::Invoke(m, nullptr, args);
    if (!r.ok()) return "error: " + r.error;
    return r.value ? interp::ToText(r.value) : "(null)";
  }
  // Returns the managed object itself for tests that check it or hand it back to the script, as
  // StopTicking needs.
  MonoObject* CallObject(const std::string& method, std::vector<interp::Arg> args) {
    MonoClass* k = Domain().FindScriptClass(kProbe);
    interp::InvokeResult r =
        interp::Invoke(Domain().interp().FindMethod(k, method, static_cast<int>(args.size())), nullptr, args);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.value;
  }
  interp::Arg Obj(engine::Object* o) { return interp::Arg::Object(Domain().objects().ToManaged(o)); }
  // Updates, completes, entry completes, entry ends, routine ticks, last value.
  std::string Counters() { return Call("Counters"); }

  skeleton::SkeletonGraphic* Skeleton() {
    std::string error;
    auto asset = skeleton::SkeletonDataAsset::FromJson(kSkeleton, "looper", error);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(asset) << error;
    auto* go = engine::GameObject::Create("looper", std::make_unique<engine::RectTransform>());
    auto* g = go->AddComponent<skeleton::SkeletonGraphic>();
    // The asset has to be in place before Initialize builds the animation state from it.
    g->skeletonDataAsset = asset;
    g->Initialize(true);
    return g;
  }
};

TEST_F(AnimationScriptTest, EveryAnimationCallOfTheScriptApiIsBound) {
  // SetUp has already loaded the town with no capture running, so it is loaded again to catch the
  // messages.
  NV::Plugin::IL::ILGlobal::Clear();
  testing_support::LogCapture log;
  Load();
  for (const char* family : {"Engine.Animation", "Engine.Animator", "Engine.PlayableDirector", "Skeleton.",
                             "Tweening.", "NV.Third.Extension."})
    EXPECT_FALSE(log.Contains(std::string("internal call ") + family)) << family;
  // rfind with position 0 tests the beginning of the name only: no call of the Tweening family may
  // be left without an offer.
  for (const std::string& call : NV::Plugin::IL::ScriptBindings::NotOffered())
    EXPECT_NE(call.rfind("Tweening.", 0), 0u) << call;
}

TEST_F(AnimationScriptTest, AScriptSetterRunsEveryFrameAndTheCompleteHandlerOnce) {
  ASSERT_EQ(Call("FloatTween"), "(null)");
  StepFrames(30, 1.0 / 60);
  // One setter call a frame; half way there on a linear clock with the default ease past the middle.
  EXPECT_EQ(Counters().substr(0, 5), "30 0 ");
  // The second 30 frames bring the clock to one second: 60 setter calls, one completion and 10 as
  // the last value.
  StepFrames(30, 1.0 / 60);
  EXPECT_EQ(Counters(), "60 1 0 0 0 10");
  StepFrames(30, 1.0 / 60);
  EXPECT_EQ(Counters(), "60 1 0 0 0 10") << "a finished tween calls nothing";
}

TEST_F(AnimationScriptTest, ATrackEntryCompleteHandlerFiresOncePerLoop) {
  skeleton::SkeletonGraphic* g = Skeleton();
  testing_support::LogCapture log;
  EXPECT_EQ(Call("LoopOnSkeleton", {Obj(g)}), "idle True True");
  // The same script method also asks for an animation the skeleton lacks, which is logged and does
  // not stop the loop.
  EXPECT_TRUE(log.Contains("no_such_animation"));
  StepFrames(96, 1.0 / 60);  // 1.6 s: loops end at 0.5, 1.0 and 1.5
  EXPECT_EQ(Counters(), "0 0 3 0 0 0");
  ASSERT_EQ(Call("ClearSkeleton", {Obj(g)}), "(null)");
  // Another second would pass the loop ends at 2.0 and 2.5 s. The count stays at 3 because the
  // track was cleared, and the end handler has run once.
  StepFrames(60, 1.0 / 60);
  EXPECT_EQ(Counters(), "0 0 3 1 0 0");
}

TEST_F(AnimationScriptTest, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
  skeleton::SkeletonGraphic* g = Skeleton();
  testing_support::LogCapture log;
  ASSERT_EQ(Call("ThrowingHandler", {Obj(g)}), "(null)");
  // 40 frames are about 0.67 s, beyond the 0.5 s loop end, so the track time shows that the entry
  // kept advancing.
  StepFrames(40, 1.0 / 60);
  EXPECT_TRUE(log.Contains("handler broke"));
  EXPECT_GT(g->animationState()->GetCurrent(0)->trackTime(), 0.6f);
}

TEST_F(AnimationScriptTest, CallbacksNeverReachAnUnloadedDomain) {
  skeleton::SkeletonGraphic* g = Skeleton();
  ASSERT_EQ(Call("FloatTween"), "(null)");
  ASSERT_EQ(Call("LoopOnSkeleton", {Obj(g)}), "idle True True");
  // After 10 frames, about 0.17 s, neither the tween nor the first loop has finished, so both
  // still have callbacks to make when the domain goes.
  StepFrames(10, 1.0 / 60);
  testing_support::LogCapture log;
  NV::Plugin::IL::ILGlobal::Clear();
  // The tween and the entry play on, with nobody to tell.
  StepFrames(120, 1.0 / 60);
  // Clearing the track ends the entry, which is the moment its end handler would be called.
  g->animationState()->ClearTrack(0);
  StepFrames(2);
  EXPECT_FALSE(log.Contains("[Anim]")) << "no callback tried to run";

  // A fresh domain of the same town: its counters start at zero and the old callbacks stay away.
  Load();
  ASSERT_EQ(Call("LoopOnSkeleton", {Obj(g)}), "idle True True");
  // 31 frames are about 0.52 s, just past the first loop end, so the new handler counts exactly
  // one.
  StepFrames(31, 1.0 / 60);
  EXPECT_EQ(Counters(), "0 0 1 0 0 0");
}

TEST_F(AnimationScriptTest, SceneObjectHelpersKeepTheirMissingObjectRule) {
  auto* go = engine::GameObject::Create("Hero", std::make_unique<engine::RectTransform>());
  auto* plain = engine::GameObject::Create("plain");
  EXPECT_EQ(Call("Helpers", {Obj(go), Obj(plain)}), "1,5,3 60x80 0 0 True Hero True True");
}

TEST_F(AnimationScriptTest, AnObjectsSequenceDiesWithItWithoutCompleting) {
  auto* go = engine::GameObject::Create("mover");
  engine::Ref<engine::GameObject> mover(go);
  ASSERT_NE(CallObject("MoveInSequence", {Obj(go)}), nullptr);
  // Two quarter-second steps leave the object between start and target, which proves the sequence
  // was running when its object was destroyed.
  Step(0.25);
  Step(0.25);
  const float x = go->transform()->position().x;
  EXPECT_GT(x, 0.0f);
  EXPECT_LT(x, 10.0f);
  engine::Object::Destroy(go);
  StepFrames(90, 1.0 / 60);
  EXPECT_FALSE(mover);
  EXPECT_EQ(Counters(), "0 0 0 0 0 0") << "the sequence's callback never ran";
  // A tween still listed here would go on working for an object that no longer exists.
  EXPECT_EQ(tween::TotalActiveTweens(), 0);

  // Left alone, the sequence plays to its end and runs its callback once.
  auto* other = engine::GameObject::Create("other");
  ASSERT_NE(CallObject("MoveInSequence", {Obj(other)}), nullptr);
  // 90 frames are 1.5 s, enough for the sequence to finish; the 1 in second place is its callback.
  StepFrames(90, 1.0 / 60);
  EXPECT_FLOAT_EQ(other->transform()->position().x, 10.0f);
  EXPECT_EQ(Counters(), "0 1 0 0 0 0");
}

TEST_F(AnimationScriptTest, RoutinesRunOnTheObjectsRunner) {
  auto* go = engine::GameObject::Create("ticker");
  MonoObject* co = CallObject("StartTicking", {Obj(go)});
  ASSERT_NE(co, nullptr);
  StepFrames(3);
  // Three frames give four ticks, which fits one at the start and one for each frame.
  EXPECT_EQ(Counters(), "0 0 0 0 4 0");
  // Passes back the object StartTicking returned, which tells the runner which routine to stop.
  ASSERT_EQ(Call("StopTicking", {Obj(go), interp::Arg::Object(co)}), "(null)");
  StepFrames(3);
  EXPECT_EQ(Counters(), "0 0 0 0 4 0");
  // The exception thrown in the script reaches the test as the "error: " text that Call builds.
  EXPECT_NE(Call("StartTicking", {interp::Arg::Object(nullptr)}).find("ArgumentNullException"),
            std::string::npos);
}

TEST_F(AnimationScriptTest, LegacyAnimationsPlayAndPauseFromScripts) {
  auto* go = engine::GameObject::Create("walker");
  auto* anim = go->AddComponent<engine::Animation>();
  // Switched off before the clip is added, so any playing seen later was started by the script.
  anim->set_playAutomatically(false);
  auto clip = std::make_shared<engine::AnimationClip>("walk");
  clip->set_length(2.0f);
  anim->AddClip(clip, "walk");
  testing_support::LogCapture log;
  EXPECT_EQ(Call("PlayAndPause", {Obj(anim)}), "True True False");
  // The pause shows on the clip's own state as speed zero.
  EXPECT_EQ((*anim)["walk"]->speed(), 0.0f);
}

}  // namespace
