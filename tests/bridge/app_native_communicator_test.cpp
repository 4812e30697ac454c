// The host API core: reading synchronous replies, building parameter lists, the server reply envelope of
// "get_api" / "post_api", and routing host messages to handlers or notifications.
#include "bridge/AppNativeCommunicator.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/AppNativeCommunicatorReply.h"
#include "bridge/AppNativeSlots.h"
#include "platform/engine/object.h"
#include "tests/bridge/app_native_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using nlohmann::json;
using NV::Third::Native::AppNativeCommunicator;
using NV::Third::Native::AppNativeCommunicatorReply;
using NV::Third::Native::AppNativeSlots;
using NV::Third::Native::NoNativeReplyError;
using testing_support::LogCapture;

// Drives the communicator against a simulated host: a test fixes the host's answer to a message,
// makes the call, then checks the recorded call or what the callback did. Synchronous replies can
// be asserted at once, but block replies and host messages arrive when frames are stepped, so
// those tests step first. The reply readers are tested from tables without a host. The server
// request tests share one outcome, which the success and failure callbacks fill and whose run
// count shows whether a request was answered once, twice or not at all.
constexpr const char* kBad = "服务器数据有问题，不是json,无法解析";
constexpr const char* kDomain = "NativeCommunicatorErrorDomain";

