// The A/B configuration as the host delivers it: one request and one subscription, deliveries that
// replace the whole configuration or leave it alone, and the per-code lookups.
#include "lobby/ABTestManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lobby/NotificationCenter.h"
#include "tests/common/lobby/ab_test_fixture.h"
#include "tests/common/lobby/lobby_bridge_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using nlohmann::json;
using NV::GameLobby::ABTestManager;
using NV::GameLobby::NotificationCenter;
using testing_support::AbConfigText;

// Deliver posts under this name and the Init case counts its subscribers, so it has to match the
// name the manager subscribes to, or the deliveries would reach nobody.
constexpr const char* kChanged = "noti_ab_config_did_change";

class ABTestManagerTest : public testing_support::LobbyBridgeTest {
 protected:
  void SetUp() override {
    LobbyBridgeTest::SetUp();
    // The manager keeps its configuration in static members, so without this a case would start
    // with what an earlier one left behind.
    ABTestManager::Reset();
  }
  void TearDown() override {
    ABTestManager::Reset();
    LobbyBridgeTest::TearDown();
  }

  // The host posts a change with `params` as its parameter text.
  void Deliver(const std::string& params) {
    // Sending only queues the message. The step that follows pumps it through, so a caller can
    // look at the manager as soon as Deliver returns.
    host().SendHostMessage(kChanged, params);
    Step();
  }
};

TEST_F(ABTestManagerTest, InitAsksOnceAndTheHostsDeliveryArrivesAsTheNotification) {
  const json entries =
      json::parse(R"([{"code":"nuko_to_vims_new_resource1","resource":"b","policy_id":"1"}])");
  // Set before Init because Init sends the request itself; otherwise the host's default answer, an
  // empty configuration, would arrive instead.
  testing_support::AnswerAbConfig(host(), entries);
  EXPECT_EQ(ABTestManager::GetPolicy(ABTestManager::kTownPromotionArt), std::nullopt);

  ABTestManager::Init();
  EXPECT_EQ(ABTestManager::target, "ABTestManager");
  // Nothing until the pump delivers the host's message.
  EXPECT_FALSE(ABTestManager::abConfig.has_value());
  Step();
  EXPECT_EQ(ABTestManager::GetPolicy(ABTestManager::kTownPromotionArt), "1");
  EXPECT_EQ(ABTestManager::GetResource(ABTestManager::kTownPromotionArt), "b");

  // A second Init must neither ask the host again nor subscribe again: after two calls both counts
  // below are still 1. A second subscription would handle each delivery twice.
  ABTestManager::Init();
  const std::vector<host::CallRecord> asked = host().CallsTo("get_ab_config_with_block");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].paramStr, "[]");
  EXPECT_EQ(NotificationCenter::Count(kChanged), 1u);
}

TEST_F(ABTestManagerTest, OnlyAnArrayReplacesTheConfiguration) {
  ABTestManager::Init();
  Step();  // the default host answers with an empty configuration
  // An empty array is a delivered configuration without experiments, unlike the missing value
  // before the first delivery.
  ASSERT_EQ(ABTestManager::abConfig, json::array());

  const json first = json::parse(R"([{"code":"a","resource":"r1","policy_id":"1"}])");
  // A configuration with one entry is put in place first, so that a bad delivery which cleared or
  // replaced it would show in the comparison.
  Deliver(AbConfigText(first));
  ASSERT_EQ(ABTestManager::abConfig, first);

  // The logged flag separates two ways to be ignored: a text that is missing or cannot be parsed
  // is logged, while one that parses to something other than an array, such as 5 or null, is
  // dropped silently.
  struct Row {
    const char* what;
    std::string params;
    bool logged;
  };
  for (const Row& row : std::vector<Row>{
           {"text that is not JSON", R"({"ab_json_string":"[{\"code\":"})", true},
           {"an empty text", R"({"ab_json_string":""})", true},
           {"an object", R"({"ab_json_string":"{\"code\":\"a\"}"})", false},
           {"a JSON null", R"({"ab_json_string":"null"})", false},
           {"a number", R"({"ab_json_string":"5"})", false},
           {"the array itself, not its text", R"({"ab_json_string":[]})", true},
           {"no member", "{}", true},
           {"no parameters", "", true},
           {"parameters that are not an object", "[1,2]", true},
       }) {
    SCOPED_TRACE(row.what);
    // A new capture for each row keeps the lines of earlier rows out of its count.
    testing_support::LogCapture log;
    Deliver(row.params);
    EXPECT_EQ(ABTestManager::abConfig, first);
    EXPECT_EQ(log.Count("ABTestManager:") > 0, row.logged);
  }

  // Each delivery replaces the whole array: an empty one leaves no experiment.
  Deliver(AbConfigText(json::array()));
  EXPECT_EQ(ABTestManager::GetPolicy("a"), std::nullopt);
}

TEST_F(ABTestManagerTest, LookupsTakeTheFirstMatchingEntryAndOnlyTexts) {
  ABTestManager::Init();
  Deliver(AbConfigText(json::parse(R"([
      "not an entry",
      {"code": 7, "resource": "numeric code", "policy_id": "1"},
      {"resource": "no code", "policy_id": "1"},
      {"code": "dup", "resource": "first", "policy_id": "1"},
      {"code": "dup", "resource": "second", "policy_id": "0"},
      {"code": "numbers", "resource": 2, "policy_id": 1},
      {"code": "partial"}
  ])")));
  // An entry can be found and still give no resource or policy: "numbers" matches by code, but its
  // values 2 and 1 are not texts, so both lookups come back empty.
  struct Row {
    std::string code;
    bool found;
    std::optional<std::string> resource, policy;
  };
  for (const Row& row : std::vector<Row>{
           {"dup", true, "first", "1"},
           {"numbers", true, std::nullopt, std::nullopt},  // a number is not a policy
           {"partial", true, std::nullopt, std::nullopt},
           {"7", false, std::nullopt, std::nullopt},
           {"", false, std::nullopt, std::nullopt},
           {"absent", false, std::nullopt, std::nullopt},
       }) {
    SCOPED_TRACE(row.code);
    // For a code without a match the result is not an object. The numeric code 7 does not match
    // the text "7", and the entry without a code does not match "".
    EXPECT_EQ(ABTestManager::GetAbConfig(row.code).is_object(), row.found);
    EXPECT_EQ(ABTestManager::GetResource(row.code), row.resource);
    EXPECT_EQ(ABTestManager::GetPolicy(row.code), row.policy);
  }
  EXPECT_EQ(ABTestManager::GetAbConfig("dup")["resource"], "first");
  EXPECT_FALSE(ABTestManager::ShouldHiddenAdvertisement());
}

TEST_F(ABTestManagerTest, SetAbConfigSendsNoText) {
  ABTestManager::SetAbConfig(R"([{"code":"a"}])");
  ASSERT_EQ(host().CallsTo("set_ab_config").size(), 1u);
  // The call goes out with an empty parameter list; the text passed in does not reach the host.
  EXPECT_EQ(host().CallsTo("set_ab_config")[0].paramStr, "[]");
}

}  // namespace
