#pragma once
// Controls over every top-level tween in play, by id, by target or all at once.
//
// Tweens placed in a sequence are not seen (control their sequence instead). A target matches while it
// is alive; the tweens of a destroyed target are killed by the library itself. Each function returns how
// many tweens it acted on. Main thread only; callbacks may call these functions.
#include <string_view>

#include "platform/engine/object.h"

namespace tween {

// Kills the matching tweens, first sending each to its end (with its callbacks) when `complete`.
int Kill(int id, bool complete = false);
int Kill(std::string_view id, bool complete = false);
int Kill(const engine::Object* target, bool complete = false);
int KillAll(bool complete = false);

// Sends the matching tweens to their end at once (see Tween::Complete).
int Complete(int id);
int Complete(std::string_view id);
int Complete(const engine::Object* target);
int CompleteAll();

int Pause(int id);
int Pause(std::string_view id);
int Pause(const engine::Object* target);
int PauseAll();

int Play(int id);
int Play(std::string_view id);
int Play(const engine::Object* target);
int PlayAll();

int Restart(int id, bool includeDelay = true);
int Restart(std::string_view id, bool includeDelay = true);
int Restart(const engine::Object* target, bool includeDelay = true);

int Rewind(int id, bool includeDelay = true);
int Rewind(std::string_view id, bool includeDelay = true);
int Rewind(const engine::Object* target, bool includeDelay = true);

// Whether a matching tween is active (and, with `onlyPlaying`, playing).
bool IsTweening(int id, bool onlyPlaying = false);
bool IsTweening(std::string_view id, bool onlyPlaying = false);
bool IsTweening(const engine::Object* target, bool onlyPlaying = false);

int TotalActiveTweens();
int TotalPlayingTweens();

// A multiplier of every tween's time (default 1; negative counts as 0). It applies to real-time tweens
// too: it is the library's own speed, not the engine's time scale. An engine reset sets it back to 1.
float TimeScale();
void SetTimeScale(float scale);

}  // namespace tween
