#pragma once
// Small enumerations shared by every kind of tween.

namespace tween {

// What a tween does between loops. Restart jumps back to the start value; Yoyo plays the next loop
// backwards (the ease mirrored in time); Incremental starts each loop where the last one ended, so the
// value keeps growing by the tween's change per loop. Sequences treat Incremental as Restart.
enum class LoopType { Restart, Yoyo, Incremental };

// The frame step that advances a tween: after the components' Update or after their LateUpdate.
enum class UpdateType { Normal, Late };

}  // namespace tween
