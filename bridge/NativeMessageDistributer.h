#pragma once
// The hand-over from the host's threads to the main thread.
//
// The listener entries and the block look-up append one small record per delivery (a block reply, a host
// message or a download report) to one queue and return at once; the pump (`Process`, run once per frame
// by `NativeMessageComponet`) takes everything queued so far as one batch and runs it in arrival order on
// the main thread. Records are pooled per kind, so steady traffic does not allocate once the pools are
// warm. A delivery from a thread other than the main thread is normal: it is queued like any other, and
// only noted once per kind at debug level.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NV::Third::Native {

class NativeCommunicaterBlock;
class NativeMessage;
class NativeMessageBlock;
class NativeMessageNormalNotification;
class NativeMessageDownloadProcess;
namespace detail {
struct BridgeReset;
}

class NativeMessageDistributer {
 public:
  // The single distributer, made on first use; the thread of that first call is taken as the main thread
  // (start-up makes it first, on the engine's main thread).
  static NativeMessageDistributer& sharedInstance();
  // The calling thread is the main thread.
  static bool isMainThread();

  NativeMessageDistributer(const NativeMessageDistributer&) = delete;
  NativeMessageDistributer& operator=(const NativeMessageDistributer&) = delete;

  // Makes the distributer active; anything queued before is dropped. Main thread.
  void Start();
  // Makes it inert until the next `Start`: deliveries are ignored and the pump does nothing, also with
  // the records already queued.
  void Clear();

  // Queue one record; any thread. Ignored while cleared.
  void AddBlockWithParam(std::shared_ptr<NativeCommunicaterBlock> block, const std::string& paramstr);
  void AddNormalNotification(const std::string& messageName, const std::string& paramstr);
  void AddDownLoadProgressInfo(const std::string& url, std::int32_t status, std::int32_t cbyte,
                               std::int32_t tbytes, std::int32_t ecode, const std::string& errmsg);

  // The pump; main thread. Runs the batch queued so far in arrival order; deliveries made meanwhile wait
  // for the next pump. A record that fails is logged and the batch goes on with the next one. With
  // nothing queued it does nothing.
  void Process();

 private:
  friend struct detail::BridgeReset;

  NativeMessageDistributer();
  ~NativeMessageDistributer();

  std::unique_ptr<NativeMessageBlock> DequeueBlock();
  std::unique_ptr<NativeMessageNormalNotification> DequeueNotificationMessage();
  std::unique_ptr<NativeMessageDownloadProcess> DequeueDownloadMessage();
  // Hands a cleared record back: it joins the others of its kind this pump handed back, and they all go
  // into their pools at the end of the pump (`PoolRecycled`), so that the lock is taken once a batch and
  // every record is touched while it is still in the cache. A record of no kind is dropped. Pump only.
  void RecyleMessage(std::unique_ptr<NativeMessage> msg);
  // Moves the records handed back into their pools. Called with `mutex_` held.
  void PoolRecycled();
  void Enqueue(std::unique_ptr<NativeMessage> msg);

  static inline std::atomic<std::thread::id> mainThread{};

  // All guarded by `mutex_` except `processingList` and the `recycled*` lists, which only the pump
  // touches.
  std::mutex mutex_;
  std::vector<std::unique_ptr<NativeMessage>> waittingList;
  std::vector<std::unique_ptr<NativeMessage>> processingList;
  std::vector<std::unique_ptr<NativeMessageBlock>> blockMessageCache;
  std::vector<std::unique_ptr<NativeMessageDownloadProcess>> downloadMessageCache;
  std::vector<std::unique_ptr<NativeMessageNormalNotification>> notificationMessageCache;
  // The records this pump handed back, by kind; only the pump touches them, empty between pumps.
  std::vector<std::unique_ptr<NativeMessageBlock>> recycledBlocks_;
  std::vector<std::unique_ptr<NativeMessageDownloadProcess>> recycledDownloads_;
  std::vector<std::unique_ptr<NativeMessageNormalNotification>> recycledNotifications_;
  std::atomic<bool> cancel{false};
  // One debug line per kind for deliveries made off the main thread (block, notification, download).
  std::atomic<bool> noted_off_main_[3] = {false, false, false};
};

}  // namespace NV::Third::Native
