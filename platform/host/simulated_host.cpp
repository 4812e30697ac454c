/*
 * Answers each bridge call in `on_message` and sends everything that goes back to the lobby
 * through `Deliver`. A call is answered by a responder set for its name, else by a built-in
 * service picked in `Serve`, else by the default reply; it is then logged, and its block reply and
 * host messages go out. Slow work, such as server requests and download reports, runs on the
 * host's lanes and comes back through the same delivery functions. One mutex guards the
 * responders, listener, log and held replies, and it is released before a responder or the
 * listener runs, since either may call the host again.
 */
#include "platform/host/simulated_host.h"

#include <cctype>
#include <exception>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/host/default_replies.h"
#include "platform/host/detail/app_folders.h"
#include "platform/host/detail/downloader.h"
#include "platform/host/detail/file_messages.h"
#include "platform/host/detail/host_threads.h"
#include "platform/host/detail/server_requests.h"
#include "platform/host/key_messages.h"

namespace host {
namespace {

// The lane of the host's own deliveries (download reports among them), and the one server requests
// wait on, so that a slow server never holds up a report.
constexpr int kDeliveryLane = 0;
// Keeping requests apart from reports needs at least two host threads: lanes are taken modulo the
// thread count, so with one thread 1 % 1 = 0 puts both on the same lane.
constexpr int kServerLane = 1;

// Each name here needs its own branch in `ServeDownload`, which treats whatever name is left over
// as a full download.
bool IsDownloadMessage(std::string_view message) {
  return message == "add_simple_download_task" || message == "add_download_task_for_url" ||
         message == "clear_download_task_for_url" || message == "clear_all_download_tasks";
}

// Answers "" for a missing or non-text element, and also for text that failed to parse, because a
// discarded JSON value is not an array. Callers therefore need only one check for empty.
std::string TextParam(const nlohmann::json& params, std::size_t index) {
  if (!params.is_array() || index >= params.size() || !params[index].is_string()) return {};
  return params[index].get<std::string>();
}

// A name for the full downloader's file: the URL's last segment in the safe alphabet, after a number
// that keeps two downloads of one URL apart.
std::string DownloadFileName(std::uint64_t number, const std::string& url) {
  std::string tail = url.substr(0, url.find_first_of("?#"));
  tail = tail.substr(tail.find_last_of('/') == std::string::npos ? 0 : tail.find_last_of('/') + 1);
  std::string name;
  for (char c : tail)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-') name.push_back(c);
  // A URL ending in "/" leaves no segment at all, so its file is named "1-download", for example.
  if (name.empty() || name == "." || name == "..") name = "download";
  return std::to_string(number) + "-" + name;
}

}  // namespace

SimulatedHost::SimulatedHost(SimulatedHostOptions options)
    : delivery_(options.delivery), call_log_limit_(options.call_log_limit) {
  // Created before the downloader, whose report callback posts to these threads. An exception in
  // lane work ends here as a count and a log line.
  threads_ = std::make_unique<detail::HostThreads>(options.host_threads, [this](const std::string& what) {
    failures_.fetch_add(1);
    engine::Debug::LogError("[SimulatedHost] host thread work failed: " + what);
  });
  server_ = std::make_unique<detail::ServerRequests>(options.server_timeout_seconds);
  server_->SetBaseUrl(options.server_base_url);
  downloader_ = std::make_unique<detail::Downloader>(
      [this](std::shared_ptr<detail::ReportGate> gate, DownloadReport report) {
        // The gate is passed when lane 0 reaches the report, not when the downloader makes it. By
        // then the code is on a host thread, so `SendDownloadReport` calls the listener directly,
        // whatever the delivery setting.
        RunOnHostThread([this, gate = std::move(gate),
                         report = std::move(report)] { gate->Pass([&] { SendDownloadReport(report); }); },
                        kDeliveryLane);
      },
      detail::DownloaderOptions{.stall_seconds = options.download_stall_seconds});
  // The callback reads `downloader_` each time it is asked, so file messages can be handled only
  // while the downloader exists.
  files_ = std::make_unique<detail::FileMessages>(
      [this](const std::filesystem::path& from) { return downloader_->IsMoveRefused(from); });
}

SimulatedHost::~SimulatedHost() {
  // Requests in flight end at once; transfers stop without a word; then the threads their work posts to
  // are joined, before the members that work reads go.
  server_->Stop();
  downloader_.reset();
  threads_.reset();
}

std::string SimulatedHost::on_message(const std::string& message, const std::string& paramStr,
                                      const std::string& blockID) {
  // Copied out so that it runs without the lock: a responder may replace or clear itself, or call
  // `on_message` again, and the mutex is not recursive.
  Responder responder;
  {
    std::lock_guard lock(mutex_);
    if (auto it = responders_.find(message); it != responders_.end()) responder = it->second;
  }
  const HostCall call{message, paramStr, blockID};
  Reply reply;
  try {
    // An empty responder counts as none, so the call goes on to the host's own service.
    if (responder) {
      reply = responder(*this, call);
    } else if (std::optional<Reply> served = Serve(call)) {
      reply = std::move(*served);
    } else {
      reply = DefaultReply(message, paramStr);
    }
  } catch (...) {
    // A failed call is logged with an empty reply and sends neither a block reply nor host
    // messages.
    Record(call, "", true);
    throw;
  }
  // Logged before anything is delivered, so a call made during a delivery on this thread comes
  // later in the log.
  Record(call, reply.sync, false);
  if (!blockID.empty() && reply.block) DeliverBlockReply(blockID, *reply.block);
  // Results the protocol delivers later, as messages of the host's own, after the block reply.
  for (const auto& [name, params] : reply.hostMessages) SendHostMessage(name, params);
  return reply.sync;
}

void SimulatedHost::application_report_log(const std::string& content) {
  std::lock_guard lock(mutex_);
  report_lines_.push_back(content);
}

// Deliveries already queued go to the new listener, because `Deliver` looks it up only when each
// one runs.
void SimulatedHost::register_listener(std::shared_ptr<NativeCommunicatorForAndroidListener> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void SimulatedHost::SetResponder(std::string message, Responder responder) {
  std::lock_guard lock(mutex_);
  responders_[std::move(message)] = std::move(responder);
}

void SimulatedHost::ClearResponder(const std::string& message) {
  std::lock_guard lock(mutex_);
  responders_.erase(message);
}

void SimulatedHost::ClearResponders() {
  std::lock_guard lock(mutex_);
  responders_.clear();
}

void SimulatedHost::SendHostMessage(const std::string& message, const std::string& paramStr) {
  // The strings are captured by value because the delivery may run on lane 0 after the caller's
  // have gone.
  Deliver([message, paramStr](NativeCommunicatorForAndroidListener& listener) {
    listener.recive_native_call_application(message, paramStr);
  });
}

// Ignores the hold: only replies that go through `DeliverBlockReply` can be held back.
void SimulatedHost::SendBlockReply(const std::string& blockID, const std::string& paramStr) {
  Deliver([blockID, paramStr](NativeCommunicatorForAndroidListener& listener) {
    listener.recive_native_call_application_block(blockID, paramStr);
  });
}

void SimulatedHost::SendDownloadReport(const DownloadReport& report) {
  Deliver([report](NativeCommunicatorForAndroidListener& listener) {
    listener.recive_report_download_task_report(report.url, report.status, report.cbyte, report.tbytes,
                                                report.ecode, report.errmsg);
  });
}

std::string SimulatedHost::RequestRunningState() {
  // The local pointer keeps the listener alive during the call, even if another is registered
  // meanwhile.
  auto listener = Listener();
  return listener ? listener->recive_native_request_runing_state() : std::string();
}

// Passing false does not deliver what is already held. Those replies wait for
// `ReleaseBlockReplies`, and newer ones can overtake them.
void SimulatedHost::HoldBlockReplies(bool hold) {
  std::lock_guard lock(mutex_);
  hold_block_replies_ = hold;
}

void SimulatedHost::ReleaseBlockReplies() {
  std::vector<std::pair<std::string, std::string>> held;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock and sent after it, since sending locks the mutex again. The hold
    // itself stays as it was, so later replies are still held.
    held.swap(held_block_replies_);
  }
  for (const auto& [blockID, paramStr] : held) SendBlockReply(blockID, paramStr);
}

int SimulatedHost::heldBlockReplyCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(held_block_replies_.size());
}

