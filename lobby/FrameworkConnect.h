#pragma once
// Start-up's hand-over of the lobby's services to the framework, which may not link the lobby: the UI
// root and the panels read the screen from `SystemConfig`, panels re-fit themselves on the host
// notification "ScreenSizeChanged" through `NotificationCenter`, and `StaticUtil.DateToString` asks the
// host. The advert slot is filled by the advert manager itself. Main thread; start-up calls it before
// `UIManager.Init`.
namespace NV::GameLobby {

void ConnectFrameworkSlots();

}  // namespace NV::GameLobby
