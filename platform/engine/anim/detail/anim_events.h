#pragma once
// Which events a moving play head passes, and handing them to receivers. Internal to
// platform/engine/anim.
//
// A player's time runs unwrapped (seconds since the state started, growing past the clip's length for
// a looping state). Moving from `from` to `to` passes every event whose place on that stretch lies in
// (from, to], or [from, to] when the state has just started; a looping clip passes its events once per
// loop, an event at the clip's start and one at its end both firing at the loop boundary; a ping-pong
// clip passes an event at a turning point once. Events come out in the order the play head meets them.
#include <vector>

#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/anim/animation_event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math/wrap_mode.h"

namespace engine::detail {

// The clip time shown at unwrapped time `t`.
double ClipTime(WrapMode wrap, double length, double t);
// Whether `wrap` repeats (Loop, PingPong) rather than holding the end.
bool Repeats(WrapMode wrap);

void CollectEvents(const AnimationClip& clip, WrapMode wrap, double from, double to, bool include_start,
                   std::vector<const AnimationEvent*>& out);

// Hands `event` to every receiver among the components of `go`; warns once per clip and function name
// when there is none.
void DispatchAnimationEvent(GameObject* go, const AnimationEvent& event, const AnimationClip* clip);

}  // namespace engine::detail
