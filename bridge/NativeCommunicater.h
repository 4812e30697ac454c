#pragma once
// The one channel between the lobby and the host app's native layer.
//
// Outward: `app_call_native` (a synchronous call that returns the host's reply text at once) and
// `app_report_log`. Inward: the listener that `regist_functions` hands to the host; its four entries only
// queue (block replies through `NativeCommunicaterBlockManager`, the rest into `NativeMessageDistributer`)
// and every lobby reaction runs later on the main thread, in the pump.
//
// The bridge is registered on the phone platforms only. Without a bridge object (desktop, no host, or
// before `regist_functions`) every outgoing call answers "" and writes `kNoBridgeError` to the log.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/detail/CallbackSlot.h"
#include "platform/host/native_bridge.h"

namespace NV::Third::Native {

namespace detail {
struct BridgeReset;
}

class NativeCommunicater {
 public:
  NativeCommunicater() = delete;

  // Receives each host message on the main thread (from the pump): name and parameter text.
  using native_call_application =
      std::function<void(const std::string& message, const std::string& paramStr)>;
  // Receives each download report on the main thread (from the pump).
  using report_download_task_delegate =
      std::function<void(const std::string& url, std::int32_t status, std::int32_t cbyte, std::int32_t tbytes,
                         std::int32_t ecode, const std::string& errmsg)>;
  // Answers the host's running-state question, on the host's calling thread.
  using get_current_runing_state_delegate = std::function<std::string()>;

  // The listener object handed to the host; each entry forwards to the receiver of the same name below.
  class NativeCommunicaterForAndroidListener final : public host::NativeCommunicatorForAndroidListener {
   public:
    void recive_native_call_application(const std::string& message, const std::string& paramStr) override;
    void recive_native_call_application_block(const std::string& blockID,
                                              const std::string& paramStr) override;
    void recive_report_download_task_report(const std::string& url, std::int32_t status, std::int32_t cbyte,
                                            std::int32_t tbytes, std::int32_t ecode,
                                            const std::string& errmsg) override;
    std::string recive_native_request_runing_state() override;
  };

  // The host-message receiver; set by `AppNativeCommunicator` when it is first used. A host message
  // processed while it is empty is dropped.
  static inline detail::CallbackSlot<void(const std::string&, const std::string&)>
      native_call_application_call_back;
  // The download-report receiver; set by `DownloadManager.Init`. A report processed while it is empty is
  // dropped.
  static inline detail::CallbackSlot<void(const std::string&, std::int32_t, std::int32_t, std::int32_t,
                                          std::int32_t, const std::string&)>
      report_download_task_delegate_call_back;
  // Answers `recive_native_request_runing_state`; nothing in the lobby sets it.
  static inline detail::CallbackSlot<std::string()> get_current_runing_state_delegate_callback;

  // Fixed log texts.
  static constexpr std::string_view kOpenClassError = "初始化 安卓通信类 失败:NativeCommunicatorForAndroid";
  static constexpr std::string_view kNoInstanceError =
      "获取Java单例失败,无法进行通信:native_communicater_for_android";
  static constexpr std::string_view kNoBridgeError = "获取Java单例失败,无法进行通信:application_call_native";

  // The one outgoing call: hands message, parameter text and reply-block id ("" for none) to the host and
  // returns its reply text ("" for none). Main thread; blocks until the host returns. A failure of the
  // host call is logged and answers "".
  static std::string app_call_native(const std::string& message, const std::string& paramStr,
                                     const std::string& blockID);
  // Passes a line to the host's log; nothing for "". Main thread.
  static void app_report_log(const std::string& content);
  // Finds the host's bridge object and registers the listener (made once) with it. Does nothing on
  // desktop. Called once at start-up, after the distributer has started and before any other host call.
  static void regist_functions();
  // The bridge object, looked up from the host once and kept; null while the host has none.
  static std::shared_ptr<host::NativeCommunicatorForAndroid> GetJavaCommunicater();
  // Clears the two main-thread callbacks.
  static void clean_callbacks();

  // The receivers behind the listener entries; callable from any thread. Each one only queues, and logs
  // and swallows any failure of its own, so the host always sees a normal return.
  static void recive_native_call_application(const std::string& message, const std::string& paramStr);
  static void recive_native_call_application_block(const std::string& blockID, const std::string& paramStr);
  static void recive_report_download_task_report(const std::string& url, std::int32_t status,
                                                 std::int32_t cbyte, std::int32_t tbytes, std::int32_t ecode,
                                                 const std::string& errmsg);
  // The text of `get_current_runing_state_delegate_callback`, or "" when it is unset or fails.
  static std::string recive_native_request_runing_state();

 private:
  friend struct detail::BridgeReset;

  // Main thread only.
  static inline std::shared_ptr<host::NativeCommunicatorForAndroid> native_communicater_for_android;
  static inline std::shared_ptr<NativeCommunicaterForAndroidListener> java_listener;
};

}  // namespace NV::Third::Native
