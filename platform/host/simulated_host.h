#pragma once
// The simulated host app: the native side of the bridge for the desktop player, the phone builds run on
// this machine, and every test.
//
// It answers each call from a table of responders (a test sets its own per message; without one the
// host's own service for the message, else its default reply), keeps a log of every call, and delivers
// block replies, host messages and download reports to the lobby's listener either on the thread that
// causes them or from its own threads, as a real host does. Key messages are passed through but masked
// in the log.
//
// The host's own services:
// - downloads ("add_simple_download_task", "add_download_task_for_url", "clear_download_task_for_url",
//   "clear_all_download_tasks") over its own transfer thread, with fault switches (`DownloadFaults`);
//   reports always come from the host's threads (lane 0);
// - file operations ("move_file_to", "create_folder", "get_file_md5", "is_have_file_in_android_assets",
//   "file_in_android_assets_md5") confined to the app's folders;
// - server requests ("get_api", "post_api") forwarded over HTTP to the content server's base URL, the
//   reply envelope delivered through the call's block from a host thread (lane 1); form requests
//   ("fetch_api_with_url_sohm") to URLs on the content server the same way.
//
// Threads: `on_message`, `application_report_log` and `register_listener` are the lobby's calls (main
// thread). Everything else may be called from any thread unless its comment says otherwise.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/download_faults.h"
#include "platform/host/native_bridge.h"
#include "platform/host/responder.h"

namespace host {

namespace detail {
class Downloader;
class FileMessages;
class HostThreads;
class ServerRequests;
}  // namespace detail

// Where the host delivers to the lobby's listener.
enum class DeliveryThread {
  // On the thread that causes the delivery: a responder's block reply inside `on_message` (so before the
  // call returns), a `Send...` call on the thread that makes it.
  kCaller,
  // From the host's own threads, as a production host does. Deliveries that the host queues itself keep
  // their order; work a test hands to other lanes (`RunOnHostThread`) runs beside them.
  kHost,
};

struct SimulatedHostOptions {
  DeliveryThread delivery = DeliveryThread::kHost;
  // The host's own threads ("lanes"), at least 1. Lane 0 carries the host's own deliveries.
  int host_threads = 2;
  // Where server requests go: the content server's "http://127.0.0.1:<port>"; "" for none (every request
  // then fails with `kServerErrorNoServer`).
  std::string server_base_url{};
  // A server request that has no complete answer after this long fails as unreachable.
  double server_timeout_seconds = 30.0;
  // A download that receives nothing for this long fails.
  double download_stall_seconds = 60.0;
  // The call log keeps the latest this many calls, dropping the oldest, so that a long run does not
  // grow it without end; 0 keeps every call.
  std::size_t call_log_limit = 10000;
};

// One entry of the call log.
struct CallRecord {
  std::string message{};
  std::string paramStr{};  // kMaskedText for a key message
  std::string blockID{};
  std::string reply{};  // the synchronous reply; kMaskedText for a key message
  bool failed = false;  // the responder threw: the call failed on the host's side
  std::thread::id thread{};
};

// One download report, in the order the listener entry takes its fields.
struct DownloadReport {
  std::string url{};
  std::int32_t status = 0;
  std::int32_t cbyte = 0;
  std::int32_t tbytes = 0;
  std::int32_t ecode = 0;
  std::string errmsg{};
};

class SimulatedHost final : public NativeCommunicatorForAndroid {
 public:
  explicit SimulatedHost(SimulatedHostOptions options = {});
  // Stops every download without a report and ends server requests in flight, finishes the host-thread
  // work already queued, then joins the host's threads.
  ~SimulatedHost() override;
  SimulatedHost(const SimulatedHost&) = delete;
  SimulatedHost& operator=(const SimulatedHost&) = delete;

  // The bridge calls. `on_message` runs the message's responder (or its default reply), logs the call,
  // hands a block reply to the listener when the call has a block and the reply has a block text, then
  // sends the reply's host messages in order, and returns the synchronous text. A responder's exception
  // is logged as a failed call and rethrown.
  std::string on_message(const std::string& message, const std::string& paramStr,
                         const std::string& blockID) override;
  void application_report_log(const std::string& content) override;
  void register_listener(std::shared_ptr<NativeCommunicatorForAndroidListener> listener) override;

  // Responders, by message name. A responder set for a name replaces the earlier one and the default.
  void SetResponder(std::string message, Responder responder);
  void ClearResponder(const std::string& message);
  void ClearResponders();

