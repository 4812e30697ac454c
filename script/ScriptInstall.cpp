#include "script/ScriptInstall.h"

#include "core/CoreSlots.h"
#include "platform/engine/media/texture2d.h"
#include "script/ILGlobal.h"
#include "script/MsgObjectTypes.h"

namespace NV::Plugin::IL {

void InstallScript(const ScriptInstallOptions& options) {
  RegisterComponentTypes();
  ILGlobal::Configure({.api_assembly = options.apiAssembly});
  // Towns hand the lobby their pictures ("SAVE_IMAGE") as engine textures.
  MsgObjectTypes::Add<engine::Texture2D>("Engine.Texture2D");
  NV::Game::Core::CoreSlots::clearScriptDomain = &ILGlobal::Clear;
}

}  // namespace NV::Plugin::IL
