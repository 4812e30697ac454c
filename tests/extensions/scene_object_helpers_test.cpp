// The extension library's scene-object helpers: transform and layout accessors with their missing-object
// rule, object operations, routine runners, watched tween sequences, legacy animation pause and timeline
// audio swaps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extensions/AnimationExtension.h"
#include "extensions/ComponetExtension.h"
#include "extensions/Coroutine_Runner.h"
#include "extensions/DOTweenWatcher.h"
#include "extensions/GameObjectCoroutineExtension.h"
#include "extensions/GameObjectDOTweenExtension.h"
#include "extensions/GameObjectExtension.h"
#include "extensions/PlayableDirectorExtension.h"
#include "platform/engine/anim/animation.h"
#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/anim/animation_state.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/anim/timeline_asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "tests/common/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;
using X = NV::Third::Extension::GameObjectExtension;

// Every test in this file builds on this fixture, directly or through DirectorHelpersTest. The
// zero-length first frame is used up in SetUp, so a later Step(0.5) really advances animations,
// tweens and routines by that time. A derived SetUp has to call this one first.
class SceneHelpersTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Step();  // the first frame has no length
  }
  // The object gets a RectTransform in place of the plain transform, which is what makes the
  // static_cast from transform() in the layout test valid.
  static GameObject* UiObject(const std::string& name) {
    return GameObject::Create(name, std::make_unique<engine::RectTransform>());
  }
};

// Compares within 0.001 per component, because values set in world space pass through the parent's
// rotation and back and need not return bit for bit. The label names the family and axis, since a
// failure inside the shared loops would otherwise not say which one broke.
void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// One value family: its whole-value getter and setter and its per-axis setters.
struct Family {
  const char* name;
  std::function<Vector3(GameObject*)> get;
  std::function<void(GameObject*, Vector3)> set;
  std::function<void(GameObject*, float, float, float)> set_xyz;
  // Index 0 is x, 1 is y and 2 is z, here and in get_axis. The per-axis test picks the component
  // to change by the same numbering.
  std::function<void(GameObject*, float)> set_axis[3];
  std::function<float(GameObject*)> get_axis[3];
};

// The initializers follow the field order of Family. World and local functions share the same
// signatures, so a function put in the wrong row still compiles; check each row by its names when
// adding a family.
std::vector<Family> Families() {
  return {
      {"position",
       X::get_position,
       X::set_position,
       X::set_position_xyz,
       {X::set_position_x, X::set_position_y, X::set_position_z},
       {X::get_position_x, X::get_position_y, X::get_position_z}},
      {"local position",
       X::get_local_position,
       X::set_local_position,
       X::set_local_position_xyz,
       {X::set_local_position_x, X::set_local_position_y, X::set_local_position_z},
       {X::get_local_position_x, X::get_local_position_y, X::get_local_position_z}},
      {"rotation",
       X::get_rotation,
       X::set_rotation,
       X::set_rotation_xyz,
       {X::set_rotation_x, X::set_rotation_y, X::set_rotation_z},
       {X::get_rotation_x, X::get_rotation_y, X::get_rotation_z}},
      {"local rotation",
       X::get_local_rotation,
       X::set_local_rotation,
       X::set_local_rotation_xyz,
       {X::set_local_rotation_x, X::set_local_rotation_y, X::set_local_rotation_z},
       {X::get_local_rotation_x, X::get_local_rotation_y, X::get_local_rotation_z}},
      {"scale",
       X::get_scale,
       X::set_scale,
       X::set_scale_xyz,
       {X::set_scale_x, X::set_scale_y, X::set_scale_z},
       {X::get_scale_x, X::get_scale_y, X::get_scale_z}},
  };
}

