#pragma once
// The engine extensions' media operations offered to town scripts through scriptapi/Media: sound players
// on scene objects (GameObjectAudioExtension), web images and the image preloader
// (GameObjectTextureExtension). Their callbacks are held for the town's domain and dropped once it has
// gone; images and clips handed to a script are held for its domain (script/ScriptAssets.h).
namespace NV::GameLobby {

// Hands the calls to the script runtime. Start-up calls it once, before the first script domain is made;
// calling it again is harmless. Main thread.
void OfferMediaScriptCalls();

}  // namespace NV::GameLobby
