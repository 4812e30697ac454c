/*
 * Keeps a skeleton and its animation state alive for a component and steps them each frame.
 * Initialize builds both from the asset and poses them; afterwards Advance moves time and pose,
 * and LateAdvance turns the pose into the mesh. Listeners can call back into the player during
 * these steps.
 */
#include "platform/skeleton/skeleton_player.h"

#include "platform/engine/log.h"

namespace skeleton {

SkeletonPlayer::~SkeletonPlayer() = default;

void SkeletonPlayer::Initialize(bool overwrite) {
  if (IsValid() && !overwrite) return;
  // Runs before the asset is checked, so a player without one ends up empty instead of showing its
  // former skeleton.
  ClearState();
  if (!skeletonDataAsset) return;
  const auto& data = skeletonDataAsset->skeletonData();
  skeleton_ = std::make_unique<Skeleton>(data);
  if (!initialSkinName.empty() && initialSkinName != "default") {
    if (data->FindSkin(initialSkinName))
      skeleton_->SetSkin(initialSkinName);
    else
      engine::Debug::LogError(DescribeOwner() + ": no skin '" + initialSkinName + "' in skeleton '" +
                              data->name + "'; showing the default skin");
  }
  state_ = std::make_shared<AnimationState>(skeletonDataAsset->stateData());
  if (!startingAnimation.empty()) {
    if (data->FindAnimation(startingAnimation))
      state_->SetAnimation(0, startingAnimation, startingLoop);
    else
      engine::Debug::LogError(DescribeOwner() + ": no starting animation '" + startingAnimation +
                              "' in skeleton '" + data->name + "'");
  }
  // Posed at once, so that the first frame drawn already shows the starting animation.
  state_->Update(0.0f);
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
  UpdateMesh();
}

void SkeletonPlayer::ClearState() {
  state_.reset();
  skeleton_.reset();
  mesh_.quads.clear();
  // Counted on rather than reset, so a view comparing versions notices that the mesh was emptied.
  ++mesh_.version;
}

Skeleton* SkeletonPlayer::skeleton() {
  if (!IsValid() && skeletonDataAsset) Initialize(false);
  return skeleton_.get();
}

AnimationState* SkeletonPlayer::animationState() {
  if (!IsValid() && skeletonDataAsset) Initialize(false);
  return state_.get();
}

void SkeletonPlayer::Advance(float deltaTime) {
  if (freeze || !IsValid() || updateMode == UpdateMode::Nothing) return;
  // Held locally: a listener may initialise the player afresh while the state reports.
  const std::shared_ptr<AnimationState> state = state_;
  state->Update(deltaTime * timeScale);
  // A listener may have replaced or dropped the state during Update. The old state must not pose
  // the new skeleton, so the frame ends here.
  if (state != state_ || !skeleton_) return;
  if (updateMode == UpdateMode::OnlyEventTimelines) {
    state->ApplyEventsOnly();
    return;
  }
  state->Apply(*skeleton_);
  if (skeleton_) skeleton_->UpdateWorldTransform();
}

void SkeletonPlayer::LateAdvance() {
  if (!freeze && updateMode == UpdateMode::FullUpdate && IsValid()) UpdateMesh();
}

void SkeletonPlayer::UpdateMesh() {
  if (!IsValid()) {
    mesh_.quads.clear();
    ++mesh_.version;
    return;
  }
  BuildMesh(*skeleton_, MeshTint(), mesh_);
  // Reached with the flag set when a listener rebuilds; returning keeps the notice from raising
  // itself without end.
  if (raising_mesh_notice_) return;
  raising_mesh_notice_ = true;
  MeshRebuilt.Raise(*this);
  raising_mesh_notice_ = false;
}

}  // namespace skeleton
