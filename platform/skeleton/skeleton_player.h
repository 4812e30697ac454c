#pragma once
// What the two skeleton components share: the asset they show, the live skeleton and animation state
// made from it, how they advance, and the mesh they draw. SkeletonAnimation (scene objects) and
// SkeletonGraphic (UI) derive from it beside their engine base, so code that only plays animations can
// take either as a SkeletonPlayer (GetComponent<skeleton::SkeletonPlayer>()).
//
// A player is valid once initialised from an asset: in Awake when the asset is set by then (a document
// sets every field first), else on first use of skeleton() or animationState(), or by Initialize. After
// changing the asset or the starting values, Initialize(true) makes the skeleton afresh.
//
// Each frame the component advances on game time (the frame's delta x timeScale) in its Update and, in
// full update mode, rebuilds its mesh in LateUpdate. Disabled or inactive components do not advance.
#include <memory>
#include <string>

#include "platform/engine/math/color.h"
#include "platform/engine/serialization.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/notice.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data_asset.h"
#include "platform/skeleton/skeleton_mesh.h"

namespace skeleton {

// How much of the frame's work a component does.
enum class UpdateMode {
  Nothing = 0,             // no time passes
  OnlyEventTimelines = 1,  // time passes and notices (completions, events) are raised; the pose stays
  EverythingExceptMesh = 2,
  FullUpdate = 3,
};

class SkeletonPlayer {
 public:
  virtual ~SkeletonPlayer();
  SkeletonPlayer(const SkeletonPlayer&) = delete;
  SkeletonPlayer& operator=(const SkeletonPlayer&) = delete;

  std::shared_ptr<SkeletonDataAsset> skeletonDataAsset{};
  // The skin to start with; empty or "default": the default skin only.
  std::string initialSkinName{};
  // Set on track 0 when initialised; empty for none.
  std::string startingAnimation{};
  bool startingLoop = false;
  // Multiplies the frame's game time; 0 holds the animations, a negative value plays them backwards.
  float timeScale = 1.0f;
  // While set, the component neither advances nor rebuilds its mesh.
  bool freeze = false;
  UpdateMode updateMode = UpdateMode::FullUpdate;

  bool IsValid() const { return skeleton_ != nullptr; }
  // Makes the skeleton and animation state from `skeletonDataAsset`: the initial skin, the starting
  // animation (an unknown skin or animation is logged and left out), posed at time 0, and the mesh.
  // Without `overwrite`, a valid player stays as it is. Without an asset the player becomes invalid.
  void Initialize(bool overwrite);
  // Drops the skeleton, the animation state and the mesh.
  void ClearState();

  // Null while there is no asset.
  Skeleton* skeleton();
  AnimationState* animationState();

  // One frame's work for `deltaTime` seconds of the owner's time (see UpdateMode); the components call it.
  void Advance(float deltaTime);
  // Rebuilds the mesh now and raises MeshRebuilt. A rebuild asked for by a MeshRebuilt listener rebuilds
  // again without raising the notice a second time.
  void UpdateMesh();
  const SkeletonMesh& mesh() const { return mesh_; }
  // Raised after every mesh rebuild.
  Notice<SkeletonPlayer&> MeshRebuilt;

 protected:
  SkeletonPlayer() = default;
  // The owner's colour, multiplied into the mesh.
  virtual engine::Color MeshTint() const = 0;
  // The owner as log lines name it.
  virtual std::string DescribeOwner() const = 0;

  // The player's fields in scene documents.
  template <typename T>
  static void PlayerFields(engine::FieldList<T>& f) {
    f("skeletonDataAsset", &SkeletonPlayer::skeletonDataAsset);
    f("initialSkinName", &SkeletonPlayer::initialSkinName);
    f("startingAnimation", &SkeletonPlayer::startingAnimation);
    f("startingLoop", &SkeletonPlayer::startingLoop);
    f("timeScale", &SkeletonPlayer::timeScale);
    f("freeze", &SkeletonPlayer::freeze);
    f("updateMode", &SkeletonPlayer::updateMode);
  }
  // The LateUpdate step of the components.
  void LateAdvance();

 private:
  std::unique_ptr<Skeleton> skeleton_;
  std::shared_ptr<AnimationState> state_;
  SkeletonMesh mesh_;
  bool raising_mesh_notice_ = false;
};

}  // namespace skeleton