// Two kinds of nothing are kept apart. nullopt means the text was no usable reply, while a JSON
// null means the reply was read but held no value. So a bare 3 gives nullopt, but {"other":1}
// gives null.
TEST(AppNativeReplyTest, TranslateNativeReturnValue) {
  struct Row {
    std::string reply;
    std::optional<json> value;  // nullopt: no reply
  };
  // The row with a NUL passes its length, 20, because the string would otherwise end at the NUL
  // and look like a good reply: 11 characters of JSON, the NUL, then 8 more. The row with 10000
  // brackets is well-formed JSON, so it is the depth limit that refuses it.
  const std::vector<Row> rows = {
      {"", std::nullopt},
      {"null", std::nullopt},
      {"\"text\"", std::nullopt},
      {"3", std::nullopt},
      {"true", std::nullopt},
      {"not json", std::nullopt},
      {"{\"value\":", std::nullopt},
      {R"({"value":"abc"})", json("abc")},
      {R"({"value":{"a":1}})", json{{"a", 1}}},
      {R"({"value":null})", json()},
      {R"({"other":1})", json()},  // absent "value"
      {"[1,2]", json()},           // an array reads as an object without members
      // Outside text is read whole and bounded: nothing after the value, no NUL, no deep nesting.
      {std::string("{\"value\":1}\0anything", 20), std::nullopt},
      {R"({"value":1} {"value":2})", std::nullopt},
      {"{\"value\":" + std::string(10000, '[') + std::string(10000, ']') + "}", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    EXPECT_EQ(AppNativeCommunicator::TranslateNativeReturnValue(row.reply), row.value);
  }
}

// Reading a value never fails: what does not fit the wanted type falls back to "", 0 or false.
// Fractions are cut toward zero, so -3.9 gives -3, and numbers out of range stop at the nearest
// limit.
TEST(AppNativeReplyTest, ValueReaders) {
  using R = AppNativeCommunicatorReply;
  struct Row {
    json value;
    std::string text;
    std::int32_t i32;
    std::int64_t i64;
    bool flag;
  };
  // 1e12 shows the limits: it is too large for 32 bits and reads as 2147483647, but survives whole
  // in 64 bits. Strings follow other rules than numbers: "42" reads as 42 yet is not true, while
  // the number 7 is true and "TRUE" is true in spite of its case.
  const std::vector<Row> rows = {
      {json(), "", 0, 0, false},
      {json("abc"), "abc", 0, 0, false},
      {json("42"), "42", 42, 42, false},
      {json("TRUE"), "TRUE", 0, 0, true},
      {json(7), "7", 7, 7, true},
      {json(0), "0", 0, 0, false},
      {json(-3.9), "-3.9", -3, -3, true},
      {json(1e12), "1000000000000.0", 2147483647, 1000000000000LL, true},
      {json(-1e30), "-1e+30", -2147483647 - 1, std::numeric_limits<std::int64_t>::min(), true},
      {json(9223372036854775807LL), "9223372036854775807", 2147483647, 9223372036854775807LL, true},
      {json(true), "true", 1, 1, true},
      {json::object(), "", 0, 0, false},
      {json::array(), "", 0, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value.dump());
    EXPECT_EQ(R::AsText(row.value), row.text);
    EXPECT_EQ(R::AsInt32(row.value), row.i32);
    EXPECT_EQ(R::AsInt64(row.value), row.i64);
    EXPECT_EQ(R::AsBool(row.value), row.flag);
  }
  // The checked readers raise on a missing reply and read a present one like the plain readers.
  EXPECT_THROW(R::Text(std::nullopt, "m"), NoNativeReplyError);
  EXPECT_THROW(R::Int32(std::nullopt, "m"), NoNativeReplyError);
  EXPECT_THROW(R::Int64(std::nullopt, "m"), NoNativeReplyError);
  EXPECT_THROW(R::Bool(std::nullopt, "m"), NoNativeReplyError);
  // A reply that is present goes through without raising, so the message argument has no effect
  // here.
  EXPECT_EQ(R::Int64(json(5), "m"), 5);
}

// Adds nothing to the fixture; it gives these tests their suite name and the server request tests
// a base.
class AppNativeCommunicatorTest : public testing_support::AppNativeTest {};

// The list is state held by the communicator: pushes add to it until MakeParams starts a new one.
// Before the first MakeParams the text is empty, which is not the same as the empty list "[]".
TEST_F(AppNativeCommunicatorTest, ParameterList) {
  auto& c = communicator();
  EXPECT_EQ(c.GetParamsStr(), "");  // never started
  c.MakeParams();
  EXPECT_EQ(c.GetParamsStr(), "[]");
  c.PushString("abc");
  c.PushNumber(3);
  c.PushBool(true);
  c.PushObject(json());  // null
  // A null string still takes a place in the list, as "", just as the null object above becomes
  // {}. Dropping either would shift the parameters after it.
  c.PushString(static_cast<const char*>(nullptr));
  c.PushObject(json::array({1}));
  // Both sides are parsed, so spacing in the generated text does not matter, but the order of the
  // elements does.
  EXPECT_EQ(json::parse(c.GetParamsStr()), json::parse(R"(["abc",3,true,{},"",[1]])"));
  // Starting again discards the six values pushed above; without this they would go out with the
  // next call.
  c.MakeParams();
  EXPECT_EQ(c.GetParamsStr(), "[]");
}

TEST_F(AppNativeCommunicatorTest, CallFormsSendWhatTheyAreGiven) {
  auto& c = communicator();
  Answer("probe", R"({"value":5})");
  c.MakeParams();
  c.PushString("x");
  // Sends the list built just above and unwraps the "value" member of the reply.
  EXPECT_EQ(c.QuickCallNative("probe"), json(5));
  // The same host answer comes back here as raw text, with its envelope still around it.
  EXPECT_EQ(c.NormalQuickCallNative("probe"), R"({"value":5})");

  // Without an owner the block is never registered: the call carries no id and nothing runs.
  int ran = 0;
  EXPECT_EQ(c.CallNative(
                "probe", "[1]", [&](const std::string&) { ++ran; }, nullptr),
            json(5));
  // With an owner it is, and runs in the pump.
  Answer("probe", R"({"value":6})", "reply");
  std::string got;
  EXPECT_EQ(c.CallNative(
                "probe", "[2]", [&](const std::string& r) { got = r; }, owner()),
            json(6));
  // The value was returned inside the call, but the block waits for the pump, so got is still
  // empty until these frames run.
  StepFrames(2);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(got, "reply");

  // The calls are in the order made: QuickCallNative, NormalQuickCallNative, the one without an
  // owner, the one with an owner. The empty block id on the third tells the host that nobody waits
  // for a block reply.
  const auto calls = host().CallsTo("probe");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].paramStr, "[\"x\"]");
  EXPECT_EQ(calls[2].paramStr, "[1]");
  EXPECT_EQ(calls[2].blockID, "");
  // rfind with position 0 can match at the start alone, so this tests the prefix and leaves the
  // rest of the id open.
  EXPECT_EQ(calls[3].blockID.rfind("block_", 0), 0u);
}

