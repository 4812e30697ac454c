#pragma once
// `GameObjectUtil.AddListener` offered to town scripts (scriptapi's NV.GameLobby.GameObjectUtil). The
// script's callback gets the event's data as a managed copy (an Engine.PointerEventData for pointer
// events); once the town's domain has gone the trigger entry stays on the object but calls nothing.
namespace NV::GameLobby {

// Offers the table to the script runtime (ScriptBindings::Offer). Start-up calls it before the first
// script domain; calling it again is harmless. Main thread.
void OfferGameObjectUtilScriptCalls();

}  // namespace NV::GameLobby
