#pragma once
// The advert manager offered to town scripts through scriptapi (NV.GameLobby.AdManager): Init, the show
// operations, the banner, the configuration refresh and the three result callbacks.
//
// The result callbacks a script sets are held for its domain: once the town has ended they are never
// called, also when the host reports a show's outcome afterwards. An exception thrown by one is written
// to the engine log and the frame goes on.
namespace NV::GameLobby {

// Hands the calls to the script runtime. Start-up calls it once, before the first script domain is made;
// calling it again is harmless. Main thread.
void OfferParentsScriptServices();

}  // namespace NV::GameLobby
