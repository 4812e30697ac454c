// Reply blocks: ids, one-shot and kept blocks, owners that die before or after their reply is queued.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/GameObjectNativeExtension.h"
#include "bridge/NativeComminicaterBlockWatcher.h"
#include "bridge/NativeCommunicaterBlockManager.h"
#include "platform/engine/game_object.h"
#include "tests/common/bridge/host_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using host::HostCall;
using host::Reply;
using host::SimulatedHost;
using NV::Third::Native::GameObjectNativeExtension;
using NV::Third::Native::NativeComminicaterBlockWatcher;
using NV::Third::Native::NativeCommunicaterBlockManager;
using testing_support::LogCapture;

// Start of the line logged when a queued reply finds its owner gone. Tests append the owner's
// instance id, and one also the block id, so this text must match the logged bytes exactly.
constexpr const char* kDeadOwner = "物体已经被干掉了,无法响应block:";

class NativeBlockTest : public testing_support::HostTest {
 protected:
  // An async call from `owner` whose replies are appended to `replies`; returns the block id it sent.
  std::string Call(engine::GameObject* owner, std::vector<std::string>& replies, bool keep = false) {
    // The callback holds replies by reference, so the vector must outlive every pump that may
    // still run this block.
    GameObjectNativeExtension::call_native(
        owner, "probe_async", "[]", [&replies](const std::string& r) { replies.push_back(r); }, keep);
    // The newest recorded call is this one only if the call reached the host. With a dead owner
    // nothing is recorded, so use this helper with live owners only.
    return host().calls().back().blockID;
  }
};

TEST_F(NativeBlockTest, IdsStartAtTwoAndAreNeverReused) {
  engine::GameObject* a = engine::GameObject::Create("a");
  engine::GameObject* b = engine::GameObject::Create("b");
  std::vector<std::string> replies;
  EXPECT_EQ(Call(a, replies), "block_2");
  EXPECT_EQ(Call(b, replies), "block_3");
  // Destroying the owner of block_2 does not give its number back: the next call gets block_4.
  engine::Object::DestroyImmediate(a);
  EXPECT_EQ(Call(b, replies), "block_4");
  // The generator continues the same sequence that the three calls drew 2, 3 and 4 from.
  EXPECT_EQ(NativeCommunicaterBlockManager::generator_guid(), "block_5");
}

TEST_F(NativeBlockTest, WithoutCallbackOrOwnerNoBlockIsMade) {
  engine::GameObject* go = engine::GameObject::Create("go");
  GameObjectNativeExtension::call_native(go, "log_action", "[\"e\",{}]", nullptr);
  ASSERT_EQ(host().calls().size(), 1u);
  EXPECT_EQ(host().calls()[0].blockID, "");
  // With a null callback there is nothing to answer, so neither a handler nor a watcher component
  // is created for the object.
  EXPECT_FALSE(NativeCommunicaterBlockManager::shared_instance().get_block_handler(go->GetInstanceID()));
  EXPECT_EQ(go->GetComponent<NativeComminicaterBlockWatcher>(), nullptr);

  // The pointer is passed on after the destruction on purpose: call_native has to notice the dead
  // owner and return an empty string before it reaches the host. The call count therefore stays at
  // the 1 from log_action.
  engine::Object::DestroyImmediate(go);
  EXPECT_EQ(GameObjectNativeExtension::call_native(go, "login", "[]", [](const std::string&) {}), "");
  EXPECT_EQ(GameObjectNativeExtension::call_native(nullptr, "login", "[]", [](const std::string&) {}), "");
  EXPECT_EQ(host().calls().size(), 1u);
  // No id was used up: the next block is still the first of the process.
  std::vector<std::string> replies;
  EXPECT_EQ(Call(engine::GameObject::Create("next"), replies), "block_2");
}

TEST_F(NativeBlockTest, ReturnsTheSynchronousReply) {
  host().SetResponder("login", [](SimulatedHost&, const HostCall&) {
    // With no block value the host answers only through the return value, so the callback given
    // below is not needed for the result.
    return Reply{.sync = "{\"value\":true}", .block = std::nullopt};
  });
  engine::GameObject* go = engine::GameObject::Create("go");
  EXPECT_EQ(GameObjectNativeExtension::call_native(go, "login", "[]", [](const std::string&) {}),
            "{\"value\":true}");
}

