// Animation assets from the packaged resources (clips, controllers, timelines), their document errors,
// and prefabs that hold the three players.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/anim/animation.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/animator_controller.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/anim/timeline_asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "platform/engine/text_asset.h"
#include "platform/engine/ui/canvas_group.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Resources;

// Loads animation documents through the same resource path that a packaged program uses, and
// checks what comes out. Configure writes a small set of JSON files to a temporary folder and
// points the engine settings at it; the files refer to one another, so loading the prefab also
// pulls in the clip, the controller and the timeline. The tests then look at the loaded objects,
// or run an instance of the prefab for a few frames. Broken documents skip the files and go
// straight to the parsers as text.
class AnimAssetsTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineSettings& settings) override {
    // This has to be set before the first Write, which joins its paths to it.
    root_ = tempDir() / "packaged";
    Write("Config/note.txt", "a note");
    // The document uses both key forms: short [time, value] pairs, where the value may be a
    // vector, and a full curve with named key fields. The last key, at 1 s, sets the clip's
    // length. The event refers to the note written above.
    Write("Anim/slide.anim.json", R"({
      "frameRate": 30, "wrapMode": "Loop",
      "curves": [
        {"path": "", "type": "Transform", "property": "position", "keys": [[0, [0, 0, 0]], [1, [8, 4, 0]]]},
        {"path": "Label", "type": "Transform", "property": "scale.y",
         "curve": {"keys": [{"m_Time": 0, "m_Value": 1}, {"m_Time": 0.5, "m_Value": 2}]}}],
      "events": [{"time": 0.5, "functionName": "OnHalf", "stringParameter": "s", "intParameter": 2,
                  "objectReferenceParameter": {"$asset": "Config/note", "type": "TextAsset"}}]})");
    // The layer has no name and its default is the second state, so the loader must supply a name
    // and look the default up. "show" takes length and looping from its motion, while "idle" has
    // no motion and states its own 2 s.
    Write("Anim/Button.controller.json", R"({
      "layers": [{"defaultState": "idle", "states": [{"name": "show", "motion": "Anim/slide"},
                                                    {"name": "idle", "length": 2, "tag": "rest"}]}],
      "parameters": [{"name": "open", "type": "Bool", "default": true}, {"name": "n", "type": "Int"}]})");
    // The tracks end at 0.25, 0.125 and 0.5 s. The timeline lasts as long as the longest, so the
    // sound alone makes it 0.5 s.
    Write("Timelines/Dismiss.playable.json", R"({
      "tracks": [
        {"name": "Fade", "type": "Property",
         "curves": [{"type": "CanvasGroup", "property": "alpha", "keys": [[0, 1], [0.25, 0]]}]},
        {"name": "Board", "type": "Activation", "postPlaybackState": "Inactive",
         "clips": [{"start": 0, "duration": 0.125}]},
        {"name": "Sound", "type": "Audio", "clips": [{"start": 0, "duration": 0.5, "displayName": "pop"}]}]})");
    // Bindings point to objects by their id within the prefab. The director refers to "board"
    // before the child with that id appears, so references can be resolved only once all the
    // objects are known.
    Write("UI/Toast.prefab.json", R"({"objects": [{
      "name": "Toast", "id": "root",
      "components": [
        {"type": "CanvasGroup"},
        {"type": "PlayableDirector", "fields": {
           "playableAsset": {"$asset": "Timelines/Dismiss", "type": "TimelineAsset"},
           "playOnAwake": false,
           "bindings": [{"track": "Fade", "target": {"$ref": "root"}}, {"track": "Board", "target": {"$ref": "board"}}]}},
        {"type": "Animation", "fields": {"clips": [{"$asset": "Anim/slide", "type": "AnimationClip"}],
                                         "playAutomatically": false}},
        {"type": "Animator", "fields": {"controller": {"$asset": "Anim/Button", "type": "AnimatorController"}}}],
      "children": [{"name": "Board", "id": "board"}, {"name": "Label"}]}]})");
    settings.packaged_path = root_.string();
  }

  // Takes a path relative to root_ and makes the folders on the way, because opening a file stream
  // does not create them. The stream is a temporary that closes at the end of its statement, so
  // the text is on disk when Write returns.
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }

  fs::path root_;
};

