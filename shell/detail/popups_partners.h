#pragma once
// The lobby screen's promotion pop-ups, family-app strip and rating prompt: registers their types and
// fills the screen's slots for them (`openDivertAlert`, `openDivertTolvikAlert`, `plusAppListSetDelegate`,
// `plusAppListToggle`, `plusAppListClose`), the strip's way to the family-app manager, and the rating
// rules' `openCommentView`. Main thread; at start-up (tests: in their set-up); calling it again is
// harmless.
namespace NV::GameLobby::detail {

void InstallPopupsPartners();

}  // namespace NV::GameLobby::detail
