/*
 * Checks the singleton base class together with the registry that owns its instances. Constructing
 * an object registers it, Dispose makes its class forget it, and ReleaseAllSingleton disposes of
 * everything in list order before deleting it. Each small class below varies one point, such as a
 * throwing constructor, a Dispose that skips the base, or a constructor the base may not use.
 * Their static counters and flags live on between tests, so tests compare differences or set the
 * flags themselves, while the fixture empties the registry, the event list and the log.
 */
#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/SingletonManager.h"
#include "tests/common/log_capture.h"

namespace outer::inner {
// A nested, namespaced class: its log line shows the class name only.
class Nested : public RLFramework::Singleton<Nested> {
 public:
  struct Service : public RLFramework::Singleton<Service> {
   private:
    // The constructor is private, so the base needs this friendship to build the object.
    friend class RLFramework::Singleton<Service>;
    Service() = default;
  };

 private:
  friend class RLFramework::Singleton<Nested>;
  Nested() = default;
};
}  // namespace outer::inner

namespace {

using RLFramework::NotSupportedError;
using RLFramework::Singleton;
using RLFramework::SingletonManager;
using testing_support::LogCapture;

// Global because the recorders are built by Instance without arguments and could not be handed a
// list.
std::vector<std::string> g_events;

class Svc : public Singleton<Svc> {
 public:
  // Neither counter is reset between tests, so their absolute values depend on what ran before.
  static inline int constructed = 0;
  static inline int destroyed = 0;
  int id = 0;

  // Built from inside the class, outside Instance.
  static std::unique_ptr<Svc> MakeLoose() { return std::unique_ptr<Svc>(new Svc()); }
  ~Svc() override { ++destroyed; }

 private:
  friend class Singleton<Svc>;
  // Numbers the objects in order of construction, which gives each one its own id.
  Svc() : id(++constructed) {}
};

// Records its disposal; `throwOnDispose` makes Dispose fail before the base part runs.
template <int N>
class Recorder : public Singleton<Recorder<N>> {
 public:
  // Each value of N is a separate class with its own flag and counter, so Recorder<2> can be made
  // to fail while 1 and 3 work normally.
  static inline bool throwOnDispose = false;
  static inline int destroyed = 0;
  ~Recorder() override { ++destroyed; }
  // The event is noted before the throw, so a failed disposal still shows in the list. The base
  // part is then not reached, and the class goes on holding its instance.
  void Dispose() override {
    g_events.push_back("dispose " + std::to_string(N));
    if (throwOnDispose) throw std::runtime_error("dispose failed");
    Singleton<Recorder<N>>::Dispose();
  }

 private:
  friend class Singleton<Recorder<N>>;
  Recorder() = default;
};

class Throwing : public Singleton<Throwing> {
 public:
  static inline bool fail = true;

 private:
  friend class Singleton<Throwing>;
  Throwing() {
    if (fail) throw std::runtime_error("constructor failed");
  }
};

// A Dispose override that never reaches the base: the instance is still forgotten when it is deleted.
class Forgetful : public Singleton<Forgetful> {
 public:
  static inline int constructed = 0;
  void Dispose() override {}

 private:
  friend class Singleton<Forgetful>;
  Forgetful() { ++constructed; }
};

// Refused because its constructor is public, even though the base could call it.
class PublicDefault : public Singleton<PublicDefault> {
 public:
  PublicDefault() = default;
};
// The constructor is non-public as required, but without a friend declaration the base has no
// access to it.
class NotBefriended : public Singleton<NotBefriended> {
 protected:
  NotBefriended() = default;
};
// The friendship is there, but no constructor can be called without an argument.
class OnlyWithParameter : public Singleton<OnlyWithParameter> {
 private:
  friend class Singleton<OnlyWithParameter>;
  explicit OnlyWithParameter(int) {}
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The release comes first because it writes a log line and may add disposal events; clearing
    // afterwards lets each test start with both empty.
    SingletonManager::ReleaseAllSingleton();
    g_events.clear();
    log_.Clear();
  }
  void TearDown() override { SingletonManager::ReleaseAllSingleton(); }

  // Compares addresses and never follows the pointer, so it may be asked about an object that has
  // already been destroyed.
  static bool Listed(const RLFramework::IDisposable* object) {
    for (const auto* e : SingletonManager::Registered()) {
      if (e == object) return true;
    }
    return false;
  }

  LogCapture log_;
};