  // Deliveries to the lobby's listener, on the configured thread. Dropped while no listener is
  // registered. Called on one of the host's own threads, they deliver there at once.
  void SendHostMessage(const std::string& message, const std::string& paramStr);
  void SendBlockReply(const std::string& blockID, const std::string& paramStr);
  void SendDownloadReport(const DownloadReport& report);
  // Asks the listener for the lobby's running state, on the calling thread; "" without a listener.
  std::string RequestRunningState();

  // While held, the block replies of responders wait in call order instead of being delivered; the
  // synchronous replies are unaffected. Releasing delivers them on the configured thread.
  void HoldBlockReplies(bool hold);
  void ReleaseBlockReplies();
  int heldBlockReplyCount() const;

  DeliveryThread delivery() const { return delivery_.load(); }
  void set_delivery(DeliveryThread delivery) { delivery_.store(delivery); }

  // Runs `work` on host thread `lane` (taken modulo the thread count); work of one lane runs in order. An
  // exception it throws is logged as a host failure and counted in `failures()`.
  void RunOnHostThread(std::function<void()> work, int lane = 0);
  // Returns once all host-thread work queued so far, and the work it queued in turn, has finished. Never
  // call it from a host thread. Tests call it before stepping a frame instead of waiting for time.
  void Flush();
  // True on one of this host's own threads.
  bool IsHostThread() const;

  // Server requests. `url` as in `SimulatedHostOptions::server_base_url`.
  void SetServerBaseUrl(std::string url);
  std::string serverBaseUrl() const;

  // Download faults for one URL (taking precedence over the faults for all) or for every transfer. A
  // task reads them when it is added, except `pause`, which it follows while it runs.
  void SetDownloadFaults(const std::string& url, DownloadFaults faults);
  void SetDownloadFaultsForAll(DownloadFaults faults);
  void ClearDownloadFaults();
  // While set, every "move_file_to" answers false.
  void SetRefuseMoves(bool refuse);
  // Download tasks that have neither finished, failed nor been cleared.
  int downloadTaskCount() const;
  // Waits until every download task has ended or is held by a fault (silence, pause), then for the host
  // threads to deliver what they have (`Flush`); false when the tasks did not settle in time. Never from
  // a host thread.
  bool WaitForDownloads(double max_seconds = 10.0);
  // The folder, inside the app's temporary folder, where the full downloader keeps finished files
  // until the lobby moves them.
  static constexpr std::string_view kDownloadFolder = "SimulatedHostDownloads";

  // The call log, in call order: the latest `call_log_limit` calls. Counts are over those.
  std::vector<CallRecord> calls() const;
  std::vector<CallRecord> CallsTo(std::string_view message) const;
  int CallCount(std::string_view message) const;
  void ClearCalls();
  // Lines given to `application_report_log`, in order.
  std::vector<std::string> reportedLogLines() const;
  bool hasListener() const;
  // Host-thread work that threw, and deliveries dropped for want of a listener.
  int failures() const { return failures_.load(); }
  int droppedDeliveries() const { return dropped_.load(); }

 private:
  // The host's own service for the call, when it has one.
  std::optional<Reply> Serve(const HostCall& call);
  Reply ServeDownload(const HostCall& call);
  void Deliver(std::function<void(NativeCommunicatorForAndroidListener&)> delivery);
  void DeliverBlockReply(const std::string& blockID, const std::string& paramStr);
  std::shared_ptr<NativeCommunicatorForAndroidListener> Listener() const;
  void Record(const HostCall& call, const std::string& reply, bool failed);

  std::atomic<DeliveryThread> delivery_;
  std::atomic<int> failures_{0};
  std::atomic<int> dropped_{0};

  mutable std::mutex mutex_;
  std::map<std::string, Responder, std::less<>> responders_;
  std::shared_ptr<NativeCommunicatorForAndroidListener> listener_;
  std::size_t call_log_limit_;
  std::deque<CallRecord> calls_;
  std::vector<std::string> report_lines_;
  bool hold_block_replies_ = false;
  std::vector<std::pair<std::string, std::string>> held_block_replies_;
  std::atomic<std::uint64_t> download_files_{0};

  // The services stop before the threads their work runs on.
  std::unique_ptr<detail::ServerRequests> server_;
  std::unique_ptr<detail::FileMessages> files_;
  std::unique_ptr<detail::Downloader> downloader_;
  // Last: joined first, while everything its work touches still exists.
  std::unique_ptr<detail::HostThreads> threads_;
};

}  // namespace host
