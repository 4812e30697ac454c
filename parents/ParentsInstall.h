#pragma once
// The part of start-up of the parents' area, promotion and adverts: the advert manager on the bridge's
// advert messages and the panels' refresh, the promotion rules' answer for promotion items
// (`TownListDataSource::hasPromotion`), and the calls offered to town scripts (adverts). Main thread; once
// per process, before the first host delivery, the first panel and the first script domain; calling it
// again is harmless.
namespace NV::GameLobby {

void InstallParents();

}  // namespace NV::GameLobby
