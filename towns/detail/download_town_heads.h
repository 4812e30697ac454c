#pragma once
// Reading a town item's two heads from its files: the remote head (the one the town list names,
// "sublist"/<game_json_md5>) and the installed head ("sublist"/<code>".json"), each from the download
// folder, else from the package. Null when neither file gives a head. Nothing is cached here: callers
// use `TownItem::Manifest` and `TownItem::LocalManifest`, which keep what these read. Internal to towns/.
#include <memory>

namespace NV::GameLobby {
class GameManifest;
class TownItem;
}  // namespace NV::GameLobby

namespace NV::GameLobby::detail {

std::shared_ptr<const GameManifest> RemoteHeadOf(TownItem& item);
std::shared_ptr<const GameManifest> InstalledHeadOf(TownItem& item);

}  // namespace NV::GameLobby::detail
