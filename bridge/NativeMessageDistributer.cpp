#include "bridge/NativeMessageDistributer.h"

#include <exception>
#include <utility>

#include "bridge/NativeCommunicaterBlock.h"
#include "bridge/detail/NativeMessage.h"
#include "platform/engine/log.h"

namespace NV::Third::Native {
namespace {

constexpr std::size_t kPrefetchAhead = 12;

enum OffMainKind { kOffMainBlock = 0, kOffMainNotification = 1, kOffMainDownload = 2 };

// Takes the last record of a pool, or a new one when the pool is empty.
template <typename Record>
std::unique_ptr<Record> TakeFrom(std::vector<std::unique_ptr<Record>>& pool) {
  if (pool.empty()) return std::make_unique<Record>();
  std::unique_ptr<Record> record = std::move(pool.back());
  pool.pop_back();
  return record;
}

template <typename Record>
void PutInto(std::vector<std::unique_ptr<Record>>& list, std::unique_ptr<NativeMessage> msg) {
  list.emplace_back(static_cast<Record*>(msg.release()));
}

template <typename Record>
void MoveAll(std::vector<std::unique_ptr<Record>>& from, std::vector<std::unique_ptr<Record>>& pool) {
  pool.insert(pool.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  from.clear();
}

}  // namespace

NativeMessageDistributer& NativeMessageDistributer::sharedInstance() {
  // Never destroyed: host threads may still deliver while the process ends.
  static NativeMessageDistributer* instance = [] {
    mainThread.store(std::this_thread::get_id());
    return new NativeMessageDistributer();
  }();
  return *instance;
}

bool NativeMessageDistributer::isMainThread() {
  return std::this_thread::get_id() == mainThread.load();
}

NativeMessageDistributer::NativeMessageDistributer() = default;
NativeMessageDistributer::~NativeMessageDistributer() = default;

void NativeMessageDistributer::Start() {
  std::vector<std::unique_ptr<NativeMessage>> dropped;
  {
    std::lock_guard lock(mutex_);
    cancel.store(false);
    dropped.swap(waittingList);
  }
  // `processingList` is empty between pumps.
  // Dropped records end outside the lock: a block reply may hold the last reference to its callback.
}

void NativeMessageDistributer::Clear() {
  cancel.store(true);
}

std::unique_ptr<NativeMessageBlock> NativeMessageDistributer::DequeueBlock() {
  return TakeFrom(blockMessageCache);
}

std::unique_ptr<NativeMessageNormalNotification> NativeMessageDistributer::DequeueNotificationMessage() {
  return TakeFrom(notificationMessageCache);
}

std::unique_ptr<NativeMessageDownloadProcess> NativeMessageDistributer::DequeueDownloadMessage() {
  return TakeFrom(downloadMessageCache);
}

void NativeMessageDistributer::RecyleMessage(std::unique_ptr<NativeMessage> msg) {
  switch (msg->messageType) {
    case NativeMessage::MessageType::MessageTypeBlock:
      PutInto(recycledBlocks_, std::move(msg));
      break;
    case NativeMessage::MessageType::MessageTypeNotification:
      PutInto(recycledNotifications_, std::move(msg));
      break;
    case NativeMessage::MessageType::MessageTypeDownload:
      PutInto(recycledDownloads_, std::move(msg));
      break;
    case NativeMessage::MessageType::MessageTypeNone:
      break;
  }
}

void NativeMessageDistributer::PoolRecycled() {
  MoveAll(recycledBlocks_, blockMessageCache);
  MoveAll(recycledNotifications_, notificationMessageCache);
  MoveAll(recycledDownloads_, downloadMessageCache);
}

void NativeMessageDistributer::AddBlockWithParam(std::shared_ptr<NativeCommunicaterBlock> block,
                                                 const std::string& paramstr) {
  // The note names the block, never the reply: replies carry signed parameters and server answers.
  const bool off_main = !isMainThread();
  const std::string block_id = off_main && block ? block->block_id : std::string();
  {
    std::lock_guard lock(mutex_);
    if (cancel.load()) return;
    std::unique_ptr<NativeMessageBlock> record = DequeueBlock();
    record->block = std::move(block);
    record->paramStr = paramstr;
    waittingList.push_back(std::move(record));
  }
  // The host calls from its own threads by design; such a delivery is queued like any other. Noted once.
  if (off_main && !noted_off_main_[kOffMainBlock].exchange(true))
    engine::Debug::Log("非主线程异常 Block:" + block_id);
}

void NativeMessageDistributer::AddNormalNotification(const std::string& messageName,
                                                     const std::string& paramstr) {
  {
    std::lock_guard lock(mutex_);
    if (cancel.load()) return;
    std::unique_ptr<NativeMessageNormalNotification> record = DequeueNotificationMessage();
    record->messageName = messageName;
    record->messageParams = paramstr;
    waittingList.push_back(std::move(record));
  }
  if (!isMainThread() && !noted_off_main_[kOffMainNotification].exchange(true))
    engine::Debug::Log("非主线程异常 messageName:" + messageName);
}

void NativeMessageDistributer::AddDownLoadProgressInfo(const std::string& url, std::int32_t status,
                                                       std::int32_t cbyte, std::int32_t tbytes,
                                                       std::int32_t ecode, const std::string& errmsg) {
  {
    std::lock_guard lock(mutex_);
    if (cancel.load()) return;
    std::unique_ptr<NativeMessageDownloadProcess> record = DequeueDownloadMessage();
    record->url = url;
    record->status = status;
    record->cbyte = cbyte;
    record->tbytes = tbytes;
    record->ecode = ecode;
    record->errmsg = errmsg;
    waittingList.push_back(std::move(record));
  }
  if (!isMainThread() && !noted_off_main_[kOffMainDownload].exchange(true))
    engine::Debug::Log("非主线程异常 url:" + url + " state:" + std::to_string(status));
}

void NativeMessageDistributer::Process() {
  {
    std::lock_guard lock(mutex_);
    if (cancel.load() || waittingList.empty()) return;
    // This frame's batch; whatever arrives from now on waits for the next pump.
    waittingList.swap(processingList);
  }
  // Each record is cleared and handed back right after it ran, while it is still in the cache, and
  // outside the lock (a block reply may hold the last reference to its callback).
  std::size_t ran = 0;
  while (ran < processingList.size()) {
    // Records live wherever their pools had them; fetching a few ahead keeps a big batch (a burst of
    // download reports) from waiting on memory at every record.
    if (ran + kPrefetchAhead < processingList.size()) {
      const char* ahead = reinterpret_cast<const char*>(processingList[ran + kPrefetchAhead].get());
      __builtin_prefetch(ahead, 1);
      __builtin_prefetch(ahead + 64, 1);
    }
    std::unique_ptr<NativeMessage>& msg = processingList[ran++];
    // One failing record costs only itself: every entry from the host catches and logs.
    try {
      msg->Process();
    } catch (const std::exception& e) {
      engine::Debug::LogException(e, "NativeMessageDistributer.Process");
    } catch (...) {
      engine::Debug::LogException("unknown exception", "NativeMessageDistributer.Process");
    }
    msg->Recycle();
    RecyleMessage(std::move(msg));
    if (cancel.load(std::memory_order_relaxed)) break;
  }
  // A batch stopped by `Clear` keeps its records for reuse, unrun.
  for (std::size_t i = ran; i < processingList.size(); ++i) {
    processingList[i]->Recycle();
    RecyleMessage(std::move(processingList[i]));
  }
  processingList.clear();
  NativeMessage::EndBatch();
  std::lock_guard lock(mutex_);
  PoolRecycled();
}

}  // namespace NV::Third::Native