TEST_F(SingletonTest, InstanceIsBuiltOnceAndRegisteredOnce) {
  Svc& first = Svc::Instance();
  Svc& second = Svc::Instance();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(SingletonManager::Count(), 1u);
  EXPECT_TRUE(Listed(&first));
  // The bare prefix counts registrations of any class and the next line those of Svc; both being 1
  // means nothing else was registered.
  EXPECT_EQ(log_.Count("RegisterSingleton: "), 1);
  EXPECT_EQ(log_.Count("RegisterSingleton: Svc"), 1);
}

TEST_F(SingletonTest, LogShowsTheSimpleClassName) {
  outer::inner::Nested::Instance();
  outer::inner::Nested::Service::Instance();
  Recorder<1>::Instance();
  const auto lines = log_.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "RegisterSingleton: Nested");
  EXPECT_EQ(lines[1].text, "RegisterSingleton: Service");
  EXPECT_EQ(lines[2].text, "RegisterSingleton: Recorder");
  for (const auto& line : lines) EXPECT_EQ(line.type, engine::LogType::Log);
}

TEST_F(SingletonTest, InstanceAfterDisposeBuildsANewObjectAndKeepsTheOldOne) {
  Svc& old = Svc::Instance();
  const int oldId = old.id;
  // Dispose makes the class forget the object but does not delete it. The next Instance therefore
  // builds a second one, and the registry holds both until the release.
  old.Dispose();
  Svc& fresh = Svc::Instance();
  EXPECT_NE(&old, &fresh);
  EXPECT_EQ(old.id, oldId);  // still alive: the registry keeps it until ReleaseAllSingleton
  EXPECT_EQ(SingletonManager::Count(), 2u);
  EXPECT_TRUE(Listed(&old));
  EXPECT_TRUE(Listed(&fresh));
  EXPECT_EQ(log_.Count("RegisterSingleton: Svc"), 2);
}

TEST_F(SingletonTest, DirectConstructionRegistersButInstanceBuildsItsOwn) {
  // Registration happens on construction, not in Instance. A loose object is listed, yet it does
  // not become the instance.
  auto loose = Svc::MakeLoose();
  EXPECT_TRUE(Listed(loose.get()));
  Svc& instance = Svc::Instance();
  EXPECT_NE(&instance, loose.get());
  EXPECT_EQ(SingletonManager::Count(), 2u);
  // The registry never keeps an object its owner has destroyed.
  const RLFramework::IDisposable* gone = loose.get();
  // Destruction takes the object off the list. If it stayed, a later ReleaseAllSingleton would
  // dispose of and delete it a second time.
  loose.reset();
  EXPECT_FALSE(Listed(gone));
  EXPECT_TRUE(Listed(&instance));
  EXPECT_EQ(&Svc::Instance(), &instance);
}

TEST_F(SingletonTest, ReleaseAllDisposesInListOrderThenDeletesAndEmpties) {
  // Created as 2, 1, 3 so that the order of registration cannot be mistaken for the order of the
  // numbers.
  Recorder<2>::Instance();
  Recorder<1>::Instance();
  Recorder<3>::Instance();
  const int destroyedBefore = Recorder<1>::destroyed + Recorder<2>::destroyed + Recorder<3>::destroyed;
  log_.Clear();
  SingletonManager::ReleaseAllSingleton();
  EXPECT_EQ(g_events, (std::vector<std::string>{"dispose 2", "dispose 1", "dispose 3"}));
  EXPECT_EQ(SingletonManager::Count(), 0u);
  EXPECT_EQ(Recorder<1>::destroyed + Recorder<2>::destroyed + Recorder<3>::destroyed, destroyedBefore + 3);
  EXPECT_EQ(log_.Count("ReleaseAllSingleton"), 1);
  // Each Instance now builds afresh.
  log_.Clear();
  Recorder<1>::Instance();
  EXPECT_EQ(log_.Count("RegisterSingleton: Recorder"), 1);
}

TEST_F(SingletonTest, ReleaseAllWithEmptyRegistryOnlyLogs) {
  SingletonManager::ReleaseAllSingleton();
  // The fixture had already emptied the registry and cleared the log, so the single line comes
  // from the call above.
  const auto lines = log_.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "ReleaseAllSingleton");
}

