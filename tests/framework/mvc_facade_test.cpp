/*
 * Checks how notifications, commands and proxies travel through MVCFacade. Handlers append labels
 * to one shared event list, and the tests compare the whole list, so a wrong order, a missing call
 * or an extra call all show. The fixture releases every singleton before and after a test, which
 * keeps registrations from leaking into the next one. Later tests use Command alone, then an
 * object that registers its own tables of handlers and properties, and last the proxy calls that
 * turn failures into default values.
 */
#include "framework/MVCFacade.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/MVCRegistration.h"
#include "framework/SingletonManager.h"

namespace {

using RLFramework::Command;
using RLFramework::INotification;
using RLFramework::IObserver;
using RLFramework::MVCFacade;
using RLFramework::Notification;
using RLFramework::NotificationMutiParams;
using RLFramework::Proxy;
using RLFramework::SimpleCommand;
using RLFramework::SingletonManager;

using Events = std::vector<std::string>;

// Appends its label to a shared event list, then runs an optional extra action.
class Recorder : public IObserver {
 public:
  // The list is held by reference, so it must outlive the recorder.
  Recorder(std::string label, Events& events) : label_(std::move(label)), events_(events) {}
  // The event is stored before the extra action runs, so a handler whose action throws still
  // leaves its entry in the list.
  void HandleNotification(INotification& n) override {
    events_.push_back(label_ + ":" + n.Name());
    // Calling an empty std::function throws std::bad_function_call, so an unset action has to be
    // skipped.
    if (then) then(n);
  }
  std::function<void(INotification&)> then;

 private:
  std::string label_;
  Events& events_;
};

// The label is captured by copy because the parameter dies on return, while the list is captured
// by reference and must outlive the command. The entry is the bare label, such as "cmd", without
// the notification name that Recorder adds.
std::shared_ptr<SimpleCommand> Recording(std::string label, Events& events) {
  return std::make_shared<SimpleCommand>([label, &events](INotification&) { events.push_back(label); });
}

class MVCFacadeTest : public ::testing::Test {
 protected:
  // Releasing here as well as in TearDown gives a clean start even when something that ran earlier
  // in the same process left singletons behind.
  void SetUp() override { SingletonManager::ReleaseAllSingleton(); }
  void TearDown() override { SingletonManager::ReleaseAllSingleton(); }

  // Asks for the instance on each call, so no reference is held across the releases in SetUp and
  // TearDown.
  MVCFacade& facade() { return MVCFacade::Instance(); }
  Events events_;
};

TEST_F(MVCFacadeTest, UnobservedNameDoesNothing) {
  Recorder other("other", events_);
  facade().RegisterObserver("Other", &other);
  // Both ways of sending are tried, without a value and with one. The observer of "Other" must
  // hear neither.
  MVCFacade::SendNotification("UpdateItemInfo");
  MVCFacade::SendNotification("UpdateItemInfo", 3);
  EXPECT_TRUE(events_.empty());
}

TEST_F(MVCFacadeTest, ObserversRunInRegistrationOrderOncePerEntry) {
  Recorder a("a", events_), b("b", events_);
  facade().RegisterObserver("N", &a);
  facade().RegisterObserver("N", &b);
  // The same observer may be listed twice; it is then called once for each entry, at each entry's
  // own place.
  facade().RegisterObserver("N", &a);
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_, (Events{"a:N", "b:N", "a:N"}));

  // One RemoveObserver takes away the first of the two entries.
  events_.clear();
  // The list goes from a, b, a to b, a. Had the last entry been taken instead, the order below
  // would be a, b.
  facade().RemoveObserver("N", &a);
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_, (Events{"b:N", "a:N"}));

  // Removing from a name without a list, or an observer not in the list, changes nothing.
  events_.clear();
  Recorder stranger("s", events_);
  facade().RemoveObserver("Unknown", &a);
  facade().RemoveObserver("N", &stranger);
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_, (Events{"b:N", "a:N"}));
}

TEST_F(MVCFacadeTest, ChangesDuringDeliveryTakeEffectFromTheNextNotification) {
  Recorder first("first", events_), removed("removed", events_), added("added", events_);
  // This action runs in the middle of a delivery and edits the list being delivered. The first
  // send must still reach `removed` and must not reach `added`; the edited list, first then added,
  // is used by the second send.
  first.then = [&](INotification&) {
    facade().RegisterObserver("N", &added);
    facade().RemoveObserver("N", &removed);
  };
  facade().RegisterObserver("N", &first);
  facade().RegisterObserver("N", &removed);
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_, (Events{"first:N", "removed:N"}));

  events_.clear();
  // Without this the second send would edit the list again; now it only shows what the first one
  // left.
  first.then = nullptr;
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_, (Events{"first:N", "added:N"}));
}