TEST_F(AppNativeCommunicatorTest, ErrorReportsAndLogLines) {
  communicator().PrintError("");
  communicator().PrintLog("");
  // Empty texts send nothing. This has to be checked before the real reports, because the host
  // keeps its calls for the whole test.
  EXPECT_TRUE(host().calls().empty());
  communicator().PrintError("bad head");
  communicator().PrintLog("note");
  communicator().AppReportLog("to the host log");
  ASSERT_EQ(host().CallCount("bugly_report_exception"), 1);
  // The error travels as a list of one string with its level put in front, while the log line
  // below goes out as it was given.
  EXPECT_EQ(host().CallsTo("bugly_report_exception")[0].paramStr, R"(["[ERROR]bad head"])");
  EXPECT_EQ(host().CallsTo("bugly_log")[0].paramStr, R"(["note"])");
  // This line is kept in the host's own list of reported lines, apart from the exception and log
  // messages above.
  EXPECT_EQ(host().reportedLogLines(), std::vector<std::string>{"to the host log"});
}

// --- Server requests.

struct Outcome {
  std::string kind;  // "success", "failure" or "" (nothing ran)
  json result;
  std::int32_t code = 0;
  std::string message;
  std::string domain;
  // Counts both callbacks together, so 1 means that one of them ran and the other did not.
  int runs = 0;
};

class ServerRequestTest : public AppNativeCommunicatorTest {
 protected:
  // The callback writes to the fixture's member because the reply comes in a later frame, after
  // the requesting call has returned.
  AppNativeCommunicator::ApiSuccess Success() {
    return [this](const json& r) {
      outcome.kind = "success";
      outcome.result = r;
      ++outcome.runs;
    };
  }
  // Leaves result untouched, which lets a test tell that no success data slipped through on a
  // failure.
  AppNativeCommunicator::ApiFailure Failure() {
    return [this](std::int32_t code, const std::string& message, const std::string& domain) {
      outcome.kind = "failure";
      outcome.code = code;
      outcome.message = message;
      outcome.domain = domain;
      ++outcome.runs;
    };
  }
  // Shared by both callbacks and not cleared between requests; a test that counts runs per request
  // must reset it.
  Outcome outcome;
};