void SimulatedHost::RunOnHostThread(std::function<void()> work, int lane) {
  threads_->Post(lane, std::move(work));
}

void SimulatedHost::Flush() {
  threads_->Flush();
}

bool SimulatedHost::IsHostThread() const {
  return threads_->IsOwnThread();
}

void SimulatedHost::SetServerBaseUrl(std::string url) {
  server_->SetBaseUrl(std::move(url));
}

std::string SimulatedHost::serverBaseUrl() const {
  return server_->baseUrl();
}

void SimulatedHost::SetDownloadFaults(const std::string& url, DownloadFaults faults) {
  downloader_->SetFaults(url, std::move(faults));
}

void SimulatedHost::SetDownloadFaultsForAll(DownloadFaults faults) {
  downloader_->SetFaultsForAll(std::move(faults));
}

void SimulatedHost::ClearDownloadFaults() {
  downloader_->ClearFaults();
}

void SimulatedHost::SetRefuseMoves(bool refuse) {
  files_->SetRefuseMoves(refuse);
}

int SimulatedHost::downloadTaskCount() const {
  return downloader_->TaskCount();
}

bool SimulatedHost::WaitForDownloads(double max_seconds) {
  // Waiting comes before flushing because a transfer that ends may still post its last report to
  // lane 0. The flush runs even when the wait timed out.
  const bool settled = downloader_->WaitUntilSettled(max_seconds);
  Flush();
  return settled;
}