TEST_F(MVCFacadeTest, EmptiedNameStartsANewListOnNextRegistration) {
  Recorder a("a", events_), b("b", events_);
  facade().RegisterObserver("N", &a);
  // This takes away the only entry of "N". The name must accept registrations again, and a's
  // former place is not remembered: b registers first now and so runs first.
  facade().RemoveObserver("N", &a);
  facade().RegisterObserver("N", &b);
  facade().RegisterObserver("N", &a);
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_, (Events{"b:N", "a:N"}));
}

TEST_F(MVCFacadeTest, CommandRunsAtTheFacadeEntryAmongObservers) {
  Recorder before("before", events_), after("after", events_);
  facade().RegisterObserver("N", &before);
  // Registering a command puts the facade itself into the observer list of that name, at the
  // current end. The command therefore runs between the observers registered before and after it.
  facade().RegisterCommand("N", Recording("cmd", events_));
  facade().RegisterObserver("N", &after);
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_, (Events{"before:N", "cmd", "after:N"}));
}

TEST_F(MVCFacadeTest, EachRegisterCommandAddsAFacadeEntryRunningTheLatestCommand) {
  Recorder middle("middle", events_);
  facade().RegisterCommand("N", Recording("old", events_));
  facade().RegisterObserver("N", &middle);
  // There is one command per name but one facade entry per registration. The list is now facade,
  // middle, facade, and both facade entries look up the same command, so "new" runs twice and
  // "old" not at all.
  facade().RegisterCommand("N", Recording("new", events_));
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_, (Events{"new", "middle:N", "new"}));

  // RemoveCommand takes one facade entry and the command; the entry left runs nothing.
  events_.clear();
  // The list shrinks from facade, middle, facade to middle, facade. The facade entry that stays
  // finds no command for "N" and must pass over it quietly.
  facade().RemoveCommand("N");
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_, (Events{"middle:N"}));

  // The first facade entry went; a new one is appended after the observer.
  events_.clear();
  // The list becomes middle, facade, facade. The leftover entry comes back to life with the new
  // command, which is why "again" appears twice.
  facade().RegisterCommand("N", Recording("again", events_));
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_, (Events{"middle:N", "again", "again"}));
}

TEST_F(MVCFacadeTest, ExceptionEndsDeliveryAndReachesTheSender) {
  Recorder failing("failing", events_), later("later", events_);
  failing.then = [](INotification&) { throw std::runtime_error("handler failed"); };
  facade().RegisterObserver("N", &failing);
  facade().RegisterObserver("N", &later);
  // The handler's exception leaves SendNotification with its own type. Delivery stops there, so
  // `later` gets nothing although it is registered.
  EXPECT_THROW(MVCFacade::SendNotification("N"), std::runtime_error);
  EXPECT_EQ(events_, (Events{"failing:N"}));

  events_.clear();
  // The same rule for a command: it sits ahead of `later` in the list, and since it throws before
  // recording anything the event list stays empty.
  facade().RegisterCommand(
      "C", std::make_shared<SimpleCommand>([](INotification&) { throw std::logic_error("command failed"); }));
  facade().RegisterObserver("C", &later);
  EXPECT_THROW(MVCFacade::SendNotification("C"), std::logic_error);
  EXPECT_TRUE(events_.empty());
}

TEST_F(MVCFacadeTest, CommandMayRemoveItselfWhileRunning) {
  const std::string label = "ran after removal";
  // The facade was handed the only shared_ptr to this command. It has to hold a reference while
  // the command runs, because removal drops the registration and the closure is still read
  // afterwards.
  facade().RegisterCommand("N", std::make_shared<SimpleCommand>([this, label](INotification& n) {
                             facade().RemoveCommand(n.Name());
                             events_.push_back(label);  // the lambda's own capture, still alive
                           }));
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_, (Events{label}));
  // The removal did take effect: a second send adds nothing, so the size stays at one.
  MVCFacade::SendNotification("N");
  EXPECT_EQ(events_.size(), 1u);
}

