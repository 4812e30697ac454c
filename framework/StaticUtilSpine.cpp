// StaticUtil's skeleton helpers: animations on track 0 of a skeleton graphic or a skeleton animation.
#include <memory>
#include <string>
#include <utility>

#include "core/NVLog.h"
#include "framework/StaticUtil.h"
#include "platform/engine/game_object.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_graphic.h"

namespace RLFramework {
namespace {

using NV::Game::Core::NVLog;

constexpr std::string_view kNullSkeleton = "SkeletonGraphic is null!";

// The end callback of one play: runs at most once, whichever way the end is reached.
class OnceCallback {
 public:
  // An empty function is allowed; calling the object then does nothing.
  explicit OnceCallback(StaticUtil::SpineEndCallback fn) : fn_(std::move(fn)) {}
  void operator()() {
    if (!fn_) return;
    // Taken out first: the callback may start another play on the same skeleton.
    auto fn = std::move(fn_);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly for the
    // test above to stop a second call.
    fn_ = nullptr;
    fn();
  }

 private:
  StaticUtil::SpineEndCallback fn_;
};

// The common path of both skeleton kinds. Forward play learns of its end from the entry's Complete
// notice, backward play by checking the track time after each mesh rebuild.
void PlayOnTrack0(skeleton::SkeletonPlayer* player, std::string_view name, bool loop,
                  StaticUtil::SpineEndCallback endCB, bool backplay) {
  if (!player) {
    NVLog::Error(kNullSkeleton);
    return;
  }
  skeleton::AnimationState* state = player->animationState();
  if (!state) return;
  // Shared because the listeners below outlive this call and are stored as copyable functions.
  auto done = std::make_shared<OnceCallback>(std::move(endCB));
  // Looked up before anything changes, so an unknown name leaves the current animation and speed
  // alone.
  const skeleton::Animation* animation = state->data()->skeletonData()->FindAnimation(name);
  if (!animation) {
    (*done)();
    return;
  }
  // Undoes a speed of 0 left by PlaySpineByProgress or a negative one left by an earlier backward
  // play.
  player->timeScale = 1.0f;
  std::shared_ptr<skeleton::TrackEntry> entry = state->SetAnimation(0, name, loop);
  if (!entry) return;
  if (backplay) {
    // From the animation's last frame back to its first. Played backwards, the entry never completes,
    // so its end is the moment its track time runs out.
    entry->set_trackTime(entry->animationEnd() - entry->animationStart());
    // This turns the time of the whole skeleton, not just of this entry. With a 2 second animation
    // the track time starts at 2 and falls towards 0.
    player->timeScale = -player->timeScale;
    // The listener must know its own token to remove itself, but Add returns it only after the
    // lambda is made, so both share this cell.
    auto token = std::make_shared<skeleton::Notice<skeleton::SkeletonPlayer&>::Token>(0);
    // Held weakly, so that waiting for the end does not keep a replaced entry alive.
    std::weak_ptr<skeleton::TrackEntry> watched = entry;
    *token = player->MeshRebuilt.Add([done, watched, token](skeleton::SkeletonPlayer& p) {
      std::shared_ptr<skeleton::TrackEntry> e = watched.lock();
      if (e && !e->isDisposed() && p.animationState() && p.animationState()->GetCurrent(0) == e &&
          e->trackTime() > 0.0f)
        return;
      // Reached when the entry has run out, and also when it was replaced or disposed; either way
      // the listener has nothing left to wait for.
      p.MeshRebuilt.Remove(*token);
      // An entry replaced halfway still has track time above 0, so its callback is not run.
      if (e && !e->isDisposed() && e->trackTime() <= 0.0f) (*done)();
    });
    return;
  }
  auto token = std::make_shared<skeleton::Notice<skeleton::TrackEntry&>::Token>(0);
  *token = entry->Complete.Add([done, token](skeleton::TrackEntry& e) {
    // Removed at the first completion, since a looping entry completes again on each round.
    e.Complete.Remove(*token);
    (*done)();
  });
}

}  // namespace

void StaticUtil::PlaySpineByGo(engine::GameObject* obj, std::string_view name, bool loop,
                               SpineEndCallback endCB, bool backplay) {
  if (!engine::IsAlive(obj)) return;
  if (auto* graphic = obj->GetComponent<skeleton::SkeletonGraphic>())
    PlaySpineBySkeletonGraphic(graphic, name, loop, std::move(endCB), backplay);
  else if (auto* animation = obj->GetComponent<skeleton::SkeletonAnimation>())
    PlaySpineBySkeletonAnimation(animation, name, loop, std::move(endCB), backplay);
}

void StaticUtil::PlaySpineBySkeletonGraphic(skeleton::SkeletonGraphic* skeleton, std::string_view name,
                                            bool loop, SpineEndCallback endCB, bool backplay) {
  // A component that is no longer alive is passed on as null and so takes the same logged exit.
  PlayOnTrack0(engine::IsAlive(skeleton) ? skeleton : nullptr, name, loop, std::move(endCB), backplay);
}

void StaticUtil::PlaySpineBySkeletonAnimation(skeleton::SkeletonAnimation* skeleton, std::string_view name,
                                              bool loop, SpineEndCallback endCB, bool backplay) {
  PlayOnTrack0(engine::IsAlive(skeleton) ? skeleton : nullptr, name, loop, std::move(endCB), backplay);
}

void StaticUtil::PlaySpinePauseOnFirstFrame(skeleton::SkeletonPlayer* skeleton, std::string_view name) {
  if (!skeleton) {
    NVLog::Error(kNullSkeleton);
    return;
  }
  skeleton::AnimationState* state = skeleton->animationState();
  if (!state) return;
  skeleton->timeScale = 1.0f;
  // An unknown name keeps the current animation, but the skeleton's speed has already been set
  // back to 1.
  if (!state->data()->skeletonData()->FindAnimation(name)) return;
  // Freezing the entry instead of the skeleton leaves the skeleton's own speed at 1.
  if (auto entry = state->SetAnimation(0, name, false)) entry->set_timeScale(0.0f);
}

void StaticUtil::PlaySpineByProgress(skeleton::SkeletonPlayer* skeleton, std::string_view name) {
  if (!skeleton) {
    NVLog::Error(kNullSkeleton);
    return;
  }
  skeleton::AnimationState* state = skeleton->animationState();
  if (!state) return;
  state->SetAnimation(0, name, false);
  // The skeleton stands still until the progress form sets its speed back to 1.
  skeleton->timeScale = 0.0f;
}

bool StaticUtil::PlaySpineByProgress(skeleton::SkeletonPlayer* skeleton, float progress) {
  if (!skeleton) {
    NVLog::Error(kNullSkeleton);
    return false;
  }
  skeleton::AnimationState* state = skeleton->animationState();
  std::shared_ptr<skeleton::TrackEntry> entry = state ? state->GetCurrent(0) : nullptr;
  if (!entry) {
    NVLog::Error("PlaySpineByProgress: track 0 plays no animation to show a progress of");
    return false;
  }
  skeleton->timeScale = 1.0f;
  // Measured from the full duration, not from the last end, so repeated calls do not add up: for 2
  // seconds, 0.25 ends at 0.5 and a later 0.5 ends at 1. The progress is not clamped.
  entry->set_animationEnd(entry->animation().duration * progress);
  return true;
}

}  // namespace RLFramework
