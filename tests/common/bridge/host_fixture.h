#pragma once
// A fresh engine with the simulated host installed and the bridge wired the way start-up wires it: the
// pump on a persistent object, the distributer started, the listener registered. For every suite that
// talks to the host through the bridge; its suites take the support library `lobby_test_bridge`.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/host/simulated_host.h"
#include "tests/common/engine_fixture.h"

namespace testing_support {

// One analytics event as the host received it ("log_action"): its name and its attributes ({} when none).
struct AnalyticsEvent {
  std::string name;
  nlohmann::json attributes;
};

class HostTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  host::SimulatedHost& host() { return *host_; }
  // Every analytics event the host has received, in order.
  std::vector<AnalyticsEvent> AnalyticsEvents();
  // The object that carries the pump (`NativeMessageComponet`).
  engine::GameObject* pumpObject() const { return pump_.get(); }

  // Let the host's threads finish what they have (so their deliveries are queued), then run a frame, in
  // which the pump runs.
  void Step(double seconds = 1.0 / 60.0);
  void StepFrames(int frames, double seconds_each = 1.0 / 60.0);

  // Override to choose the host's options (delivery thread, thread count) before it is made.
  virtual void ConfigureHost(host::SimulatedHostOptions& /*options*/) {}
  // The platform the test runs as; the bridge is registered on the phone platforms only.
  virtual engine::RuntimePlatform HostPlatform() const { return engine::RuntimePlatform::Android; }

 private:
  std::shared_ptr<host::SimulatedHost> host_;
  engine::Ref<engine::GameObject> pump_;
};

}  // namespace testing_support