// Runs one script over each family: write the whole value, then replace one axis at a time and
// compare with the previous value changed by hand. Starting from (1,2,3), the steps give (5,2,3),
// (5,6,3) and (5,6,7), so a setter that resets or mixes up another axis is caught. The three-float
// setter then overwrites everything with (4,0,8).
TEST_F(SceneHelpersTest, PerAxisSettersReplaceOneComponentAndKeepTheOthers) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->set_position({10, 0, 0});
  parent->transform()->set_localEulerAngles({0, 0, 30});
  for (const Family& f : Families()) {
    GameObject* obj = GameObject::Create(f.name);
    // Passing false keeps the child's local values, so it starts at the parent's origin instead of
    // holding its old world place.
    obj->transform()->SetParent(parent->transform(), false);
    f.set(obj, {1, 2, 3});
    ExpectNear(f.get(obj), {1, 2, 3}, f.name);
    for (int axis = 0; axis < 3; ++axis) {
      Vector3 want = f.get(obj);
      const float value = 5.0f + static_cast<float>(axis);
      (axis == 0 ? want.x : axis == 1 ? want.y : want.z) = value;
      f.set_axis[axis](obj, value);
      ExpectNear(f.get(obj), want, std::string(f.name) + " axis " + std::to_string(axis));
      EXPECT_NEAR(f.get_axis[axis](obj), value, 1e-3f) << f.name;
    }
    f.set_xyz(obj, 4, 0, 8);
    ExpectNear(f.get(obj), {4, 0, 8}, f.name);
  }
  // The world and local families really are different values under a moved, turned parent.
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform(), false);
  // The child sits at world (10,0,0), so this moves it to (10,5,0). Seen from a parent turned 30
  // degrees about z, the offset (0,5,0) becomes about (2.5,4.33,0), so local y differs from 5 by
  // roughly 0.67, well above the 0.1 checked below.
  X::set_position_y(child, 5);
  EXPECT_NEAR(X::get_position_y(child), 5, 1e-4f);
  EXPECT_NEAR(X::get_position_x(child), 10, 1e-4f);
  EXPECT_GT(std::abs(X::get_local_position_y(child) - 5), 0.1f);
  EXPECT_NEAR(X::get_rotation_z(child), 30, 1e-3f);
  EXPECT_NEAR(X::get_local_rotation_z(child), 0, 1e-3f);
}

// Pins down the missing-object rule: getters return zero or null and setters do nothing, so
// callers need no null check of their own. The layout accessors extend the rule to an object that
// exists but has no rectangle transform.
TEST_F(SceneHelpersTest, MissingObjectsReadAsZeroAndIgnoreWrites) {
  Ref<GameObject> destroyed(GameObject::Create("gone"));
  GameObject* plain = GameObject::Create("plain");  // no rectangle transform
  plain->transform()->set_position({1, 2, 3});
  for (const Family& f : Families()) {
    f.set(nullptr, {1, 1, 1});
    f.set_xyz(nullptr, 1, 1, 1);
    for (int axis = 0; axis < 3; ++axis) {
      f.set_axis[axis](nullptr, 7);
      EXPECT_EQ(f.get_axis[axis](nullptr), 0.0f) << f.name;
    }
    EXPECT_EQ(f.get(nullptr), Vector3{}) << f.name;
  }
  // Layout accessors: missing for an object without a rectangle transform too.
  for (GameObject* obj : {static_cast<GameObject*>(nullptr), plain}) {
    X::set_width(obj, 50);
    X::set_height(obj, 50);
    X::set_size(obj, {50, 50});
    X::set_size_wh(obj, 50, 50);
    X::set_anchored_position(obj, {5, 5});
    X::set_anchored_position3d(obj, {5, 5, 5});
    X::set_anchored_position_xy(obj, 5, 5);
    X::set_anchored_position_x(obj, 5);
    X::set_anchored_position_y(obj, 5);
    EXPECT_EQ(X::get_width(obj), 0.0f);
    EXPECT_EQ(X::get_height(obj), 0.0f);
    EXPECT_EQ(X::get_anchored_position(obj), Vector2{});
    EXPECT_EQ(X::get_anchored_position3d(obj), Vector3{});
    EXPECT_EQ(X::get_anchored_position_x(obj), 0.0f);
    EXPECT_EQ(X::get_anchored_position_y(obj), 0.0f);
    EXPECT_EQ(X::get_rect_transform(obj), nullptr);
  }
  // The layout writes above must not fall through to the ordinary transform, so the position set
  // at the start has to be unchanged.
  EXPECT_EQ(plain->transform()->position(), (Vector3{1, 2, 3}));

  // DestroyImmediate takes effect within the call, so the null check can follow without a frame in
  // between.
  engine::Object::DestroyImmediate(destroyed.get());
  EXPECT_TRUE(X::is_null(destroyed.get()));
  EXPECT_TRUE(X::is_null(nullptr));
  EXPECT_FALSE(X::is_null(plain));
  EXPECT_EQ(X::get_parent(nullptr), nullptr);
  EXPECT_EQ(X::clone(nullptr), nullptr);
  EXPECT_EQ(X::cloneTo(nullptr, plain), nullptr);
  X::remove_children(nullptr);
  X::die(nullptr);
  // A null on either side of set_parent is accepted. The object was at the top level before both
  // calls and has to be there afterwards.
  X::set_parent(plain, nullptr);
  X::set_parent(nullptr, plain);
  EXPECT_EQ(plain->transform()->parent(), nullptr);
}