// Success needs a zero outer code, or none, and inside "data" an integer code of 0, a string msg
// and an object result. If one of these is wrong, the failure callback runs instead.
TEST_F(ServerRequestTest, ReplyEnvelopeTable) {
  struct Row {
    std::string reply;
    std::string kind;
    std::int32_t code;
    std::string message;
    std::string domain;
  };
  // The outer code decides where the error is taken from. With outer 0 and inner 5, the caller
  // gets 5 and the inner msg; with outer 3, it gets 3 and the outer message. An empty or absent
  // message is replaced by the fixed text. A failure can carry code 0, as when result is an array,
  // so the callback that ran, not the code, tells success from failure.
  const std::vector<Row> rows = {
      {R"({"code":0,"data":{"code":0,"msg":"ok","result":{"a":1}}})", "success", 0, "", ""},
      {R"({"data":{"code":0,"msg":"ok","result":{}}})", "success", 0, "", ""},  // "code" absent reads 0
      {R"({"code":0,"data":{"code":5,"msg":"bad","result":{}}})", "failure", 5, "bad", kDomain},
      {R"({"code":0,"data":{"code":5,"msg":"bad"},"domain":"D"})", "failure", 5, "bad", "D"},
      {R"({"code":0,"data":{"code":0,"msg":"ok","result":[]}})", "failure", 0, "ok", kDomain},
      {R"({"code":0,"data":{"code":"0","msg":"ok","result":{}}})", "failure", 0, "ok", kDomain},
      {R"({"code":0,"data":{"code":0,"msg":7,"result":{}}})", "failure", 0, "7", kDomain},
      {R"({"code":3,"message":"","domain":"X"})", "failure", 3, kBad, "X"},
      {R"({"code":3,"message":"host down"})", "failure", 3, "host down", kDomain},
      {R"({"code":0})", "failure", 0, kBad, kDomain},
      {R"({"code":0,"data":[]})", "failure", 0, kBad, kDomain},
      {"[]", "failure", 0, kBad, kDomain},
      {"", "failure", -10, kBad, kDomain},
      // Replies that cannot carry an answer fail as an empty one does, so the caller always learns.
      {"null", "failure", -10, kBad, kDomain},
      {"\"text\"", "failure", -10, kBad, kDomain},
      {"42", "failure", -10, kBad, kDomain},
      {"true", "failure", -10, kBad, kDomain},
      {"<html>", "failure", -10, kBad, kDomain},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.reply);
    // Clears the previous row, so that the run count and the fields below belong to this row.
    outcome = {};
    // The synchronous text is empty and the row's reply goes in the block, which is where the
    // server's answer is read from.
    Answer("get_api", "", row.reply);
    Answer("post_api", "", row.reply);
    // Both messages share the reply handling: alternate between them.
    if (i % 2 == 0) {
      communicator().GetApi(owner(), "/a", json::object(), false, 0, Success(), Failure());
    } else {
      communicator().PostApi(owner(), "/a", json::object(), false, 0, Success(), Failure());
    }
    EXPECT_EQ(outcome.runs, 0);  // never inside the call
    StepFrames(2);
    EXPECT_EQ(outcome.runs, 1);
    EXPECT_EQ(outcome.kind, row.kind);
    // Success rows leave code, message and domain as fillers, so they are compared for failures
    // alone.
    if (row.kind == "success") {
      EXPECT_TRUE(outcome.result.is_object());
    } else {
      EXPECT_EQ(outcome.code, row.code);
      EXPECT_EQ(outcome.message, row.message);
      EXPECT_EQ(outcome.domain, row.domain);
    }
  }
  // The last row is a failure and the outcome was cleared before it, so a value here would have
  // been written by the failure path.
  EXPECT_EQ(outcome.result, json()) << "failure rows leave the result alone";
}

TEST_F(ServerRequestTest, ParametersAndBlock) {
  // Recording keeps the parameter text as the host received it, which the comparisons below need
  // in full.
  Record("post_api");
  Record("get_api");
  communicator().PostApi(owner(), "/client/game/v1/list", json{{"resource_version", "2.12.8"}}, true, 1,
                         Success(), Failure());
  // Even with no callbacks the request is sent and given a block id of its own.
  communicator().GetApi(owner(), "/x", json(), false, 0, nullptr, nullptr);  // null params: {}
  ASSERT_EQ(seen().size(), 2u);
  EXPECT_EQ(seen()[0].message, "post_api");
  // The list is the path, the parameter object, the flag and the number, in that order. The host
  // reads by position, so the order is part of the contract.
  EXPECT_EQ(json::parse(seen()[0].paramStr),
            json::parse(R"(["/client/game/v1/list",{"resource_version":"2.12.8"},true,1])"));
  EXPECT_EQ(seen()[0].blockID.rfind("block_", 0), 0u);
  EXPECT_EQ(json::parse(seen()[1].paramStr), json::parse(R"(["/x",{},false,0])"));
  EXPECT_NE(seen()[1].blockID, seen()[0].blockID);
}

// With no owner there is no reply to wait for: the failure callback runs inside the call, before
// any frame is stepped. Callers must be ready for this, since a request that is sent answers
// later.
TEST_F(ServerRequestTest, NoOwnerFailsAtOnceAndSendsNothing) {
  communicator().GetApi(nullptr, "/a", json::object(), false, 0, Success(), Failure());
  EXPECT_EQ(outcome.kind, "failure");
  EXPECT_EQ(outcome.code, -1);
  EXPECT_EQ(outcome.message, "get_api: go is null");
  EXPECT_EQ(outcome.domain, kDomain);

  // The pointer itself is not null after the destruction, so this covers an owner that has died
  // rather than one never given. Both are reported in the same words.
  engine::GameObject* gone = engine::GameObject::Create("Gone");
  engine::Object::DestroyImmediate(gone);
  communicator().PostApi(gone, "/a", json::object(), false, 0, Success(), Failure());
  EXPECT_EQ(outcome.message, "post_api: go is null");
  // The outcome was not reset between the two requests, so two runs mean one failure for each.
  EXPECT_EQ(outcome.runs, 2);
  EXPECT_TRUE(host().calls().empty());
  communicator().PostApi(nullptr, "/a", json::object(), false, 0, nullptr, nullptr);  // no callback: no crash
}

