/*
 * Fills the town classes' static function slots with lambdas that forward to the companion's
 * model, and registers the two component types. The lambdas capture nothing and look the model up
 * through `Instance()` when called, so they still reach it after a `Dispose` and rebuild.
 */
#include "companion/CompanionInstall.h"

#include "companion/CompanionManager.h"
#include "companion/NukoCompanion.h"
#include "companion/NukoCompanionController.h"
#include "platform/engine/component_registry.h"
#include "towns/ClientAssetsManager.h"
#include "towns/TownCell.h"
#include "towns/TownListMono.h"

namespace NV::GameLobby {

void InstallCompanion() {
  // Plain assignment replaces what the slot held, so a second call leaves one hook, not two.
  ClientAssetsManager::setupCompanionTownItems = [](const ClientAssetsManager::Items& items) {
    CompanionManager::Instance().SetupTownItems(items);
  };
  // The town list's scripted moves run on the companion's clock, and its pages show the companion's
  // figures for a town in debug mode.
  TownListMono::companionTimeScale = [] { return CompanionManager::Instance().TimeScale(); };
  TownCell::weightForNotPlayed = [](const std::string& code) {
    return CompanionManager::Instance().WeightForNotPlayed(code);
  };
  TownCell::durationForGame = [](const std::string& code) {
    return CompanionManager::Instance().DurationForGame(code);
  };
  TownCell::weightListForAll = [](const std::string& code) {
    return CompanionManager::Instance().WeightListForAll(code);
  };
  TownCell::timesForGame = [](const std::string& code) {
    return CompanionManager::Instance().TimesForGame(code);
  };
}

// Separate from `InstallCompanion`: it touches neither the hooks nor the model.
void RegisterCompanionTypes() {
  engine::ComponentRegistry::Register<NukoCompanion>("NukoCompanion");
  engine::ComponentRegistry::Register<NukoCompanionController>("NukoCompanionController");
}

}  // namespace NV::GameLobby
