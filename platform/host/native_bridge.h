#pragma once
// The host app's side of the message bridge, as the lobby addresses it: the bridge object it calls and
// the listener interface through which the host calls back.
//
// The lobby finds the process's bridge object once, at start-up, with `shared_instance()`, hands it its
// listener and from then on sends every host call through `on_message`. The host calls the listener's
// four entries on any of its threads. A production host and the simulated one implement the same
// interface; whichever the process runs with is installed before the lobby starts.
#include <cstdint>
#include <memory>
#include <string>

namespace host {

// What the lobby's listener object implements; the host calls these entries by these names, on any of
// its threads. An entry returns once its delivery is queued; it never runs lobby logic itself.
class NativeCommunicatorForAndroidListener {
 public:
  virtual ~NativeCommunicatorForAndroidListener() = default;

  // A message the host sends on its own: name and the text of a JSON object (or "").
  virtual void recive_native_call_application(const std::string& message, const std::string& paramStr) = 0;
  // The reply to an earlier call made with the reply block `blockID`.
  virtual void recive_native_call_application_block(const std::string& blockID,
                                                    const std::string& paramStr) = 0;
  // A report of the download task for `url`: state, bytes so far and in total, error code and text (for
  // a finished task the text is the downloaded file's path).
  virtual void recive_report_download_task_report(const std::string& url, std::int32_t status,
                                                  std::int32_t cbyte, std::int32_t tbytes, std::int32_t ecode,
                                                  const std::string& errmsg) = 0;
  // The lobby's running state, answered on the calling thread.
  virtual std::string recive_native_request_runing_state() = 0;
};

// The host's bridge object. The lobby calls it on the main thread only, and each call blocks the main
// thread until the host returns.
class NativeCommunicatorForAndroid {
 public:
  virtual ~NativeCommunicatorForAndroid() = default;

  // The process's bridge object, or null when the process runs without a host.
  static std::shared_ptr<NativeCommunicatorForAndroid> shared_instance();
  // Makes `bridge` what `shared_instance()` answers from now on (null: no host). The lobby looks the
  // bridge up once, so install it before start-up.
  static void Install(std::shared_ptr<NativeCommunicatorForAndroid> bridge);

  // One host call: the message name, the JSON text of its parameter array, and the id of the reply block
  // the host answers later ("" for none). Returns the synchronous reply: "" for none, otherwise a JSON
  // object whose member "value" carries the result (a few messages answer raw text). May throw when the
  // host fails the call.
  virtual std::string on_message(const std::string& message, const std::string& paramStr,
                                 const std::string& blockID) = 0;
  // A line for the host's own log; never called with "".
  virtual void application_report_log(const std::string& content) = 0;
  // Hands the lobby's listener to the host, which keeps it and calls it from then on.
  virtual void register_listener(std::shared_ptr<NativeCommunicatorForAndroidListener> listener) = 0;
};

}  // namespace host