TEST_F(ServerRequestTest, OwnerDestroyedBeforeTheReplyRunsNothing) {
  // Holding the replies opens a gap between the request and its answer in which the owner can be
  // destroyed. It must be set before the call, or the answer could already be on its way.
  host().HoldBlockReplies(true);
  Answer("post_api", "", R"({"code":0,"data":{"code":0,"msg":"ok","result":{}}})");
  engine::GameObject* screen = engine::GameObject::Create("Screen");
  communicator().PostApi(screen, "/a", json::object(), false, 0, Success(), Failure());
  engine::Object::DestroyImmediate(screen);
  // The answer released here is a valid success, so zero runs can be put down to the missing
  // owner.
  host().ReleaseBlockReplies();
  StepFrames(2);
  EXPECT_EQ(outcome.runs, 0);
}

// An exception thrown by the success callback stops at the communicator. It does not turn the
// request into a failure, so a caller never sees both callbacks for one reply.
TEST_F(ServerRequestTest, AFailingCallbackIsReportedAndGoesNoFurther) {
  LogCapture log;
  Answer("get_api", "", R"({"code":0,"data":{"code":0,"msg":"ok","result":{}}})");
  int failures = 0;
  communicator().GetApi(
      owner(), "/a", json::object(), false, 0,
      [](const json&) { throw std::runtime_error("catalogue broke"); },
      [&](std::int32_t, const std::string&, const std::string&) { ++failures; });
  StepFrames(2);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(log.Count("catalogue broke"), 1);
  EXPECT_EQ(host().CallCount("bugly_report_exception"), 0);  // a device build only logs it

  // A desktop tool sends it to the crash reporter instead.
  AppNativeSlots::isNotComputer = [] { return false; };
  communicator().GetApi(
      owner(), "/a", json::object(), false, 0, [](const json&) { throw std::runtime_error("again"); },
      nullptr);
  StepFrames(2);
  // One report in total: the first exception added none, and the text checked next belongs to the
  // second.
  ASSERT_EQ(host().CallCount("bugly_report_exception"), 1);
  EXPECT_NE(host().CallsTo("bugly_report_exception")[0].paramStr.find("again"), std::string::npos);
}

// --- Host messages.

TEST_F(AppNativeCommunicatorTest, HostMessagesGoToTheirHandlerOrBecomeNotifications) {
  std::vector<std::string> handled;
  std::vector<std::string> posted;
  // Stands in for the notification center and keeps name and parameters as one text, so order and
  // content can be compared together.
  AppNativeSlots::postNotification = [&](const std::string& name, const json& params) {
    posted.push_back(name + " " + params.dump());
  };
  communicator().RegisterNativeMessageCallback("mine", [&](const std::string& name, const json& params) {
    handled.push_back(name + " " + params.dump());
    return 0;
  });
  // A registration under an empty name must not disturb the deliveries checked below.
  communicator().RegisterNativeMessageCallback("", [&](const std::string&, const json&) { return 0; });

  host().SendHostMessage("mine", R"({"a":1})");
  // Empty parameter text reaches the handler as an empty object, so handlers can look up members
  // without testing for null first.
  host().SendHostMessage("mine", "");
  host().SendHostMessage("noti_login_update", "");
  host().SendHostMessage("ScreenSizeChanged", R"({"w":1})");
  Step();
  // The two messages with a handler are missing from the posted list and the other two from the
  // handled list: a message goes one way or the other, not both.
  EXPECT_EQ(handled, (std::vector<std::string>{R"(mine {"a":1})", "mine {}"}));
  EXPECT_EQ(posted, (std::vector<std::string>{"noti_login_update {}", R"(ScreenSizeChanged {"w":1})"}));

  // Removing the handler turns the message into a notification.
  communicator().RegisterNativeMessageCallback("mine", nullptr);
  // A direct call, without a frame in between, returns false once the name has no handler.
  EXPECT_FALSE(communicator().ResponseMessage("mine", json::object()));
  host().SendHostMessage("mine", "");
  Step();
  EXPECT_EQ(posted.back(), "mine {}");
}