TEST_F(AnimAssetsTest, ClipDocumentsLoadWithCurvesAndEvents) {
  auto clip = Resources::Load<engine::AnimationClip>("Anim/slide");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "slide");
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  EXPECT_FLOAT_EQ(clip->frameRate(), 30.0f);
  EXPECT_EQ(clip->wrapMode(), engine::WrapMode::Loop);
  // A keyed vector becomes one curve per element.
  ASSERT_EQ(clip->curves().size(), 4u);
  EXPECT_EQ(clip->curves()[1].property, "position.y");
  // The y keys run from 0 to 4 over 1 s, so halfway gives 2.
  EXPECT_FLOAT_EQ(clip->curves()[1].curve.Evaluate(0.5f), 2.0f);
  EXPECT_EQ(clip->curves()[3].path, "Label");
  ASSERT_EQ(clip->events().size(), 1u);
  const auto& e = clip->events()[0];
  EXPECT_EQ(e.functionName, "OnHalf");
  EXPECT_EQ(e.intParameter, 2);
  // The event holds its object through a general base pointer, so the cast also proves that the
  // reference was loaded as a text asset.
  auto note = std::dynamic_pointer_cast<engine::TextAsset>(e.objectReferenceParameter);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), "a note");
  // This compares pointers: a second load must hand back the same object, not an equal copy.
  EXPECT_EQ(Resources::Load<engine::AnimationClip>("Anim/slide"), clip);  // cached
}

TEST_F(AnimAssetsTest, ControllerAndTimelineDocumentsLoad) {
  auto controller = Resources::Load<engine::AnimatorController>("Anim/Button");
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(controller->layers().size(), 1u);
  const auto& layer = controller->layers()[0];
  // The document gives no layer name, so this one is the loader's default, and state paths such as
  // "Base Layer.show" are built on it.
  EXPECT_EQ(layer.name, "Base Layer");
  // States are numbered in document order from 0, so "idle" is 1 and "show" is 0.
  EXPECT_EQ(controller->DefaultState(0), 1);
  // The motion is the very clip that Resources returns, shared and not parsed a second time.
  EXPECT_EQ(layer.states[0].motion, Resources::Load<engine::AnimationClip>("Anim/slide"));
  EXPECT_TRUE(layer.states[0].loop);  // from the motion's wrap mode
  EXPECT_FLOAT_EQ(layer.states[1].Length(), 2.0f);
  EXPECT_EQ(controller->FindState(0, "Base Layer.show"), 0);
  EXPECT_EQ(controller->parameters().size(), 2u);

  auto timeline = Resources::Load<engine::TimelineAsset>("Timelines/Dismiss");
  ASSERT_NE(timeline, nullptr);
  EXPECT_DOUBLE_EQ(timeline->duration(), 0.5);
  ASSERT_EQ(timeline->GetOutputTracks().size(), 3u);
  EXPECT_EQ(timeline->FindTrack("Fade")->kind(), engine::TrackKind::Property);
  auto* board = static_cast<engine::ActivationTrack*>(timeline->FindTrack("Board"));
  EXPECT_EQ(board->postPlaybackState(), engine::ActivationPostPlayback::Inactive);
  const auto& sound = timeline->FindTrack("Sound")->GetClips();
  ASSERT_EQ(sound.size(), 1u);
  EXPECT_EQ(sound[0].displayName, "pop");
  // The sound clip in the document names no audio, yet it still gets an audio asset to hold it.
  EXPECT_NE(dynamic_cast<engine::AudioPlayableAsset*>(sound[0].asset.get()), nullptr);
}

