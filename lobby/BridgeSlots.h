#pragma once
// Start-up's hand-over of the lobby's services to the bridge, which may not link the lobby: host
// notifications go to `NotificationCenter`, and the host wrappers read `PlatformUtils`. The advert slot
// is filled by the advert manager itself. Main thread; start-up calls it before the first pump.
namespace NV::GameLobby {

void ConnectBridgeSlots();

}  // namespace NV::GameLobby