TEST_F(MVCFacadeTest, NotificationsCarryTheirValues) {
  int typed = 0;
  // Starts as true so that only the last branch of the receiver, reached by a notification without
  // a value, can turn it false.
  bool plainWasTyped = true;
  std::vector<std::any> params;
  Recorder receiver("r", events_);
  receiver.then = [&](INotification& n) {
    // Observers get the base type and find the value by casting to the exact notification type.
    // The int 42 arrives as Notification<int>, so a cast to another value type would give null.
    if (auto* withInt = dynamic_cast<Notification<int>*>(&n)) {
      typed = withInt->Value;
    } else if (auto* multi = dynamic_cast<NotificationMutiParams*>(&n)) {
      params = multi->Value;
    } else {
      plainWasTyped = false;
    }
  };
  facade().RegisterObserver("UpdateDownloadProgress", &receiver);
  MVCFacade::SendNotification("UpdateDownloadProgress", 42);
  MVCFacade::SendNotification("UpdateDownloadProgress");
  // A notification built by hand goes through NotifyObservers; SendNotification builds one from a
  // name and a value.
  NotificationMutiParams multi("UpdateDownloadProgress", {std::any(1), std::any(std::string("two"))});
  facade().NotifyObservers(multi);
  EXPECT_EQ(typed, 42);
  EXPECT_FALSE(plainWasTyped);
  // Fatal on purpose, since the next line indexes the vector and would read past its end if the
  // size were wrong.
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(std::any_cast<std::string>(params[1]), "two");
}

TEST_F(MVCFacadeTest, NullRegistrationsAreRejected) {
  EXPECT_THROW(facade().RegisterObserver("N", nullptr), std::invalid_argument);
  EXPECT_THROW(facade().RegisterCommand("N", nullptr), std::invalid_argument);
  EXPECT_THROW(facade().RegisterProxy(nullptr), std::invalid_argument);
  // Passes only if the rejected calls left no null entry behind that delivery would then call
  // through.
  MVCFacade::SendNotification("N");  // nothing was registered
}

TEST(CommandTest, ExecuteCallsTheTargetOrFailsCleanly) {
  struct Target {
    std::string seen;
    // The handler returns a value, which Command accepts and drops; only the effect on `seen` is
    // checked.
    bool OnNote(INotification& n) {
      seen = n.Name();
      return true;
    }
  } target;
  Notification<> note("Note");
  Command command(&target, &Target::OnNote);
  command.Execute(note);
  EXPECT_EQ(target.seen, "Note");
  EXPECT_EQ(command.Target(), &target);

  // The cast gives the null pointer the type Target*, which a bare nullptr lacks. Building such a
  // command is allowed, and the failure comes only when it is executed.
  Command withoutObject(static_cast<Target*>(nullptr), &Target::OnNote);
  EXPECT_THROW(withoutObject.Execute(note), std::invalid_argument);
  // An empty function is treated differently from a missing target object: executing it does
  // nothing and does not throw.
  SimpleCommand empty(nullptr);
  empty.Execute(note);
}

// An object that registers its own handlers and properties, as the lobby's stages and loaders do.
class StageBase {
 public:
  void OnBase(INotification& n) { seen.push_back("base:" + n.Name()); }
  std::vector<std::string> seen;
};

class Stage : public StageBase {
 public:
  void RegisterAll() {
    // One table mixes a handler returning int with a void handler declared in the base class, so
    // entries must accept both. The names are added to m_commandNames in table order. The handlers
    // act on this object, so it must still exist whenever one of them is called.
    RLFramework::RegisterNotificationHandlers(
        this, {{"Start", &Stage::OnStart}, {"Reset", &StageBase::OnBase}}, m_commandNames);
    // An entry takes three forms: a getter with a setter, a data member given twice for reading
    // and writing, or a getter alone, which makes the property read-only.
    RLFramework::RegisterProxies(this,
                                 {{"Score", &Stage::Score, &Stage::SetScore},
                                  {"Title", &Stage::title, &Stage::title},
                                  {"Level", &Stage::Level}},
                                 m_proxyNames);
  }
  int OnStart(INotification& n) {
    seen.push_back("start:" + n.Name());
    return 0;
  }
  int Score() const { return score_; }
  void SetScore(int v) { score_ = v; }
  int Level() const { return 3; }

