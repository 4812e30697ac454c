#pragma once
// The game-core and lobby services offered to town scripts through scriptapi: assets and scenes (Res),
// the download-progress counter (ResLoader), the town environment (Env), files (Util, Launch), timers,
// clips, analytics (Log), downloads (Net), zip archives (ZipHelper), the quick-save store, the string
// cipher and CSV tables; and the scriptapi classes of the engine assets they hand out (TextAsset,
// Texture2D, Sprite, AudioClip; prefabs as GameObject).
//
// An asset these services hand to a script is held for the script's domain until the town ends (see
// script/ScriptAssets.h), so the script can give it to the engine's UI elements and to the clip player:
// `image.sprite = Res.Load<Sprite>(...)`.
//
// A script's callbacks are held for the domain that gave them: once the town's domain is unloaded a
// pending callback (a timer, a load, a download) is dropped rather than called, whatever domain is
// loaded by then. An exception thrown by a callback is written to the engine log and the frame goes on.
namespace NV::GameLobby {

// Hands the calls to the script runtime and names the asset classes. Start-up calls it once, before the
// first script domain is made; calling it again is harmless. Main thread.
void OfferLobbyScriptServices();

}  // namespace NV::GameLobby
