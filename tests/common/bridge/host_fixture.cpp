/*
 * Wires the bridge to a simulated host for one test and takes it apart afterwards. SetUp builds
 * engine, host, pump and listener in that order, and TearDown releases them while the engine still
 * runs. Step flushes the host before the frame, so the pump finds the host's deliveries already
 * queued.
 */
#include "tests/common/bridge/host_fixture.h"

#include "bridge/NativeCommunicater.h"
#include "bridge/NativeMessageComponet.h"
#include "bridge/NativeMessageDistributer.h"
#include "bridge/detail/BridgeReset.h"
#include "platform/engine/object.h"

namespace testing_support {

void HostTest::SetUp() {
  EngineTest::SetUp();
  NV::Third::Native::detail::BridgeReset::ResetProcessState();
  engine::Application::set_platform(HostPlatform());

  host::SimulatedHostOptions options;
  ConfigureHost(options);
  host_ = std::make_shared<host::SimulatedHost>(options);
  host::NativeCommunicatorForAndroid::Install(host_);

  // Start-up's order: the pump on a persistent object, the distributer started, then the listener.
  engine::GameObject* pump = engine::GameObject::Create("NativeMessagePump");
  engine::Object::DontDestroyOnLoad(pump);
  pump->AddComponent<NV::Third::Native::NativeMessageComponet>();
  pump_ = pump;
  NV::Third::Native::NativeMessageDistributer::sharedInstance().Start();
  NV::Third::Native::NativeCommunicater::regist_functions();
}

void HostTest::TearDown() {
  host_->Flush();
  host::NativeCommunicatorForAndroid::Install(nullptr);
  NV::Third::Native::detail::BridgeReset::ResetProcessState();
  host_.reset();
  EngineTest::TearDown();
}

void HostTest::Step(double seconds) {
  host_->Flush();
  EngineTest::Step(seconds);
}

void HostTest::StepFrames(int frames, double seconds_each) {
  // Calls this class's Step, which hides the base one, so the host is flushed before each frame
  // and not just once.
  for (int i = 0; i < frames; ++i) Step(seconds_each);
}

std::vector<AnalyticsEvent> HostTest::AnalyticsEvents() {
  std::vector<AnalyticsEvent> events;
  for (const host::CallRecord& call : host().CallsTo("log_action")) {
    // The parameter text is a JSON array: ["open", {"n": 1}] gives name "open" with those
    // attributes, and ["open"] gives {}. An empty array makes at(0) throw.
    const nlohmann::json params = nlohmann::json::parse(call.paramStr);
    events.push_back({params.at(0).get<std::string>(),
                      params.size() > 1 && params[1].is_object() ? params[1] : nlohmann::json::object()});
  }
  return events;
}

}  // namespace testing_support
