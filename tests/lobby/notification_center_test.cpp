// Host notifications: subscription identity (target + handler), removal by target, and changes made by a
// handler while a post is running.
#include "lobby/NotificationCenter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/SingletonManager.h"

namespace {

using NV::GameLobby::NotificationCenter;

// Points at the running test's `calls`, so that handlers of unrelated types write to one ordered
// list. It is null outside SetUp and TearDown, and the handlers use it unchecked.
std::vector<std::string>* g_calls = nullptr;

// Records calls as tag, handler and name; OnA adds the parameters. The tag tells two subscribers
// apart and the letter tells two handlers of one subscriber apart.
struct Subscriber {
  std::string tag;
  std::function<void()> onCall;
  void OnA(const std::string& name, const nlohmann::json& params) {
    g_calls->push_back(tag + ":A:" + name + ":" + params.dump());
    // Runs after the call is recorded, so a handler that throws or changes subscriptions here
    // still shows up in the list.
    if (onCall) onCall();
  }
  void OnB(const std::string& name, const nlohmann::json& /*params*/) {
    g_calls->push_back(tag + ":B:" + name);
  }
};

// A subscriber seen through a second base has a different address there; it is still one target.
struct Base1 {
  virtual ~Base1() = default;
  int pad = 0;
};
struct Base2 {
  virtual ~Base2() = default;
  int pad = 0;
};
// With two non-empty polymorphic bases, the Base2 part lies at an offset inside the object, so a
// Base2 pointer and a Screen pointer to the same object hold different addresses.
struct Screen : Base1, Base2 {
  void OnA(const std::string& name, const nlohmann::json& /*params*/) {
    g_calls->push_back("screen:" + name);
  }
};

class NotificationCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The center's subscriptions must not carry over from another test, as they would refer to
    // subscribers that no longer exist.
    RLFramework::SingletonManager::ReleaseAllSingleton();
    g_calls = &calls;
  }
  void TearDown() override {
    RLFramework::SingletonManager::ReleaseAllSingleton();
    g_calls = nullptr;
  }
  std::vector<std::string> calls;
  Subscriber a{"a", {}};
  Subscriber b{"b", {}};
};

TEST_F(NotificationCenterTest, SameTargetAndHandlerOnceDifferentHandlerTwice) {
  NotificationCenter::Register("n", &a, &Subscriber::OnA);
  NotificationCenter::Register("n", &a, &Subscriber::OnA);
  // Target and handler both match the first registration, so the second one adds nothing.
  EXPECT_EQ(NotificationCenter::Count("n"), 1u);
  NotificationCenter::Register("n", &a, &Subscriber::OnB);
  NotificationCenter::Register("n", &b, &Subscriber::OnA);
  // Three distinct pairs remain: a with OnA, a with OnB, and b with OnA.
  EXPECT_EQ(NotificationCenter::Count("n"), 3u);

  NotificationCenter::Post("n", nlohmann::json{{"k", 1}});
  // Delivery follows the order of registration, and the repeated registration does not give a
  // second "a:A" entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:A:n:{\"k\":1}", "a:B:n", "b:A:n:{\"k\":1}"}));
}