  std::string title = "town";
  std::vector<std::string> m_commandNames;
  std::vector<std::string> m_proxyNames;

 private:
  int score_ = 7;
};

TEST_F(MVCFacadeTest, ExplicitTablesRegisterHandlersAndProxiesInOrder) {
  Stage stage;
  stage.RegisterAll();
  EXPECT_EQ(stage.m_commandNames, (std::vector<std::string>{"Start", "Reset"}));
  EXPECT_EQ(stage.m_proxyNames, (std::vector<std::string>{"Score", "Title", "Level"}));

  MVCFacade::SendNotification("Start");
  // A handler taking the base INotification also receives notifications that carry a value.
  MVCFacade::SendNotification("Reset", 1);
  EXPECT_EQ(stage.seen, (std::vector<std::string>{"start:Start", "base:Reset"}));

  EXPECT_EQ(facade().GetProxy<int>("Score"), 7);
  // The proxy holds no copy of the value: setting it goes through SetScore, so the stage itself
  // changes from 7 to 11.
  facade().SetProxy("Score", 11);
  EXPECT_EQ(stage.Score(), 11);
  // The type is spelled out because "lobby" alone would be deduced as a character pointer, which
  // does not match the std::string member.
  facade().SetProxy<std::string>("Title", "lobby");
  EXPECT_EQ(stage.title, "lobby");
  EXPECT_EQ(facade().GetProxy<std::string>("Title"), "lobby");
  facade().SetProxy("Level", 9);  // read-only: swallowed
  EXPECT_EQ(facade().GetProxy<int>("Level"), 3);
  facade().SetProxy("Score", std::string("not a number"));  // wrong type: swallowed
  EXPECT_EQ(stage.Score(), 11);
}

TEST_F(MVCFacadeTest, ProxyTableOperations) {
  auto first = std::make_shared<Proxy>(
      "P", [] { return std::any(1); }, nullptr);
  auto second = std::make_shared<Proxy>(
      "P", [] { return std::any(2); }, nullptr);
  EXPECT_FALSE(facade().HasProxy("P"));
  EXPECT_EQ(facade().RetrieveProxy("P"), nullptr);
  facade().RegisterProxy(first);
  // A second proxy with the same name replaces the first without an error, as the lookup below
  // shows.
  facade().RegisterProxy(second);
  EXPECT_TRUE(facade().HasProxy("P"));
  EXPECT_EQ(facade().RetrieveProxy("P"), second);
  facade().RemoveProxy("P");
  // Removing a name that is already gone is allowed and changes nothing.
  facade().RemoveProxy("P");
  EXPECT_FALSE(facade().HasProxy("P"));
}

TEST_F(MVCFacadeTest, GetProxySwallowsEveryFailure) {
  struct Widget {};
  auto widget = std::make_shared<Widget>();
  facade().RegisterProxy(std::make_shared<Proxy>(
      "Int", [] { return std::any(5); }, nullptr));
  // This getter succeeds but returns a std::any with nothing in it, so the failure only comes when
  // the value is converted.
  facade().RegisterProxy(std::make_shared<Proxy>(
      "Empty", [] { return std::any(); }, nullptr));
  facade().RegisterProxy(std::make_shared<Proxy>(
      "Throws", []() -> std::any { throw std::runtime_error("getter failed"); }, nullptr));
  facade().RegisterProxy(std::make_shared<Proxy>("NoGetter", nullptr, [](std::any) {}));
  facade().RegisterProxy(std::make_shared<Proxy>(
      "Widget", [widget] { return std::any(widget); }, nullptr));

  EXPECT_EQ(facade().GetProxy<int>("Int"), 5);
  EXPECT_EQ(facade().GetProxy<std::shared_ptr<Widget>>("Widget"), widget);
  // Each name fails for its own reason: no proxy, an empty value, a throwing getter, no getter,
  // and an int asked for as another type. The caller gets the default of the requested type each
  // time, a null pointer or an empty string.
  for (const char* name : {"Missing", "Empty", "Throws", "NoGetter", "Int"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(facade().GetProxy<std::shared_ptr<Widget>>(name), nullptr);
    EXPECT_EQ(facade().GetProxy<std::string>(name), "");
  }
  // These two calls have no expectation of their own; the test fails if an exception escapes from
  // them.
  facade().SetProxy("Missing", 1);
  facade().SetProxy("Throws", 1);  // no setter
}

}  // namespace
