// The host's side of server requests alone: parameters it cannot use are answered with the bad-request
// envelope, without a bridge to read it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/host/server_errors.h"
#include "platform/host/simulated_host.h"

namespace {

using nlohmann::json;

// Four unusable parameter texts go out as post_api calls with one shared block id, and each must
// come back as its own block reply holding a JSON envelope with the bad-request code and domain.
TEST(ServerRequestsAlone, BadParametersAnswerTheBadRequestEnvelope) {
  host::SimulatedHost host({.delivery = host::DeliveryThread::kCaller});
  struct Listener final : host::NativeCommunicatorForAndroidListener {
    std::mutex mutex;
    std::vector<std::string> replies;
    void recive_native_call_application(const std::string&, const std::string&) override {}
    void recive_native_call_application_block(const std::string&, const std::string& reply) override {
      std::lock_guard lock(mutex);
      replies.push_back(reply);
    }
    void recive_report_download_task_report(const std::string&, std::int32_t, std::int32_t, std::int32_t,
                                            std::int32_t, const std::string&) override {}
    std::string recive_native_request_runing_state() override { return ""; }
  };
  auto listener = std::make_shared<Listener>();
  host.register_listener(listener);
  // In turn: an empty array, a number in first place, an empty string in first place, and text
  // that is not JSON at all.
  for (const char* params : {"[]", "[5]", R"([""])", "not json"})
    host.on_message("post_api", params, "block_2");
  // The replies are read below without the mutex, so queued host work has to be finished first.
  host.Flush();
  // Stops the test here if an input got no reply or more than one.
  ASSERT_EQ(listener->replies.size(), 4u);
  for (const std::string& reply : listener->replies) {
    const json envelope = json::parse(reply);
    EXPECT_EQ(envelope.at("code"), host::kServerErrorBadRequest);
    EXPECT_EQ(envelope.at("domain"), host::kServerErrorDomain);
  }
}

}  // namespace
