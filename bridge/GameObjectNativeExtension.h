#pragma once
// Every asynchronous host call goes through here: its reply block belongs to a scene object and dies with
// it.
#include <string>

#include "bridge/NativeCommunicaterBlock.h"

namespace engine {
class GameObject;
}

namespace NV::Third::Native {

class GameObjectNativeExtension {
 public:
  GameObjectNativeExtension() = delete;

  // Sends `message` with `paramstr` and returns the host's synchronous reply text. With a callback, a
  // block owned by `obj` is registered first (so a reply the host sends while the call still runs finds
  // it), one-shot unless `keep`; the reply runs in the pump, never inside this call, and only while `obj`
  // exists. Without a callback the call carries the empty block id. A null or destroyed `obj`: nothing is
  // sent and the result is "". Main thread.
  static std::string call_native(engine::GameObject* obj, const std::string& message,
                                 const std::string& paramstr,
                                 NativeCommunicaterBlock::NativeCommunicaterBlockCallBack callback,
                                 bool keep = false);
};

}  // namespace NV::Third::Native
