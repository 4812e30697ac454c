#pragma once
// The lobby's front to the host. Every host service is one wrapper of `AppNativeCommunicatorExtension`
// that builds a positional parameter list here, sends it with one of the call forms here and reads the
// reply with `AppNativeCommunicatorReply`. The host's own messages arrive here on the main thread and go
// to the handler registered for their name, or else to `NotificationCenter` (through
// `AppNativeSlots::postNotification`). Server requests ("get_api", "post_api") unpack the server's reply
// envelope here.
//
// Main thread only. The parameter list is shared by every call: a caller builds it and sends it with no
// other host call in between (replies and host messages run from the pump, never while a list is built).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/NativeCommunicaterBlock.h"
#include "framework/Singleton.h"

namespace engine {
class GameObject;
}

namespace NV::Third::Native {

class AppNativeCommunicator : public RLFramework::Singleton<AppNativeCommunicator> {
 public:
  // A handler of a host message: (message name, parameter object). Its result is not used.
  using NativeMessageCallback =
      std::function<std::int32_t(const std::string& messageName, const nlohmann::json& params)>;
  // A server request's outcomes: the "result" object of the server's answer, or (code, message, domain).
  using ApiSuccess = std::function<void(const nlohmann::json& result)>;
  using ApiFailure =
      std::function<void(std::int32_t code, const std::string& message, const std::string& domain)>;

  static constexpr std::string_view kErrorDomain = "NativeCommunicatorErrorDomain";
  // The failure text of a server reply that cannot be read.
  static constexpr std::string_view kBadServerData = "服务器数据有问题，不是json,无法解析";

  // Building the parameter list.
  // Starts a new, empty list.
  void MakeParams();
  // Appends a JSON string; a null text is sent as "".
  void PushString(const std::string& val);
  void PushString(const char* val);
  void PushNumber(double val);
  void PushBool(bool val);
  // Appends the node unchanged; a JSON null is sent as {}.
  void PushObject(const nlohmann::json& val);
  // The list as compact JSON text, e.g. ["abc",3,true,{}]; "" when no list was ever started.
  std::string GetParamsStr() const;

  // Sends `message` with the current list and no reply block; the reply read by
  // `TranslateNativeReturnValue`.
  std::optional<nlohmann::json> QuickCallNative(const std::string& message);
  // The same call, the raw reply text returned unchanged.
  std::string NormalQuickCallNative(const std::string& message);
  // With a scene object: sent through `GameObjectNativeExtension::call_native` (the block belongs to `go`,
  // one-shot unless `keep`; nothing is sent when `go` is destroyed). Without one: sent with the empty block
  // id, so `block` is never registered and never runs. Either way the synchronous reply is read by
  // `TranslateNativeReturnValue`.
  std::optional<nlohmann::json> CallNative(const std::string& message, const std::string& paramsStr,
                                           NativeCommunicaterBlock::NativeCommunicaterBlockCallBack block,
                                           engine::GameObject* go, bool keep = false);

  // The synchronous reply text read as a value: nothing for "" or anything that is not a JSON object or
  // array (JSON null, string, number, boolean, text that is not JSON); otherwise the member "value" of
  // the object, where a missing "value" (and any array) reads as a JSON null.
  static std::optional<nlohmann::json> TranslateNativeReturnValue(const std::string& result);

  // Passes `message` to the host's log.
  void AppReportLog(const std::string& message);
  // Sends ["[ERROR]" + err] as "bugly_report_exception" (the host's crash reporter); nothing for "".
  void PrintError(const std::string& err);
  // Sends [message] as "bugly_log"; nothing for "".
  void PrintLog(const std::string& message);
  // A failure inside a server-reply handler: an error line on a device build, the crash reporter
  // otherwise.
  void OnNativeCallbackError(const std::string& err);

  // A server request through the host: sends [api, paramsObj (null: {}), verifyResponse, cachePolicy] as
  // "get_api" / "post_api" with a one-shot block owned by `go`, and returns the synchronous reply text
  // (callers ignore it). Exactly one of `success` and `failure` runs for every reply the host delivers,
  // in the pump: success with the server's "result" object, failure with (code, message, domain); a
  // reply that cannot be read fails with (-10, kBadServerData, kErrorDomain). Without `go` the failure
  // runs at once with (-1, "get_api: go is null" / "post_api: go is null", kErrorDomain) and nothing is
  // sent. A null callback is skipped; an exception from a callback is reported through
  // `OnNativeCallbackError`.
  std::string GetApi(engine::GameObject* go, const std::string& api, const nlohmann::json& paramsObj,
                     bool verifyResponse, std::int32_t cachePolicy, ApiSuccess success, ApiFailure failure);
  std::string PostApi(engine::GameObject* go, const std::string& api, const nlohmann::json& paramsObj,
                      bool verifyResponse, std::int32_t cachePolicy, ApiSuccess success, ApiFailure failure);

  // Handlers of host messages. Nothing for an empty name; a null handler removes the name; otherwise the
  // handler replaces any earlier one.
  void RegisterNativeMessageCallback(const std::string& messageName, NativeMessageCallback callback);
  // Runs the handler of `messageName` and answers true, or answers false when it has none.
  bool ResponseMessage(const std::string& messageName, const nlohmann::json& paramsObj);
  // The main-thread receiver of host messages (set as the bridge's receiver when this object is made).
  // The parameter text is read as an object ("" is {}; text that is not a JSON object is logged and read
  // as {}); a message without a handler is posted to `NotificationCenter` under its name. An exception
  // from a handler or a subscriber leaves this call (the pump logs it).
  void ReceiveNativeCallApplication(const std::string& message, const std::string& paramstr);

  void Dispose() override;

 private:
  friend class RLFramework::Singleton<AppNativeCommunicator>;
  AppNativeCommunicator();

  // Makes this object the bridge's host-message receiver and registers the lobby's own handlers.
  void Init();
  std::string SendApi(const char* message, const char* goIsNull, engine::GameObject* go,
                      const std::string& api, const nlohmann::json& paramsObj, bool verifyResponse,
                      std::int32_t cachePolicy, ApiSuccess success, ApiFailure failure);
  // Runs the outcome of one server reply.
  void HandleApiReply(const std::string& reply, const ApiSuccess& success, const ApiFailure& failure);

  std::map<std::string, NativeMessageCallback, std::less<>> _nativeMessageCallbacks;
  std::optional<nlohmann::json> _paramsNode;
};

}  // namespace NV::Third::Native