// A rectangle's size is the parent's size times the anchor span, plus the size delta. The fixed
// object has no anchor span, so delta and size agree (120 by 80). The stretched one spans the
// whole 400 by 300 panel, so a delta of (-20,-10) reads back as 380 by 290. Code that writes a
// size and reads it back gets the same number only in the first case.
TEST_F(SceneHelpersTest, SizesAreWrittenAsSizeDeltaButReadFromTheLaidOutRectangle) {
  GameObject* panel = UiObject("panel");
  static_cast<engine::RectTransform*>(panel->transform())->set_sizeDelta({400, 300});
  GameObject* fixed = UiObject("fixed");
  fixed->transform()->SetParent(panel->transform(), false);
  X::set_size_wh(fixed, 120, 80);
  EXPECT_EQ(X::get_width(fixed), 120);
  EXPECT_EQ(X::get_height(fixed), 80);
  X::set_width(fixed, 60);
  EXPECT_EQ(X::get_width(fixed), 60);
  EXPECT_EQ(X::get_height(fixed), 80);

  // Stretched across its parent: a size delta of -20 reads as the parent's width less 20.
  GameObject* stretched = UiObject("stretched");
  auto* rt = static_cast<engine::RectTransform*>(stretched->transform());
  rt->SetParent(panel->transform(), false);
  rt->set_anchorMin({0, 0});
  rt->set_anchorMax({1, 1});
  X::set_size(stretched, {-20, -10});
  EXPECT_EQ(X::get_width(stretched), 380);
  EXPECT_EQ(X::get_height(stretched), 290);
  EXPECT_EQ(X::get_rect_transform(stretched), rt);

  X::set_anchored_position_xy(fixed, 3, 4);
  // Replaces y alone: (3,4) becomes (3,9), so the equality below also proves that x was kept.
  X::set_anchored_position_y(fixed, 9);
  EXPECT_EQ(X::get_anchored_position(fixed), (Vector2{3, 9}));
  X::set_anchored_position3d(fixed, {1, 2, 5});
  EXPECT_EQ(X::get_anchored_position3d(fixed), (Vector3{1, 2, 5}));
  EXPECT_EQ(X::get_anchored_position_x(fixed), 1);
}

// Records the order in which objects are destroyed.
class DestroyRecorder : public engine::MonoBehaviour {
 public:
  // The log is borrowed, not owned, so it has to outlive the object that carries this component.
  explicit DestroyRecorder(std::vector<std::string>* log) : log_(log) {}
  void OnDestroy() override { log_->push_back(gameObject()->name()); }

 private:
  std::vector<std::string>* log_;
};

TEST_F(SceneHelpersTest, ObjectOperations) {
  GameObject* root = GameObject::Create("root");
  // The root is moved up by 100 so that keeping the world position and keeping the local position
  // give different results when something is put under it.
  root->transform()->set_position({0, 100, 0});
  GameObject* source = GameObject::Create("Hero");
  source->transform()->set_position({1, 2, 3});

  GameObject* copy = X::clone(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source);
  // The copy carries exactly the source's name, with no suffix added, so lookups by name treat
  // both alike.
  EXPECT_EQ(copy->name(), "Hero");
  EXPECT_EQ(X::get_parent(copy), nullptr);

  GameObject* placed = X::cloneTo(source, root);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->name(), "Hero");
  EXPECT_EQ(X::get_parent(placed), root);
  // A null parent still produces a copy, placed at the top level; a null source is what makes
  // cloneTo return null.
  EXPECT_EQ(X::cloneTo(source, nullptr)->transform()->parent(), nullptr);

  // set_parent keeps the world position.
  X::set_parent(source, root);
  EXPECT_EQ(X::get_parent(source), root);
  // Under a root at y 100 the local position has to become (1,-98,3) for the world position to
  // stay (1,2,3).
  ExpectNear(X::get_position(source), {1, 2, 3}, "kept");

  std::vector<std::string> destroyed;
  GameObject* box = GameObject::Create("box");
  for (const char* name : {"A", "B", "C"}) {
    GameObject* child = GameObject::Create(name);
    child->AddComponent<DestroyRecorder>(&destroyed);
    child->transform()->SetParent(box->transform());
  }
  X::remove_children(box);
  Step();
  // Children go from last to first. The order is observable through OnDestroy, so a change to the
  // loop in remove_children would show here.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(box->transform()->childCount(), 0);

  // The Ref is taken before the object dies because it can still be tested afterwards, when the
  // raw pointer must no longer be used.
  Ref<GameObject> doomed(copy);
  X::die(copy);
  EXPECT_TRUE(doomed);  // at the end of the frame
  Step();
  EXPECT_FALSE(doomed);
}

