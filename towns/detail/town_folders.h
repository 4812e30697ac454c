#pragma once
// Clearing what stands where a town's folders and files belong. A path of the wrong kind there (a file
// where the town's folder belongs, a folder where its head file belongs, a link, a link loop included)
// would make every delivery of the town fail the same way, on every visit; it is removed, with a warning,
// and the delivery goes on. Internal to towns/. Main thread.
#include <string>

namespace NV::GameLobby::detail {

// Along P/"GameDataV2", the town's folder and its `subfolder` ("sublist", "zip", "patch", "resfile"),
// anything that is not a real folder is removed; at `file` (a path inside them, or empty), anything that
// is not a regular file. Links are removed themselves, never followed.
void ClearWrongKinds(const std::string& gameCode, const std::string& subfolder, const std::string& file = {});

}  // namespace NV::GameLobby::detail