TEST_F(AnimAssetsTest, BrokenDocumentsAreRefusedWithAReason) {
  // The kind picks the parser, and the reason is a piece of text that the error must contain, so
  // the full wording may change without breaking a row.
  struct Row {
    const char* kind;
    const char* text;
    const char* reason;
  };
  // A row carries one mistake, so its reason cannot come from another. One example is a curve
  // whose first key is a number and whose second is a pair: the shapes differ and no curves can be
  // made from them. References to assets that do not exist refuse the whole document instead of
  // leaving an empty slot.
  const std::vector<Row> rows = {
      {"clip", "[1, 2]", "not a JSON object"},
      {"clip", R"({"wrapMode": "Sideways"})", "not a wrap mode"},
      {"clip", R"({"curves": [{"type": "Transform", "keys": [[0, 1]]}]})",
       "needs a \"type\" and a \"property\""},
      {"clip", R"({"curves": [{"type": "T", "property": "p", "keys": [[0, 1], [1, [1, 2]]]}]})",
       "same shape"},
      {"clip", R"({"events": [{"time": 1}]})", "needs a \"functionName\""},
      {"clip",
       R"({"events": [{"functionName": "f", "objectReferenceParameter": {"$asset": "Nope", "type": "TextAsset"}}]})",
       "asset 'Nope'"},
      {"controller", R"({"layers": []})", "non-empty array"},
      {"controller", R"({"layers": [{"states": [{"name": "a", "motion": "Anim/none"}]}]})",
       "motion 'Anim/none'"},
      {"controller",
       R"({"layers": [{"states": [{"name": "a"}]}], "parameters": [{"name": "p", "type": "Vec"}]})",
       "unknown type 'Vec'"},
      {"timeline", R"({"tracks": [{"name": "x", "type": "Video"}]})", "unknown type 'Video'"},
      {"timeline", R"({"tracks": [{"type": "Audio"}]})", "needs a \"name\""},
      {"timeline", R"({"tracks": [{"name": "a", "type": "Activation", "clips": [{"start": -1}]}]})",
       "negative"},
  };
  for (const auto& r : rows) {
    // Adds the document's text to a failure message, since the rows share the same checks.
    SCOPED_TRACE(r.text);
    std::string error;
    bool made = true;
    if (std::string(r.kind) == "clip")
      made = engine::AnimationClip::FromJson(r.text, "x", error) != nullptr;
    else if (std::string(r.kind) == "controller")
      made = engine::AnimatorController::FromJson(r.text, "x", error) != nullptr;
    else
      made = engine::TimelineAsset::FromJson(r.text, "x", error) != nullptr;
    EXPECT_FALSE(made);
    // The reason may stand anywhere in the error; the full error is printed when it is not found.
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
  }
}

TEST_F(AnimAssetsTest, APrefabHoldsThePlayersWithTheirAssetsAndBindings) {
  // Capturing starts before the load, so errors from loading the prefab and from instantiating it
  // both count.
  testing_support::LogCapture log;
  auto prefab = Resources::Load<engine::Prefab>("UI/Toast");
  ASSERT_NE(prefab, nullptr);
  GameObject* toast = engine::Instantiate(*prefab);
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
  Step(0);

  auto* director = toast->GetComponent<engine::PlayableDirector>();
  ASSERT_NE(director, nullptr);
  GameObject* board = toast->transform()->Find("Board")->gameObject();
  // "Fade" was bound to the id "root", which must now mean this instance, and "Board" its own
  // child.
  EXPECT_EQ(director->GetGenericBinding("Fade"), toast);
  EXPECT_EQ(director->GetGenericBinding("Board"), board);
  EXPECT_EQ(director->state(), engine::PlayState::Paused);  // playOnAwake off
  int stopped = 0;
  director->stopped.Subscribe([&](engine::PlayableDirector*) { ++stopped; });
  director->Play();
  // Five frames are 0.625 s, past the 0.5 s timeline, so the director has stopped. Alpha reached 0
  // at 0.25 s and stays there, and the board is off because its track asks for Inactive after
  // playback.
  engine::Engine::Get().StepFrames(5, 0.125);
  EXPECT_EQ(stopped, 1);
  EXPECT_FLOAT_EQ(toast->GetComponent<engine::CanvasGroup>()->alpha(), 0.0f);
  EXPECT_FALSE(board->activeSelf());

  auto* anim = toast->GetComponent<engine::Animation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->GetClipCount(), 1);
  EXPECT_FALSE(anim->isPlaying());
  auto* animator = toast->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  // The animator needs no call to start: it is already in the controller's default state, and
  // "open" has the true given in the document.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("rest"));
  EXPECT_TRUE(animator->GetBool("open"));
}

}  // namespace