TEST_F(SceneHelpersTest, ComponentNullTest) {
  GameObject* go = GameObject::Create("go");
  auto* c = go->AddComponent<NV::Third::Extension::Coroutine_Runner>();
  EXPECT_FALSE(NV::Third::Extension::ComponetExtension::is_null(c));
  EXPECT_TRUE(NV::Third::Extension::ComponetExtension::is_null(nullptr));
  // Holds the component through a Ref so that it can be asked about after its destruction, while
  // its game object lives on.
  Ref<engine::Component> kept(c);
  engine::Object::DestroyImmediate(c);
  EXPECT_TRUE(NV::Third::Extension::ComponetExtension::is_null(kept.get()));
}

// Adds one tick each time it runs and never finishes by itself, so it ends only by being stopped.
// The counter is written through a pointer and has to outlive the routine.
engine::Routine Count(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await engine::WaitForNextFrame{};
  }
}

TEST_F(SceneHelpersTest, RoutinesRunOnTheObjectsRunnerOrTheGlobalOne) {
  using NV::Third::Extension::Coroutine_Runner;
  using R = NV::Third::Extension::GameObjectCoroutineExtension;
  GameObject* go = GameObject::Create("go");
  int ticks = 0;
  engine::Coroutine co = R::start_coroutine(go, Count(&ticks));
  EXPECT_EQ(go->GetComponents<Coroutine_Runner>().size(), 1u);
  StepFrames(3);
  // The first tick happens inside start_coroutine, before any frame passes; three frames add three
  // more, giving 4.
  EXPECT_EQ(ticks, 4);
  R::stop_coroutine(go, co);
  StepFrames(3);
  EXPECT_EQ(ticks, 4);
  R::start_coroutine(go, Count(&ticks));
  EXPECT_EQ(go->GetComponents<Coroutine_Runner>().size(), 1u);  // the same runner
  R::stop_all_coroutines(go);
  StepFrames(2);
  // The second start ticks once at once (4 to 5) and is stopped before the next frame, so the two
  // frames add nothing.
  EXPECT_EQ(ticks, 5);

  // The global runner: made on first use, survives scene loads, made again after it was destroyed.
  int global = 0;
  R::start_coroutine(Count(&global));
  GameObject* runner = GameObject::Find("Coroutine_Runner");
  ASSERT_NE(runner, nullptr);
  StepFrames(2);
  // One tick at the start plus two frames, the same count as on an object's own runner.
  EXPECT_EQ(global, 3);
  R::stop_all_coroutines();
  StepFrames(2);
  EXPECT_EQ(global, 3);
  engine::Object::DestroyImmediate(runner);
  EXPECT_EQ(R::runner(), nullptr);
  // With the old runner gone, starting a routine has to create a new one and run the first tick
  // there, taking the count from 3 to 4. The stop below then keeps it at 4.
  engine::Coroutine again = R::start_coroutine(Count(&global));
  EXPECT_FALSE(again.IsDone());
  EXPECT_NE(GameObject::Find("Coroutine_Runner"), nullptr);
  R::stop_coroutine(again);
  StepFrames(2);
  EXPECT_EQ(global, 4);
}