TEST_F(AppNativeCommunicatorTest, ParametersThatAreNotAnObjectAreLoggedAndReadAsEmpty) {
  LogCapture log;
  std::vector<std::string> posted;
  AppNativeSlots::postNotification = [&](const std::string& name, const json& params) {
    posted.push_back(name + " " + params.dump());
  };
  // The two bad texts differ: the first does not parse, while the second is valid JSON of the
  // wrong kind. The good one comes last to show that it still gets through in the same frame.
  host().SendHostMessage("a", "not json");
  host().SendHostMessage("b", "[1,2]");
  host().SendHostMessage("c", R"({"ok":true})");
  Step();
  // One bad message does not cost the frame its other deliveries.
  EXPECT_EQ(posted, (std::vector<std::string>{"a {}", "b {}", R"(c {"ok":true})"}));
  // One complaint each for a and b. The bad messages are still posted, with empty parameters,
  // rather than lost.
  EXPECT_EQ(log.Count("parameters are not a JSON object"), 2);
  EXPECT_EQ(log.Count("收到native消息: c {\"ok\":true}"), 1);
}

TEST_F(AppNativeCommunicatorTest, WithoutANotificationCenterAMessageIsDroppedWithAWarning) {
  LogCapture log;
  // No notification slot is filled in this test, so the message has nowhere to go; the warning
  // names it.
  host().SendHostMessage("noti_user_info_update", "");
  Step();
  EXPECT_EQ(log.Count("noti_user_info_update: no notification center"), 1);
}

TEST_F(AppNativeCommunicatorTest, AdvertMessagesReachTheAdvertSlot) {
  LogCapture log;
  std::vector<NV::Third::Native::AdvertHostMessage> got;
  // Keeps a copy of the message, since the reference is promised for the length of the call alone.
  AppNativeSlots::advertMessage = [&](const NV::Third::Native::AdvertHostMessage& m) { got.push_back(m); };
  int posted = 0;
  AppNativeSlots::postNotification = [&](const std::string&, const json&) { ++posted; };
  host().SendHostMessage("show_ad", R"({"ad_type":2,"code":106,"scene":"s"})");
  host().SendHostMessage("show_banner_ad", R"({"code":3,"action":1})");
  // Without parameters the message is still delivered, and the fields checked as got[2] hold their
  // defaults.
  host().SendHostMessage("show_ad", "");
  Step();
  ASSERT_EQ(got.size(), 3u);
  using Kind = NV::Third::Native::AdvertHostMessage::Kind;
  EXPECT_EQ(got[0].kind, Kind::ShowAd);
  EXPECT_EQ(got[0].ad_type, 2);
  EXPECT_EQ(got[0].code, 106);
  EXPECT_EQ(got[0].scene, "s");
  EXPECT_EQ(got[1].kind, Kind::ShowBannerAd);
  EXPECT_EQ(got[1].code, 3);
  EXPECT_EQ(got[1].action, 1);
  EXPECT_EQ(got[2].code, 0);  // missing members read as 0 and ""
  EXPECT_EQ(got[2].scene, "");
  // Advert messages have their own slot and do not turn into notifications as well.
  EXPECT_EQ(posted, 0);
  // The count of 3 covers two show_ad messages and one show_banner_ad.
  EXPECT_EQ(log.Count("show_ad callback: "), 3);

  // Before the advert manager fills its slot the messages are only logged.
  AppNativeSlots::advertMessage = nullptr;
  host().SendHostMessage("show_ad", R"({"code":100})");
  Step();
  // Both numbers stay as they were: with the slot empty, an advert message does not fall back to
  // being a notification.
  EXPECT_EQ(got.size(), 3u);
  EXPECT_EQ(posted, 0);
}

}  // namespace
