/*
 * Carries calls both ways between the lobby and a host bridge object kept in a static pointer.
 * Outgoing calls test that pointer but never look it up, so `GetJavaCommunicater` must have
 * succeeded first, normally by way of `regist_functions`. Incoming calls enter at the listener,
 * pass to the static receiver of the same name and do their work inside `Shielded`. Three of them
 * hand their data on for later, while the running-state question is answered on the spot.
 */
#include "bridge/NativeCommunicater.h"

#include <exception>

#include "bridge/NativeCommunicaterBlockManager.h"
#include "bridge/NativeMessageDistributer.h"
#include "core/NVLog.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace NV::Third::Native {
namespace {

using NV::Game::Core::NVLog;

// Both phone platforms run with a host bridge; desktop has none.
bool HasHostBridge() {
  const engine::RuntimePlatform platform = engine::Application::platform();
  return platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
}

// A failure inside a listener entry stays on the lobby's side: logged, never thrown into the host.
template <typename Fn>
void Shielded(std::string_view where, Fn&& fn) {
  // `fn` finishes before this returns, which is why the lambdas passed in may capture their
  // arguments by reference. The second handler takes whatever is thrown that does not derive from
  // `std::exception`.
  try {
    fn();
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, where);
  } catch (...) {
    engine::Debug::LogException("unknown exception", where);
  }
}

}  // namespace

// The listener holds no state of its own; it only gives the host an object to call, and the static
// receivers do the work.
void NativeCommunicater::NativeCommunicaterForAndroidListener::recive_native_call_application(
    const std::string& message, const std::string& paramStr) {
  NativeCommunicater::recive_native_call_application(message, paramStr);
}

void NativeCommunicater::NativeCommunicaterForAndroidListener::recive_native_call_application_block(
    const std::string& blockID, const std::string& paramStr) {
  NativeCommunicater::recive_native_call_application_block(blockID, paramStr);
}

void NativeCommunicater::NativeCommunicaterForAndroidListener::recive_report_download_task_report(
    const std::string& url, std::int32_t status, std::int32_t cbyte, std::int32_t tbytes, std::int32_t ecode,
    const std::string& errmsg) {
  NativeCommunicater::recive_report_download_task_report(url, status, cbyte, tbytes, ecode, errmsg);
}

std::string NativeCommunicater::NativeCommunicaterForAndroidListener::recive_native_request_runing_state() {
  return NativeCommunicater::recive_native_request_runing_state();
}

std::string NativeCommunicater::app_call_native(const std::string& message, const std::string& paramStr,
                                                const std::string& blockID) {
  // A missing bridge, a failed call and an empty host reply all come back as "", so a caller can
  // tell them apart only by the log.
  if (!native_communicater_for_android) {
    engine::Debug::LogError(kNoBridgeError);
    return "";
  }
  try {
    return native_communicater_for_android->on_message(message, paramStr, blockID);
  } catch (const std::exception& e) {
    // The message name only: the parameters of some messages are keys.
    engine::Debug::LogError("app_call_native " + message + " failed: " + e.what());
  } catch (...) {
    engine::Debug::LogError("app_call_native " + message + " failed");
  }
  return "";
}

void NativeCommunicater::app_report_log(const std::string& content) {
  // Tested before the bridge, so an empty line does not log the missing-bridge error either.
  if (content.empty()) return;
  if (!native_communicater_for_android) {
    engine::Debug::LogError(kNoBridgeError);
    return;
  }
  try {
    native_communicater_for_android->application_report_log(content);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("app_report_log failed: ") + e.what());
  } catch (...) {
    engine::Debug::LogError("app_report_log failed");
  }
}

void NativeCommunicater::regist_functions() {
  if (!HasHostBridge()) return;
  // Kept in a static, so a repeated call registers the same listener object again instead of a
  // second one.
  if (!java_listener) java_listener = std::make_shared<NativeCommunicaterForAndroidListener>();
  // If registering fails, the bridge pointer stays set and outgoing calls still reach the host.
  if (auto bridge = GetJavaCommunicater()) {
    try {
      bridge->register_listener(java_listener);
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("register_listener failed: ") + e.what());
    }
  }
}

std::shared_ptr<host::NativeCommunicatorForAndroid> NativeCommunicater::GetJavaCommunicater() {
  // Only a successful lookup is remembered; after a failure or a null instance the next call asks
  // the host again.
  if (native_communicater_for_android) return native_communicater_for_android;
  try {
    native_communicater_for_android = host::NativeCommunicatorForAndroid::shared_instance();
  } catch (...) {
    // Reaching the host's bridge class failed as such.
    NVLog::Error(kOpenClassError);
    return nullptr;
  }
  // Logged apart from the failure above, so the log shows whether the lookup threw or simply
  // returned no instance.
  if (!native_communicater_for_android) NVLog::Error(kNoInstanceError);
  return native_communicater_for_android;
}

void NativeCommunicater::clean_callbacks() {
  // The running-state callback is not touched here and goes on answering the host.
  native_call_application_call_back = nullptr;
  report_download_task_delegate_call_back = nullptr;
  engine::Debug::Log("clean_callbacks");
}

void NativeCommunicater::recive_native_call_application(const std::string& message,
                                                        const std::string& paramStr) {
  Shielded("recive_native_call_application", [&] {
    // Building the log text sits inside the shield as well, since string allocation can throw.
    engine::Debug::Log("recive_native_call_application message = " + message + ", param = " + paramStr);
    NativeMessageDistributer::sharedInstance().AddNormalNotification(message, paramStr);
  });
}

void NativeCommunicater::recive_native_call_application_block(const std::string& blockID,
                                                              const std::string& paramStr) {
  Shielded("recive_native_call_application_block",
           [&] { NativeCommunicaterBlockManager::shared_instance().invocation_block(blockID, paramStr); });
}

void NativeCommunicater::recive_report_download_task_report(const std::string& url, std::int32_t status,
                                                            std::int32_t cbyte, std::int32_t tbytes,
                                                            std::int32_t ecode, const std::string& errmsg) {
  // The four integers share one type, so a swapped pair would still compile; the order must stay
  // status, cbyte, tbytes, ecode.
  Shielded("recive_report_download_task_report", [&] {
    NativeMessageDistributer::sharedInstance().AddDownLoadProgressInfo(url, status, cbyte, tbytes, ecode,
                                                                       errmsg);
  });
}

std::string NativeCommunicater::recive_native_request_runing_state() {
  // Declared outside the shield, so a callback that throws leaves it empty and the host still gets
  // a string.
  std::string state;
  Shielded("recive_native_request_runing_state", [&] {
    // Fetched once, so the callback that is tested is also the one that is called.
    if (auto callback = get_current_runing_state_delegate_callback.get()) state = (*callback)();
  });
  return state;
}

}  // namespace NV::Third::Native