TEST_F(NativeBlockTest, TwoCallsOfOneObjectShareAHandlerAndEachReplyRunsItsOwn) {
  engine::GameObject* go = engine::GameObject::Create("go");
  std::vector<std::string> first, second;
  const std::string id1 = Call(go, first);
  const std::string id2 = Call(go, second);
  // Handlers are looked up by the owner's instance id, not by block id, which is why two calls of
  // one object meet in one handler.
  auto handler = NativeCommunicaterBlockManager::shared_instance().get_block_handler(go->GetInstanceID());
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->blocks.size(), 2u);
  EXPECT_EQ(go->GetComponents<NativeComminicaterBlockWatcher>().size(), 1u);

  // The replies go out in the reverse order of the calls, so a handler that matched them by
  // position instead of by id would swap the two texts.
  host().SendBlockReply(id2, "two");
  host().SendBlockReply(id1, "one");
  Step();
  EXPECT_EQ(first, std::vector<std::string>{"one"});
  EXPECT_EQ(second, std::vector<std::string>{"two"});
}

TEST_F(NativeBlockTest, OneShotAnswersOnceKeptAnswersEveryReply) {
  engine::GameObject* go = engine::GameObject::Create("go");
  std::vector<std::string> once, kept;
  const std::string once_id = Call(go, once);
  const std::string kept_id = Call(go, kept, /*keep=*/true);
  // All six replies land in one batch. The one-shot block must therefore be retired as soon as r1
  // has been taken, not at the end of the pump, or r2 and r3 would reach it too.
  for (const char* r : {"r1", "r2", "r3"}) {
    host().SendBlockReply(once_id, r);
    host().SendBlockReply(kept_id, r);
  }
  Step();
  EXPECT_EQ(once, std::vector<std::string>{"r1"});
  EXPECT_EQ(kept, (std::vector<std::string>{"r1", "r2", "r3"}));
  // The retired id stays known to its handler, without a block.
  auto handler = NativeCommunicaterBlockManager::shared_instance().get_block_handler(go->GetInstanceID());
  ASSERT_TRUE(handler);
  EXPECT_TRUE(handler->blocks.contains(once_id));
  EXPECT_EQ(handler->get_block_with_id(once_id), nullptr);
}

TEST_F(NativeBlockTest, UnknownIdsAreIgnoredSilently) {
  LogCapture log;
  engine::GameObject* go = engine::GameObject::Create("go");
  std::vector<std::string> replies;
  // A live block is registered first, so a reply routed to the wrong block would show up in
  // replies.
  Call(go, replies);
  host().SendBlockReply("block_999", "x");
  // The empty id is what a call without a callback sends to the host, so it must not match a block
  // either.
  host().SendBlockReply("", "x");
  Step();
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(log.Count(engine::LogType::Warning) + log.Count(engine::LogType::Error), 0);
}

TEST_F(NativeBlockTest, OwnerDestroyedBeforeTheReplyArrives) {
  LogCapture log;
  engine::GameObject* go = engine::GameObject::Create("go");
  std::vector<std::string> replies;
  const std::string id = Call(go, replies);
  // The instance id is read while the object still lives, because the look-up below needs it after
  // the destruction.
  const int owner_id = go->GetInstanceID();
  engine::Object::Destroy(go);
  Step();  // destroyed at the end of this frame; its watcher drops the handler
  EXPECT_FALSE(NativeCommunicaterBlockManager::shared_instance().get_block_handler(owner_id));

  host().SendBlockReply(id, "late");
  Step();
  EXPECT_TRUE(replies.empty());
  // The handler was already gone when the reply arrived, so the reply counts as one with an
  // unknown id and the dead-owner line is not written. Compare the next test, where the reply was
  // queued first.
  EXPECT_EQ(log.Count(kDeadOwner), 0);
}

TEST_F(NativeBlockTest, OwnerDestroyedAfterTheReplyWasQueued) {
  LogCapture log;
  engine::GameObject* go = engine::GameObject::Create("go");
  std::vector<std::string> replies;
  const std::string id = Call(go, replies);
  const int owner_id = go->GetInstanceID();
  host().SendBlockReply(id, "queued");
  // Waits until the reply is in the queue. Without it the destruction could win the race, and this
  // would become the case of the previous test.
  host().Flush();
  engine::Object::DestroyImmediate(go);
  Step();
  EXPECT_TRUE(replies.empty());
  // The owner was still known on arrival, so the loss is reported once, with both the owner and
  // the block named.
  EXPECT_EQ(log.Count(kDeadOwner + std::to_string(owner_id) + " block_id:" + id), 1);
}

