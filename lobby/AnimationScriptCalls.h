#pragma once
// Animation offered to town scripts through scriptapi: skeleton components with their animation state
// and track entries (Skeleton.*), tweens and sequences (Tweening.*), the engine's legacy animation,
// animator and timeline player (Engine.Animation, Engine.Animator, Engine.PlayableDirector), and the
// extension library's scene-object helpers (NV.Third.Extension.*).
//
// Script callbacks (track-entry handlers, tween setters, getters and callbacks) are held for the domain
// that gave them: once the town's domain is unloaded they are never called again, whatever domain is
// loaded by then. A callback that throws is written to the engine log and the frame goes on. Tween and
// track-entry handles are numbers valid only in the domain that received them.
namespace NV::GameLobby {

// Hands the calls to the script runtime and names the managed classes of the animation components.
// Start-up calls it once, before the first script domain is made; calling it again is harmless. Main
// thread.
void OfferAnimationScriptCalls();

}  // namespace NV::GameLobby
