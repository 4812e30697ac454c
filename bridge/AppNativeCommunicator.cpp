/*
 * Builds positional JSON parameter lists, sends them to the host, and routes what the host sends
 * back. The push methods fill one shared list, which stays in place after a send until MakeParams
 * replaces it, so each call starts with MakeParams, pushes its values in order and then sends.
 * Server requests add a reply block that comes back through HandleApiReply to one of two
 * callbacks. Messages the host starts itself enter at ReceiveNativeCallApplication and go to a
 * handler registered by name, or else to the notification slot.
 */
#include "bridge/AppNativeCommunicator.h"

#include <exception>
#include <utility>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/AppNativeCommunicatorReply.h"
#include "bridge/AppNativeSlots.h"
#include "bridge/GameObjectNativeExtension.h"
#include "bridge/NativeCommunicater.h"
#include "bridge/detail/ReplyEnvelope.h"
#include "core/NVLog.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_reader.h"

namespace NV::Third::Native {
namespace {

using nlohmann::json;
using NV::Game::Core::NVLog;
using Reply = AppNativeCommunicatorReply;

}  // namespace

AppNativeCommunicator::AppNativeCommunicator() {
  Init();
}

void AppNativeCommunicator::Init() {
  // The lambda captures nothing and looks the singleton up for each message, so the static slot
  // holds no pointer to this object.
  NativeCommunicater::native_call_application_call_back = [](const std::string& message,
                                                             const std::string& paramStr) {
    AppNativeCommunicator::Instance().ReceiveNativeCallApplication(message, paramStr);
  };
  // Init runs inside the constructor, so the object is passed on directly rather than fetched
  // through Instance() while it is still being made.
  AppNativeCommunicatorExtension::StartRegisterMessages(*this);
}

void AppNativeCommunicator::Dispose() {
  _nativeMessageCallbacks.clear();
  _paramsNode.reset();
  Singleton::Dispose();
}

void AppNativeCommunicator::MakeParams() {
  // An explicit array, because a default json is null and would dump as "null"; a call without
  // parameters sends "[]".
  _paramsNode = json::array();
}

void AppNativeCommunicator::PushString(const std::string& val) {
  // Covers only the case where no list exists yet. After an earlier send the old list is still
  // there, and a push without MakeParams would append to that call's values.
  if (!_paramsNode) MakeParams();
  _paramsNode->push_back(val);
}

void AppNativeCommunicator::PushString(const char* val) {
  // Building a std::string from a null pointer is undefined, so null is replaced before the
  // conversion.
  PushString(std::string(val == nullptr ? "" : val));
}

void AppNativeCommunicator::PushNumber(double val) {
  if (!_paramsNode) MakeParams();
  // Stored as a floating-point value, which the JSON library prints with a fraction even when
  // whole: 3 goes out as 3.0.
  _paramsNode->push_back(val);
}

void AppNativeCommunicator::PushBool(bool val) {
  if (!_paramsNode) MakeParams();
  _paramsNode->push_back(val);
}

void AppNativeCommunicator::PushObject(const json& val) {
  if (!_paramsNode) MakeParams();
  // The value takes exactly one position: an array is nested as a single element, not spliced into
  // the list.
  _paramsNode->push_back(val.is_null() ? json::object() : val);
}

std::string AppNativeCommunicator::GetParamsStr() const {
  // dump() throws on text that is not valid UTF-8, so pushed strings must be UTF-8.
  return _paramsNode ? _paramsNode->dump() : std::string();
}

std::optional<json> AppNativeCommunicator::QuickCallNative(const std::string& message) {
  return TranslateNativeReturnValue(NormalQuickCallNative(message));
}

std::string AppNativeCommunicator::NormalQuickCallNative(const std::string& message) {
  return NativeCommunicater::app_call_native(message, GetParamsStr(), "");
}

// Takes finished parameter text and leaves the shared list alone, unlike the quick calls, which
// send whatever the list holds.
std::optional<json> AppNativeCommunicator::CallNative(
    const std::string& message, const std::string& paramsStr,
    NativeCommunicaterBlock::NativeCommunicaterBlockCallBack block, engine::GameObject* go, bool keep) {
  // A destroyed owner counts as none: the message still goes out, without a block.
  const std::string reply = engine::IsAlive(go) ? GameObjectNativeExtension::call_native(
                                                      go, message, paramsStr, std::move(block), keep)
                                                : NativeCommunicater::app_call_native(message, paramsStr, "");
  return TranslateNativeReturnValue(reply);
}

std::optional<json> AppNativeCommunicator::TranslateNativeReturnValue(const std::string& result) {
  return detail::ReplyValue(result);
}

void AppNativeCommunicator::AppReportLog(const std::string& message) {
  NativeCommunicater::app_report_log(message);
}

void AppNativeCommunicator::PrintError(const std::string& err) {
  // Returns before MakeParams, so an empty text leaves the shared list as it was.
  if (err.empty()) return;
  // Discards the current list, so reporting an error between another call's pushes and its send
  // would replace that call's parameters.
  MakeParams();
  PushString("[ERROR]" + err);
  QuickCallNative("bugly_report_exception");
}

void AppNativeCommunicator::PrintLog(const std::string& message) {
  if (message.empty()) return;
  MakeParams();
  PushString(message);
  QuickCallNative("bugly_log");
}

void AppNativeCommunicator::OnNativeCallbackError(const std::string& err) {
  // A device build keeps handler failures in its log; only a desktop tool would send them to the crash
  // reporter.
  if (AppNativeSlots::IsNotComputer()) {
    NVLog::Error(err);
  } else {
    PrintError(err);
  }
}

std::string AppNativeCommunicator::GetApi(engine::GameObject* go, const std::string& api,
                                          const json& paramsObj, bool verifyResponse,
                                          std::int32_t cachePolicy, ApiSuccess success, ApiFailure failure) {
  return SendApi("get_api", "get_api: go is null", go, api, paramsObj, verifyResponse, cachePolicy,
                 std::move(success), std::move(failure));
}

std::string AppNativeCommunicator::PostApi(engine::GameObject* go, const std::string& api,
                                           const json& paramsObj, bool verifyResponse,
                                           std::int32_t cachePolicy, ApiSuccess success, ApiFailure failure) {
  return SendApi("post_api", "post_api: go is null", go, api, paramsObj, verifyResponse, cachePolicy,
                 std::move(success), std::move(failure));
}

std::string AppNativeCommunicator::SendApi(const char* message, const char* goIsNull, engine::GameObject* go,
                                           const std::string& api, const json& paramsObj, bool verifyResponse,
                                           std::int32_t cachePolicy, ApiSuccess success, ApiFailure failure) {
  if (!engine::IsAlive(go)) {
    // Runs before this method returns and outside HandleApiReply's try block, so an exception from
    // the callback reaches the caller.
    if (failure) failure(-1, goIsNull, std::string(kErrorDomain));
    return {};
  }
  // The order is the message's format: api "a/b" with null parameters, verification on and cache
  // policy 1 gives ["a/b",{},true,1.0].
  MakeParams();
  PushString(api);
  PushObject(paramsObj.is_null() ? json::object() : paramsObj);
  PushBool(verifyResponse);
  PushNumber(cachePolicy);
  // The block runs after this call's locals are gone, so it owns both callbacks by move.
  return GameObjectNativeExtension::call_native(
      go, message, GetParamsStr(),
      [success = std::move(success), failure = std::move(failure)](const std::string& reply) {
        AppNativeCommunicator::Instance().HandleApiReply(reply, success, failure);
      },
      false);
}

void AppNativeCommunicator::HandleApiReply(const std::string& reply, const ApiSuccess& success,
                                           const ApiFailure& failure) {
  // Reading the reply and running the callback share one try block: if success throws, the error
  // is reported and failure is not called as well.
  try {
    detail::ApiReplyOutcome outcome = detail::ReadApiReply(reply, kErrorDomain, kBadServerData);
    if (outcome.succeeded) {
      if (success) success(outcome.result);
    } else if (failure) {
      failure(outcome.code, outcome.message, outcome.domain);
    }
  } catch (const std::exception& e) {
    OnNativeCallbackError(std::string("server reply handler failed: ") + e.what());
  } catch (...) {
    OnNativeCallbackError("server reply handler failed");
  }
}

void AppNativeCommunicator::RegisterNativeMessageCallback(const std::string& messageName,
                                                          NativeMessageCallback callback) {
  if (messageName.empty()) return;
  // An empty function is never stored, so ResponseMessage can call whatever it finds without a
  // check.
  if (!callback) {
    _nativeMessageCallbacks.erase(messageName);
    return;
  }
  _nativeMessageCallbacks[messageName] = std::move(callback);
}

bool AppNativeCommunicator::ResponseMessage(const std::string& messageName, const json& paramsObj) {
  const auto it = _nativeMessageCallbacks.find(messageName);
  if (it == _nativeMessageCallbacks.end()) return false;
  // A copy: the handler may replace or remove itself.
  const NativeMessageCallback handler = it->second;
  // The returned number is ignored; true means only that a handler ran. If it throws, the message
  // is not posted as a notification either.
  handler(messageName, paramsObj);
  return true;
}

void AppNativeCommunicator::ReceiveNativeCallApplication(const std::string& message,
                                                         const std::string& paramstr) {
  // The flag is tested first so that the line is not put together when logging is off.
  if (NVLog::enable) NVLog::Print("收到native消息: " + message + " " + paramstr);
  // Starts as {} and is replaced only by a parsed object, so "", "[1]" and broken text all leave
  // the receiver an empty object.
  json params = json::object();
  if (!paramstr.empty()) {
    json parsed = engine::ReadJsonOrDiscarded(paramstr);
    if (parsed.is_object()) {
      params = std::move(parsed);
    } else {
      // The host sends an object or nothing; a handler reading members of anything else would fail, and
      // its failure would end the rest of the frame's deliveries.
      NVLog::Error("host message " + message + ": parameters are not a JSON object; read as {}");
    }
  }
  if (ResponseMessage(message, params)) return;
  if (AppNativeSlots::postNotification) {
    AppNativeSlots::postNotification(message, params);
  } else {
    NVLog::Warning("host message " + message + ": no notification center, message dropped");
  }
}

}  // namespace NV::Third::Native
