#pragma once
// The promotion and rating pop-ups and the family-app strip, by their document type names (and template
// paths), so that templates and the UI manager find them. Main thread; calling it again is harmless.
namespace NV::GameLobby {

void RegisterPopupTypes();

}  // namespace NV::GameLobby