TEST_F(SceneHelpersTest, SequencesDieWithTheirObjectWithoutCompleting) {
  using NV::Third::Extension::DOTweenWatcher;
  using S = NV::Third::Extension::GameObjectDOTweenExtension;
  // Without an object there is nothing to tie the sequence to, so the result is an empty handle
  // that tests false.
  EXPECT_FALSE(S::create_sequence(nullptr));

  GameObject* go = GameObject::Create("go");
  float a = 0, b = 0;
  tween::Sequence first = S::create_sequence(go);
  first.Append(tween::Float(0, 1, 1.0f, [&](float v) { a = v; }));
  tween::Sequence second = S::create_sequence(go);
  second.Append(tween::Float(0, 1, 1.0f, [&](float v) { b = v; }));
  auto watchers = go->GetComponents<DOTweenWatcher>();
  ASSERT_EQ(watchers.size(), 2u);
  // Each sequence gets a watcher of its own, with that watcher's instance ID as its id. Two
  // sequences on one object therefore stay apart, and ending one need not touch the other.
  EXPECT_NE(watchers[0]->sequenceId(), watchers[1]->sequenceId());
  EXPECT_EQ(watchers[0]->sequenceId(), watchers[0]->GetInstanceID());

  Step(0.25);
  Step(0.25);
  EXPECT_GT(a, 0.0f);
  const float a_before = a;
  // Destroy is deferred, so the tweens may still advance during the next step. That is why the
  // check on the first value allows a growth of 0.3, a little over the quarter of the one-second
  // tween that a 0.25 step covers, instead of demanding equality.
  engine::Object::Destroy(go);
  Step(0.25);
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(second.IsActive());
  StepFrames(60);
  EXPECT_LE(a, a_before + 0.3f);
  // Never sent to their end.
  EXPECT_LT(a, 1.0f);
  EXPECT_LT(b, 1.0f);
}

TEST_F(SceneHelpersTest, ACompletedSequenceTakesItsWatcherAway) {
  using NV::Third::Extension::DOTweenWatcher;
  GameObject* go = GameObject::Create("go");
  float v = 0;
  tween::Sequence seq = NV::Third::Extension::GameObjectDOTweenExtension::create_sequence(go);
  seq.Append(tween::Float(0, 1, 0.5f, [&](float x) { v = x; }));
  // Sixty frames of 1/60 second make one second, twice the length of the tween, so it has surely
  // ended.
  StepFrames(60, 1.0 / 60);
  EXPECT_EQ(v, 1.0f);
  // One more frame gives a deferred removal of the component time to happen. The object itself
  // stays alive; only its watcher goes.
  Step();
  EXPECT_TRUE(go->GetComponents<DOTweenWatcher>().empty());
}

// Two seconds is longer than the 0.75 seconds played below, so the time never reaches the end and
// can be compared directly.
std::shared_ptr<engine::AnimationClip> Clip(const std::string& name) {
  auto clip = std::make_shared<engine::AnimationClip>(name);
  clip->set_length(2.0f);
  return clip;
}

TEST_F(SceneHelpersTest, PausingAnAnimationZeroesEveryStateSpeedOnlyWhilePlaying) {
  using A = NV::Third::Extension::AnimationExtension;
  GameObject* go = GameObject::Create("anim");
  auto* anim = go->AddComponent<engine::Animation>();
  // Keeps the animation stopped until Play, so the first pause call meets one that is not playing.
  anim->set_playAutomatically(false);
  anim->AddClip(Clip("walk"), "walk");
  anim->AddClip(Clip("jump"), "jump");
  (*anim)["jump"]->set_speed(2.0f);

  A::pause_animation(anim);  // not playing: nothing
  EXPECT_EQ((*anim)["walk"]->speed(), 1.0f);
  EXPECT_EQ((*anim)["jump"]->speed(), 2.0f);
  A::resume_animation(anim);  // still sets every speed to 1
  // Resuming does not bring back the earlier speed: "jump" had 2 and comes out with 1. Code that
  // uses other speeds has to set them again after a resume.
  EXPECT_EQ((*anim)["jump"]->speed(), 1.0f);

  ASSERT_TRUE(anim->Play("walk"));
  Step(0.5);
  A::pause_animation(anim);
  // The pause reaches "jump" as well, although only "walk" was started.
  for (auto* s : anim->states()) EXPECT_EQ(s->speed(), 0.0f) << s->name();
  const float held = (*anim)["walk"]->time();
  StepFrames(10);
  // Exact equality is right here, because a speed of zero adds nothing to the time.
  EXPECT_EQ((*anim)["walk"]->time(), held);
  A::resume_animation(anim);
  Step(0.25);
  EXPECT_GT((*anim)["walk"]->time(), held);
  A::pause_animation(nullptr);
  A::resume_animation(nullptr);
}

