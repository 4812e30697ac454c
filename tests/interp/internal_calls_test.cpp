// Internal calls bound by name (first binding wins), the check for declared calls nothing binds, the
// script stack seen from inside a call, and the runtime's main thread.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>

#include <mono/metadata/object.h>

#include "platform/interp/internal_calls.h"
#include "platform/interp/invoke.h"
#include "platform/interp/stack_trace.h"
#include "platform/interp/text.h"
#include "tests/interp/interp_fixture.h"

namespace {

using interp_testing::DomainTest;

// Runs as Fixture.Host::Trace, so the stack it returns is the one of the script that is calling
// it.
MonoString* TraceCall() {
  return interp::NewString(interp::CurrentStackTrace());
}
// Returns a different number from SecondWhich, so the result of Which tells which function is
// bound.
int FirstWhich() {
  return 1;
}
int SecondWhich() {
  return 2;
}

class InternalCallsTest : public DomainTest {
 protected:
  void SetUp() override {
    DomainTest::SetUp();
    const std::array<interp::InternalCall, 2> calls = {{
        {"Fixture.Host::Trace", reinterpret_cast<const void*>(&TraceCall)},
        {"Fixture.Host::Which", reinterpret_cast<const void*>(&FirstWhich)},
    }};
    // Add is static and SetUp runs before each test, so later tests add names that are already
    // bound; that must still return true.
    ASSERT_TRUE(interp::InternalCalls::Add(calls));
    image_ = LoadFixture("icalls");
    ASSERT_TRUE(image_);
  }
  // Passes no object and looks for zero parameters, so it suits only static methods without
  // arguments.
  interp::InvokeResult CallHost(const char* method) {
    MonoClass* host = domain_->FindScriptClass("Fixture.Host");
    return interp::Invoke(domain_->FindMethod(host, method, 0), nullptr);
  }
  const interp::LoadedImage* image_ = nullptr;
};

TEST_F(InternalCallsTest, KeepsTheFirstBindingOfAName) {
  const std::array<interp::InternalCall, 1> later = {
      {{"Fixture.Host::Which", reinterpret_cast<const void*>(&SecondWhich)}}};
  // Returns true although the name is taken: the later binding is ignored, not reported as a
  // failure.
  ASSERT_TRUE(interp::InternalCalls::Add(later));
  EXPECT_TRUE(interp::InternalCalls::IsBound("Fixture.Host::Which"));
  interp::InvokeResult r = CallHost("Which");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(*static_cast<int*>(mono_object_unbox(r.value)), 1);
}

TEST_F(InternalCallsTest, NamesTheDeclaredCallsThatNothingBinds) {
  const std::vector<std::string> unbound = interp::InternalCalls::FindUnbound(image_->image);
  // Trace and Which are bound and so absent. A nested class is joined to its outer one with a
  // slash.
  EXPECT_EQ(unbound, (std::vector<std::string>{"Fixture.Host::NeverBound", "Fixture.Host/Nested::Inner"}));
  EXPECT_FALSE(interp::InternalCalls::IsBound("Fixture.Host::NeverBound"));
}

TEST_F(InternalCallsTest, SeesTheScriptStackFromInsideACall) {
  interp::InvokeResult r = CallHost("Level1");
  ASSERT_TRUE(r.ok()) << r.error;
  const std::string stack = interp::ToUtf8(reinterpret_cast<MonoString*>(r.value));
  const auto level2 = stack.find("at Fixture.Host.Level2 ()");
  const auto level1 = stack.find("at Fixture.Host.Level1 ()");
  ASSERT_NE(level2, std::string::npos) << stack;
  ASSERT_NE(level1, std::string::npos) << stack;
  // The innermost frame comes first: Level1 calls Level2, so Level2 stands earlier in the text.
  EXPECT_LT(level2, level1);
  EXPECT_NE(stack.find("Icalls.cs:"), std::string::npos) << stack;
  // The frames the runtime adds around an internal call must be left out.
  EXPECT_EQ(stack.find("(wrapper"), std::string::npos) << stack;
  // Outside managed code there is no script stack.
  EXPECT_EQ(interp::CurrentStackTrace(), "");
}

TEST(Runtime, StartsOnceOnTheMainThread) {
  ASSERT_TRUE(interp::Runtime::Init());
  // A repeated Init succeeds, even when it is given another root domain name.
  EXPECT_TRUE(interp::Runtime::Init({.root_domain_name = "ignored"}));
  EXPECT_TRUE(interp::Runtime::IsMainThread());
  EXPECT_NE(interp::Runtime::RootDomain(), nullptr);
  // Starts as true so that only the write from the other thread can make the check pass; join
  // makes that write visible here.
  bool elsewhere = true;
  std::thread([&] { elsewhere = interp::Runtime::IsMainThread(); }).join();
  EXPECT_FALSE(elsewhere);
}

}  // namespace