// Replies to one owner in one batch: once a reply's callback drops the owner's handler, the owner's later
// replies in that batch no longer run, though the owner itself lives on.
TEST_F(NativeBlockTest, HandlerDroppedDuringTheBatchStopsTheOwnersLaterReplies) {
  // The block is a kept one, so that the third reply can be stopped only by the dropped handler
  // and not by one-shot retirement.
  engine::GameObject* go = engine::GameObject::Create("go");
  const int owner_id = go->GetInstanceID();
  std::vector<std::string> replies;
  GameObjectNativeExtension::call_native(
      go, "probe_async", "[]",
      [&replies, owner_id](const std::string& r) {
        replies.push_back(r);
        // The handler is removed while one of its own callbacks is running, so the pump must not
        // rely on it being registered once the callback returns.
        if (r == "drop") NativeCommunicaterBlockManager::shared_instance().clean_handler(owner_id);
      },
      /*keep=*/true);
  const std::string id = host().calls().back().blockID;
  for (const char* reply : {"first", "drop", "after"}) host().SendBlockReply(id, reply);
  Step();
  EXPECT_EQ(replies, (std::vector<std::string>{"first", "drop"}));
  // Rules out the owner's death as the reason why the last reply did not run.
  EXPECT_TRUE(engine::IsAlive(go));
}

// An object that was never active never runs its watcher; its blocks must die with it all the same.
TEST_F(NativeBlockTest, InactiveOwnerDestroyedWithAQueuedReply) {
  LogCapture log;
  engine::GameObject* go = engine::GameObject::Create("hidden");
  // Must come before the call, so that the watcher is added to an object that is already inactive.
  go->SetActive(false);
  std::vector<std::string> replies;
  const std::string id = Call(go, replies);
  const int owner_id = go->GetInstanceID();
  engine::Object::DestroyImmediate(go);
  // Sent after the destruction, unlike the active case above. No watcher dropped the handler, so
  // the reply still finds it and the dead-owner line is expected here.
  host().SendBlockReply(id, "after death");
  Step();
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(log.Count(kDeadOwner + std::to_string(owner_id)), 1);
  // After the pump the handler must be gone as well, although no watcher callback removed it.
  EXPECT_FALSE(NativeCommunicaterBlockManager::shared_instance().get_block_handler(owner_id));
}

TEST_F(NativeBlockTest, FailingReplyHandlerIsLoggedAndTheNextReplyRuns) {
  LogCapture log;
  engine::GameObject* go = engine::GameObject::Create("go");
  GameObjectNativeExtension::call_native(go, "a", "[]",
                                         [](const std::string&) { throw std::runtime_error("bad reply"); });
  const std::string bad = host().calls().back().blockID;
  std::vector<std::string> replies;
  const std::string good = Call(go, replies);
  // The failing reply goes first, so the second one runs only if the exception is caught per
  // reply.
  host().SendBlockReply(bad, "x");
  host().SendBlockReply(good, "y");
  Step();
  EXPECT_EQ(log.Count("bad reply"), 1);
  EXPECT_EQ(replies, std::vector<std::string>{"y"});
}

// A host that answers inside `on_message`, on the main thread: the block is already registered, and the
// reply still runs only in the next pump.
class NativeBlockSyncHostTest : public NativeBlockTest {
 protected:
  void ConfigureHost(host::SimulatedHostOptions& options) override {
    // Replies are delivered on the calling thread, before call_native has returned.
    options.delivery = host::DeliveryThread::kCaller;
  }
};

TEST_F(NativeBlockSyncHostTest, ReplyInsideTheCallRunsInTheNextPump) {
  host().SetResponder("probe_async", [](SimulatedHost&, const HostCall&) {
    // A set block value makes the host answer the block of this very call, so the id must be
    // registered before the message is sent.
    return Reply{.sync = "", .block = "{\"code\":0}"};
  });
  engine::GameObject* go = engine::GameObject::Create("go");
  std::vector<std::string> replies;
  Call(go, replies);
  // The reply has already arrived here but is only queued, so callers never see their callback run
  // inside their own call.
  EXPECT_TRUE(replies.empty());
  Step();
  EXPECT_EQ(replies, std::vector<std::string>{"{\"code\":0}"});
  // A second pump shows that the record was consumed and does not run again.
  Step();
  EXPECT_EQ(replies.size(), 1u);
}

}  // namespace
