#pragma once
// The companion's three save files: where they live and how they are opened at start. Only for
// CompanionManager and its tests.
#include <string>
#include <string_view>

#include "platform/savestore/settings.h"

namespace NV::GameLobby::detail {

// P/"App"/"Companion".
std::string CompanionFolder();

// The settings of the companion file `name` in `folder`: File location, no encryption.
savestore::Settings CompanionFileSettings(const std::string& folder, std::string_view name);

// Makes the folder when missing (an error line when it cannot be made; the saves then fail and report).
void EnsureCompanionFolder(const std::string& folder);

// Reads the whole file and checks it; a file that cannot be read (damaged, truncated, foreign, of another
// kind) is deleted, so that its values start again from their defaults and later saves can write it. A
// missing file is left missing. True when the file was deleted.
bool OpenCompanionFile(const savestore::Settings& settings);

}  // namespace NV::GameLobby::detail