// An empty `Reply` still means the call was served; only `nullopt` lets `on_message` fall back to
// the default reply.
std::optional<Reply> SimulatedHost::Serve(const HostCall& call) {
  if (IsDownloadMessage(call.message)) return ServeDownload(call);
  if (detail::FileMessages::Handles(call.message)) return files_->Handle(call);
  if (detail::ServerRequests::Handles(call.message)) {
    // Without a block there is nobody to answer, so nothing is asked of the server.
    if (!call.blockID.empty()) {
      // The call is copied because `on_message` returns before the request runs. Its reply honours
      // the hold and otherwise reaches the listener from the server lane itself, so it is not
      // ordered against deliveries queued on lane 0.
      RunOnHostThread(
          [this, call] { DeliverBlockReply(call.blockID, server_->Forward(call.message, call.paramStr)); },
          kServerLane);
    }
    return Reply{};
  }
  if (detail::ServerRequests::HandlesFetch(call.message)) {
    if (!call.blockID.empty())
      RunOnHostThread([this, call] { DeliverBlockReply(call.blockID, server_->Fetch(call.paramStr)); },
                      kServerLane);
    return Reply{};
  }
  return std::nullopt;
}

Reply SimulatedHost::ServeDownload(const HostCall& call) {
  // Parsed without exceptions: malformed text gives a discarded value, which reads as a missing
  // URL below. Clearing all tasks needs no parameters and works even then.
  const nlohmann::json params = nlohmann::json::parse(call.paramStr, nullptr, false);
  if (call.message == "clear_all_download_tasks") {
    downloader_->ClearAll();
    return {};
  }
  const std::string url = TextParam(params, 0);
  // A report is matched by its URL, so without one the refusal can only be logged.
  if (url.empty()) {
    engine::Debug::LogWarning("[SimulatedHost] " + call.message + " without a URL: " + call.paramStr);
    return {};
  }
  if (call.message == "clear_download_task_for_url") {
    downloader_->Clear(url);
    return {};
  }
  const detail::AppFolders folders = detail::AppFolders::Current();
  if (call.message == "add_simple_download_task") {
    const std::string destination = TextParam(params, 1);
    const std::optional<std::filesystem::path> file = folders.ConfineFile(destination);
    if (!file) {
      engine::Debug::LogWarning("[SimulatedHost] download refused, outside the app's writable folders: \"" +
                                destination + "\"");
      downloader_->Refuse(url, kDownloadErrorRefusedPath, "the destination is outside the app's folders");
      return {};
    }
    downloader_->Add(url, *file, destination, true);
    return {};
  }
  // The full downloader keeps its files in a place of its own until the lobby moves them.
  if (folders.temporary.empty()) {
    downloader_->Refuse(url, kDownloadErrorFile, "the host has no folder for downloads");
    return {};
  }
  // `fetch_add` returns the old count, hence the + 1: the first file starts with "1-", the next
  // with "2-", even for the same URL.
  const std::filesystem::path file =
      folders.temporary / kDownloadFolder / DownloadFileName(download_files_.fetch_add(1) + 1, url);
  downloader_->Add(url, file, file.string(), false);
  return {};
}

