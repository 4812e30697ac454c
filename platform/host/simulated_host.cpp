#include "platform/host/simulated_host.h"

#include <exception>

#include "platform/engine/log.h"
#include "platform/host/default_replies.h"
#include "platform/host/detail/host_threads.h"
#include "platform/host/key_messages.h"

namespace host {

SimulatedHost::SimulatedHost(SimulatedHostOptions options) : delivery_(options.delivery) {
  threads_ = std::make_unique<detail::HostThreads>(options.host_threads, [this](const std::string& what) {
    failures_.fetch_add(1);
    engine::Debug::LogError("[SimulatedHost] host thread work failed: " + what);
  });
}

SimulatedHost::~SimulatedHost() {
  // Joined before the members its work reads go.
  threads_.reset();
}

std::string SimulatedHost::on_message(const std::string& message, const std::string& paramStr,
                                      const std::string& blockID) {
  Responder responder;
  {
    std::lock_guard lock(mutex_);
    if (auto it = responders_.find(message); it != responders_.end()) responder = it->second;
  }
  const HostCall call{message, paramStr, blockID};
  Reply reply;
  try {
    reply = responder ? responder(*this, call) : DefaultReply(message, paramStr);
  } catch (...) {
    Record(call, "", true);
    throw;
  }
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
  Deliver([message, paramStr](NativeCommunicatorForAndroidListener& listener) {
    listener.recive_native_call_application(message, paramStr);
  });
}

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
  auto listener = Listener();
  return listener ? listener->recive_native_request_runing_state() : std::string();
}

void SimulatedHost::HoldBlockReplies(bool hold) {
  std::lock_guard lock(mutex_);
  hold_block_replies_ = hold;
}

void SimulatedHost::ReleaseBlockReplies() {
  std::vector<std::pair<std::string, std::string>> held;
  {
    std::lock_guard lock(mutex_);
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

std::vector<CallRecord> SimulatedHost::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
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

void SimulatedHost::Deliver(std::function<void(NativeCommunicatorForAndroidListener&)> delivery) {
  auto run = [this, delivery = std::move(delivery)] {
    // The listener as it is when the delivery happens, as a host that looks it up each time.
    if (auto listener = Listener())
      delivery(*listener);
    else
      dropped_.fetch_add(1);
  };
  if (delivery_.load() == DeliveryThread::kCaller || IsHostThread())
    run();
  else
    threads_->Post(0, std::move(run));
}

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
}

}  // namespace host