TEST_F(SingletonTest, DisposeFailureStopsReleaseAndKeepsTheList) {
  Recorder<1>::Instance();
  Recorder<2>::Instance();
  Recorder<3>::Instance();
  Recorder<2>::throwOnDispose = true;
  // The release disposes of 1, fails at 2 and never reaches 3. Deleting starts only after every
  // disposal has succeeded, so all three objects are still listed.
  EXPECT_THROW(SingletonManager::ReleaseAllSingleton(), std::runtime_error);
  // Reset at once, or the release in TearDown would throw as well.
  Recorder<2>::throwOnDispose = false;
  EXPECT_EQ(g_events, (std::vector<std::string>{"dispose 1", "dispose 2"}));
  EXPECT_EQ(SingletonManager::Count(), 3u);
  // The first was disposed: its next Instance is a second object; the third still holds its instance.
  const auto* third = &Recorder<3>::Instance();
  // Only this class had forgotten its instance, so one object is added and the count goes from 3
  // to 4.
  Recorder<1>::Instance();
  EXPECT_EQ(SingletonManager::Count(), 4u);
  EXPECT_EQ(&Recorder<3>::Instance(), third);
}

TEST_F(SingletonTest, ConstructorFailurePropagatesAndLeavesNothingBehind) {
  Throwing::fail = true;
  // The base part is already built when the derived constructor throws. Unwinding destroys it, and
  // no registration may survive, or the registry would point at an object that never came to
  // exist.
  EXPECT_THROW(Throwing::Instance(), std::runtime_error);
  EXPECT_EQ(SingletonManager::Count(), 0u);
  Throwing::fail = false;
  Throwing& built = Throwing::Instance();
  EXPECT_EQ(SingletonManager::Count(), 1u);
  EXPECT_TRUE(Listed(&built));
  Throwing::fail = true;
}

TEST_F(SingletonTest, DeletedInstanceIsForgottenEvenWhenDisposeSkipsTheBase) {
  Forgetful& first = Forgetful::Instance();
  first.Dispose();
  EXPECT_EQ(&Forgetful::Instance(), &first);  // the override forgot nothing
  // The empty Dispose leaves the class pointing at its object, so the deletion itself must clear
  // that pointer. Otherwise the next Instance would return a deleted object instead of building a
  // new one.
  SingletonManager::ReleaseAllSingleton();
  const int before = Forgetful::constructed;
  Forgetful::Instance();
  EXPECT_EQ(Forgetful::constructed, before + 1);
}

TEST_F(SingletonTest, NoNonPublicParameterlessConstructorIsNotSupported) {
  const auto expectNotSupported = [](auto instance) {
    // Tried twice so that a first failure cannot leave the class in a state where the second call
    // succeeds or fails differently.
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        instance();
        ADD_FAILURE() << "Instance succeeded";
      } catch (const NotSupportedError& e) {
        EXPECT_STREQ(e.what(), "No NonPublic constructor without 0 parameter");
      }
    }
  };
  {
    SCOPED_TRACE("public default constructor");
    // Such a class still compiles; the refusal comes as an exception when Instance is called.
    expectNotSupported([] { PublicDefault::Instance(); });
  }
  {
    SCOPED_TRACE("constructor the base cannot reach");
    expectNotSupported([] { NotBefriended::Instance(); });
  }
  {
    SCOPED_TRACE("constructor with a parameter only");
    expectNotSupported([] { OnlyWithParameter::Instance(); });
  }
  EXPECT_EQ(SingletonManager::Count(), 0u);
  // Code that catches std::logic_error therefore catches this error too.
  static_assert(std::is_base_of_v<std::logic_error, NotSupportedError>);
}

TEST(SimpleClassNameTest, DropsNamespacesEnclosingClassesAndTemplateArguments) {
  using RLFramework::detail::SimpleClassName;
  EXPECT_EQ(SimpleClassName(typeid(outer::inner::Nested)), "Nested");
  EXPECT_EQ(SimpleClassName(typeid(outer::inner::Nested::Service)), "Service");
  EXPECT_EQ(SimpleClassName(typeid(Svc)), "Svc");  // inside an anonymous namespace
  // The template arguments have to go before the last "::" is looked for. Otherwise the cut would
  // fall inside the angle brackets and leave part of "Nested" instead of "vector".
  EXPECT_EQ(SimpleClassName(typeid(std::vector<outer::inner::Nested>)), "vector");
  EXPECT_EQ(SimpleClassName(typeid(int)), "int");
}

}  // namespace