std::vector<CallRecord> SimulatedHost::calls() const {
  std::lock_guard lock(mutex_);
  return {calls_.begin(), calls_.end()};
}

std::vector<CallRecord> SimulatedHost::CallsTo(std::string_view message) const {
  std::lock_guard lock(mutex_);
  std::vector<CallRecord> out;
  for (const CallRecord& c : calls_)
    if (c.message == message) out.push_back(c);
  return out;
}

int SimulatedHost::CallCount(std::string_view message) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const CallRecord& c : calls_) n += c.message == message;
  return n;
}

void SimulatedHost::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

std::vector<std::string> SimulatedHost::reportedLogLines() const {
  std::lock_guard lock(mutex_);
  return report_lines_;
}

bool SimulatedHost::hasListener() const {
  return Listener() != nullptr;
}

// The thread is chosen now, but the listener is looked up when the delivery runs. A queued
// delivery that finds none is counted as dropped and not retried.
void SimulatedHost::Deliver(std::function<void(NativeCommunicatorForAndroidListener&)> delivery) {
  auto run = [this, delivery = std::move(delivery)] {
    // The listener as it is when the delivery happens, as a host that looks it up each time.
    if (auto listener = Listener())
      delivery(*listener);
    else
      dropped_.fetch_add(1);
  };
  // On a host thread the delivery runs in place, ahead of anything still waiting on lane 0.
  if (delivery_.load() == DeliveryThread::kCaller || IsHostThread())
    run();
  else
    threads_->Post(0, std::move(run));
}

// Testing the hold and storing the reply share one lock, so a release cannot slip in between.
// Sending stays outside it, because a delivery on this thread locks the same mutex in `Listener`.
void SimulatedHost::DeliverBlockReply(const std::string& blockID, const std::string& paramStr) {
  {
    std::lock_guard lock(mutex_);
    if (hold_block_replies_) {
      held_block_replies_.emplace_back(blockID, paramStr);
      return;
    }
  }
  SendBlockReply(blockID, paramStr);
}

std::shared_ptr<NativeCommunicatorForAndroidListener> SimulatedHost::Listener() const {
  std::lock_guard lock(mutex_);
  return listener_;
}

void SimulatedHost::Record(const HostCall& call, const std::string& reply, bool failed) {
  // Masked before the record is built, so key text never enters the log. The message name and
  // block id stay readable.
  const bool masked = IsKeyMessage(call.message);
  CallRecord record{
      .message = call.message,
      .paramStr = masked ? std::string(kMaskedText) : call.paramStr,
      .blockID = call.blockID,
      .reply = masked ? std::string(kMaskedText) : reply,
      .failed = failed,
      .thread = std::this_thread::get_id(),
  };
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(record));
  // Each call adds one record, so dropping one is enough: with a limit of 3, the fourth call makes
  // 4 and the oldest goes.
  if (call_log_limit_ > 0 && calls_.size() > call_log_limit_) calls_.pop_front();
}

}  // namespace host
