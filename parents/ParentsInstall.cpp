/*
 * Connects adverts, promotion answers and script calls at start-up.
 */
#include "parents/ParentsInstall.h"

#include "parents/AdManager.h"
#include "parents/DiversionManager.h"
#include "parents/ParentsScriptCalls.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace NV::GameLobby {

void InstallParents() {
  ConnectAdvertSlots();
  // The manager is looked up at each question; a repeated install just sets the same hook again.
  TownListDataSource::hasPromotion = [](const TownItem& item) {
    return DiversionManager::Instance().HasPromotion(item);
  };
  OfferParentsScriptServices();
}

}  // namespace NV::GameLobby
