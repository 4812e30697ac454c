#pragma once
// The three record kinds of the host message queue. Internal to the bridge: only the distributer makes,
// runs and pools them.
#include <cstdint>
#include <memory>
#include <string>

namespace NV::Third::Native {

class NativeCommunicaterBlock;

class NativeMessage {
 public:
  enum class MessageType : std::int32_t {
    MessageTypeNone = 0,
    MessageTypeBlock = 1,
    MessageTypeNotification = 2,
    MessageTypeDownload = 3,
  };

  virtual ~NativeMessage() = default;
  // Runs the record on the main thread.
  virtual void Process() {}
  // Clears the record's fields for reuse (keeping their storage).
  virtual void Recycle() {}

  // Lets go of the receivers the records ran since the last call: the records reach the host message
  // and download receivers through cached copies, so that a batch calls them without a lock per record,
  // and a receiver replaced meanwhile must not be kept beyond its batch. Main thread; the pump calls it
  // after every batch.
  static void EndBatch();

  MessageType messageType = MessageType::MessageTypeNone;

 protected:
  NativeMessage() = default;
  explicit NativeMessage(MessageType type) : messageType(type) {}
};

// A block reply: runs the block while its owner exists, otherwise warns.
class NativeMessageBlock final : public NativeMessage {
 public:
  NativeMessageBlock() : NativeMessage(MessageType::MessageTypeBlock) {}
  void Process() override;
  void Recycle() override;

  std::shared_ptr<NativeCommunicaterBlock> block;
  std::string paramStr;
};

// A host message: goes to `NativeCommunicater::native_call_application_call_back` when set.
class NativeMessageNormalNotification final : public NativeMessage {
 public:
  NativeMessageNormalNotification() : NativeMessage(MessageType::MessageTypeNotification) {}
  void Process() override;
  void Recycle() override;

  std::string messageName;
  std::string messageParams;
};

// A download report: goes to `NativeCommunicater::report_download_task_delegate_call_back` when set.
class NativeMessageDownloadProcess final : public NativeMessage {
 public:
  NativeMessageDownloadProcess() : NativeMessage(MessageType::MessageTypeDownload) {}
  void Process() override;
  void Recycle() override;

  std::string url;
  std::int32_t status = 0;
  std::int32_t cbyte = 0;
  std::int32_t tbytes = 0;
  std::int32_t ecode = 0;
  std::string errmsg;
};

}  // namespace NV::Third::Native