TEST_F(NotificationCenterTest, IgnoredRegistrationsAndPosts) {
  NotificationCenter::Register("", &a, &Subscriber::OnA);
  // The casts give the null arguments a type, which the template needs in order to deduce the
  // target class.
  NotificationCenter::Register("n", static_cast<Subscriber*>(nullptr), &Subscriber::OnA);
  NotificationCenter::Register(
      "n", &a, static_cast<void (Subscriber::*)(const std::string&, const nlohmann::json&)>(nullptr));
  // None of the three refused registrations may leave a name behind: not the empty name, the null
  // target or the null handler.
  EXPECT_FALSE(NotificationCenter::HasName("n"));
  NotificationCenter::Post("", {});
  NotificationCenter::Post("nobody", {});
  NotificationCenter::Remove(static_cast<Subscriber*>(nullptr));
  NotificationCenter::Remove(&a, "");
  NotificationCenter::Remove(&a, "nobody");
  EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationCenterTest, RemoveByTargetKeepsTheOthersInOrder) {
  NotificationCenter::Register("n", &a, &Subscriber::OnA);
  NotificationCenter::Register("n", &b, &Subscriber::OnA);
  NotificationCenter::Register("n", &a, &Subscriber::OnB);
  NotificationCenter::Register("m", &a, &Subscriber::OnA);
  NotificationCenter::Register("m", &b, &Subscriber::OnB);

  // Removal by target and name takes out both of a's handlers for "n" but leaves its subscription
  // to "m".
  NotificationCenter::Remove(&a, "n");
  EXPECT_EQ(NotificationCenter::Count("n"), 1u);
  EXPECT_EQ(NotificationCenter::Count("m"), 2u);

  NotificationCenter::Remove(&b);                  // every name
  EXPECT_FALSE(NotificationCenter::HasName("n"));  // its last subscription went
  EXPECT_EQ(NotificationCenter::Count("m"), 1u);
  NotificationCenter::Post("n", {});
  NotificationCenter::Post("m", {});
  // A default json value is null, hence "null" as the parameters. Posting "n" adds nothing, since
  // no one is left there.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:A:m:null"}));
}

TEST_F(NotificationCenterTest, TargetIsTheWholeObjectWhicheverBaseRemovesIt) {
  Screen screen;
  NotificationCenter::Register("n", &screen, &Screen::OnA);
  const Base2* asBase = &screen;
  // Makes sure the addresses really differ; if they were equal, the removal below would prove
  // nothing about finding the whole object.
  ASSERT_NE(static_cast<const void*>(asBase), static_cast<const void*>(&screen));
  NotificationCenter::Remove(asBase, "n");
  EXPECT_FALSE(NotificationCenter::HasName("n"));
}

TEST_F(NotificationCenterTest, ChangesDuringAPostTakeEffectFromTheNextPost) {
  Subscriber late{"late", {}};
  // a removes itself and b, and subscribes late: this post still reaches a and b, but not late.
  a.onCall = [&] {
    NotificationCenter::Remove(&a, "n");
    NotificationCenter::Remove(&b, "n");
    // `late` is a local captured by reference, which is fine because both posts happen within this
    // test.
    NotificationCenter::Register("n", &late, &Subscriber::OnA);
  };
  NotificationCenter::Register("n", &a, &Subscriber::OnA);
  NotificationCenter::Register("n", &b, &Subscriber::OnB);
  NotificationCenter::Post("n", {});
  // b is called although a has already removed it, so a post works through the subscribers it had
  // when it began.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:A:n:null", "b:B:n"}));

  calls.clear();
  NotificationCenter::Post("n", {});
  // The removals and the new subscription count now: a and b are silent and `late` gets its first
  // call.
  EXPECT_EQ(calls, (std::vector<std::string>{"late:A:n:null"}));
}

TEST_F(NotificationCenterTest, AFailingHandlerEndsTheDeliveryAndReachesThePoster) {
  a.onCall = [] { throw std::runtime_error("handler failed"); };
  NotificationCenter::Register("n", &a, &Subscriber::OnA);
  NotificationCenter::Register("n", &b, &Subscriber::OnB);
  // The exception passes through Post to its caller, and b, registered after a, is not called.
  EXPECT_THROW(NotificationCenter::Post("n", {}), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:A:n:null"}));
}

TEST_F(NotificationCenterTest, ShutdownForgetsEverySubscription) {
  NotificationCenter::Register("n", &a, &Subscriber::OnA);
  RLFramework::SingletonManager::ReleaseAllSingleton();
  // The subscription went with the singleton, so a removal that comes late, as from an object
  // destroyed after shutdown, must be harmless.
  NotificationCenter::Remove(&a);  // after shutdown: no center is built for a removal
  EXPECT_FALSE(NotificationCenter::HasName("n"));
  NotificationCenter::Post("n", {});
  EXPECT_TRUE(calls.empty());
}

}  // namespace