// Builds a playing director over a timeline with two tracks: "Voice2", which is no audio track,
// and "Voice", whose clips are "hello" (0), "bye" (1) and "silence" (2). The tests rely on these
// positions.
class DirectorHelpersTest : public SceneHelpersTest {
 protected:
  void SetUp() override {
    SceneHelpersTest::SetUp();
    auto timeline = std::make_shared<engine::TimelineAsset>("voice");
    auto notAudio = std::make_shared<engine::ActivationTrack>("Voice2");
    timeline->AddTrack(notAudio);
    auto track = std::make_shared<engine::AudioTrack>("Voice");
    for (const char* name : {"hello", "bye"}) {
      auto asset = std::make_shared<engine::AudioPlayableAsset>();
      // 4410 samples at 44100 per second last 0.1 seconds, matching the duration of the timeline
      // clip.
      asset->set_clip(engine::AudioClip::Create(std::string("old_") + name, 4410, 1, 44100));
      track->clips().push_back(
          engine::TimelineClip{.displayName = name, .start = 0, .duration = 0.1, .asset = asset});
    }
    // A clip without a sound asset.
    track->clips().push_back(engine::TimelineClip{.displayName = "silence", .start = 0.2, .duration = 0.1});
    timeline->AddTrack(track);
    // A plain pointer that does not own the track; it is valid for as long as the timeline given
    // to the director is alive.
    track_ = track.get();
    director_ = GameObject::Create("director")->AddComponent<engine::PlayableDirector>();
    director_->set_playOnAwake(false);
    director_->set_playableAsset(timeline);
    clip_ = engine::AudioClip::Create("new", 4410, 1, 44100);
  }
  // Takes a position counted from 0 and follows the asset unchecked, so it may be used for clips 0
  // and 1 but not for "silence", which has no asset.
  const engine::AudioClip* SoundOf(int i) const {
    return static_cast<engine::AudioPlayableAsset*>(track_->clips()[i].asset.get())->clip().get();
  }
  engine::AudioTrack* track_ = nullptr;
  engine::PlayableDirector* director_ = nullptr;
  std::shared_ptr<engine::AudioClip> clip_;
};

TEST_F(DirectorHelpersTest, AudioClipsAreSwappedByIndexOrByName) {
  using P = NV::Third::Extension::PlayableDirectorExtension;
  EXPECT_EQ(P::get_audio_track_with_name(director_, "Voice"), track_);
  EXPECT_EQ(P::get_audio_track_with_name(director_, "Voice2"), nullptr);  // not an audio track
  // Track names are matched with regard to case.
  EXPECT_EQ(P::get_audio_track_with_name(director_, "voice"), nullptr);

  struct Case {
    const char* track;
    int index;
    bool result;
    int changed;  // clip index that got the new sound, -1 for none
  };
  // The helper counts clips from 1 while the changed field counts from 0: index 2 changes clip 1
  // and index 1 changes clip 0. Indices 0 and 4 lie outside the three clips, and 3 is "silence",
  // which has no sound to replace.
  for (const Case c :
       {Case{"Missing", 1, false, -1}, Case{"Voice", 0, false, -1}, Case{"Voice", 3, false, -1},
        Case{"Voice", 4, false, -1}, Case{"Voice", 2, true, 1}, Case{"Voice", 1, true, 0}}) {
    // Restarted for each case, otherwise the Paused check would pass merely because an earlier
    // case had stopped the director.
    director_->Play();
    Step();
    EXPECT_EQ(P::replace_audio_with_index(director_, c.track, clip_, c.index), c.result) << c.index;
    EXPECT_EQ(director_->state(), engine::PlayState::Paused) << "stopped whatever the outcome";
    if (c.changed >= 0) {
      EXPECT_EQ(SoundOf(c.changed), clip_.get());
    }
  }

  // By now both sound clips hold the same replacement, so a further sound is needed to show that
  // the swap by name changes "bye" and leaves "hello" alone.
  auto other = engine::AudioClip::Create("other", 4410, 1, 44100);
  director_->Play();
  EXPECT_FALSE(P::replace_audio_with_clip_name(director_, "Missing", other, "bye"));
  EXPECT_EQ(director_->state(), engine::PlayState::Paused);
  // A clip with this name exists, yet without a sound asset the swap fails just as it does for an
  // unknown name.
  EXPECT_FALSE(P::replace_audio_with_clip_name(director_, "Voice", other, "silence"));
  EXPECT_FALSE(P::replace_audio_with_clip_name(director_, "Voice", other, "nobody"));
  EXPECT_TRUE(P::replace_audio_with_clip_name(director_, "Voice", other, "bye"));
  EXPECT_EQ(SoundOf(1), other.get());
  EXPECT_EQ(SoundOf(0), clip_.get());
}

}  // namespace
