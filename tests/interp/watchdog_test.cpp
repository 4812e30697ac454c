// The watchdog of script calls: a call past its limit is aborted, reported and its domain stopped, and
// the main thread goes on as before.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/interp/invoke.h"
#include "platform/interp/watchdog.h"
#include "tests/common/log_capture.h"
#include "tests/interp/interp_fixture.h"

namespace {

using interp_testing::DomainTest;
using testing_support::LogCapture;

class WatchdogTest : public DomainTest {
 protected:
  void SetUp() override {
    DomainTest::SetUp();
    // Real time by nature: a short limit keeps the suite quick.
    interp::Watchdog::Configure({.limit_seconds = 0.2, .grace_seconds = 5});
    interp::Watchdog::SetStopHandler([this](MonoDomain* d, const std::string& why) {
      stopped_domain_ = d;
      why_ = why;
    });
  }
  void TearDown() override {
    interp::Watchdog::SetStopHandler(nullptr);
    interp::Watchdog::Configure({});
    DomainTest::TearDown();
  }
  interp::InvokeResult Call(interp::Domain& d, const char* method) {
    MonoClass* k = d.FindScriptClass("Fixture.Spins");
    return interp::Invoke(d.FindMethod(k, method, 0), nullptr);
  }

  MonoDomain* stopped_domain_ = nullptr;
  std::string why_;
};

TEST_F(WatchdogTest, AbortsACallPastItsLimitAndStopsItsDomain) {
  // Twice: the second abort comes after the first was reset, in a domain of its own.
  for (const char* spinner : {"Forever", "Forever"}) {
    SCOPED_TRACE(spinner);
    auto domain = interp::Domain::Create("spins");
    ASSERT_TRUE(LoadFixture("spins", true, domain.get()));
    LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    interp::InvokeResult r = Call(*domain, spinner);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.error, std::string("Fixture.Spins::") + spinner + " ran past its time limit and was stopped");
    EXPECT_GE(took, 0.2);
    EXPECT_LT(took, 3.0);
    EXPECT_EQ(stopped_domain_, domain->mono());
    EXPECT_EQ(why_, std::string("Fixture.Spins::") + spinner + " ran past its limit of 0.2 s");
    EXPECT_TRUE(log.Contains("ran past its limit of 0.2 s: it was stopped"));
    // The domain takes no further calls, quick ones included; an unloaded domain is forgotten.
    interp::InvokeResult refused = Call(*domain, "Quick");
    EXPECT_TRUE(refused.timed_out);
    EXPECT_NE(refused.error.find("the scripts of its domain were stopped"), std::string::npos);
    MonoDomain* gone = domain->mono();
    domain->Unload();
    EXPECT_FALSE(interp::Watchdog::IsStopped(gone));
  }
  // The abort was reset: the main thread runs the next domain's calls as before, within the limit.
  ASSERT_TRUE(LoadFixture("spins"));
  interp::InvokeResult quick = Call(*domain_, "Quick");
  EXPECT_TRUE(quick.ok()) << quick.error;
  EXPECT_FALSE(quick.timed_out);
}

TEST_F(WatchdogTest, AQuickCallIsNeverTouchedAndZeroSwitchesItOff) {
  ASSERT_TRUE(LoadFixture("spins"));
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(Call(*domain_, "Quick").ok());
  EXPECT_EQ(stopped_domain_, nullptr);
  interp::Watchdog::Configure({.limit_seconds = 0});
  EXPECT_TRUE(Call(*domain_, "Quick").ok());
}

}  // namespace
