// Town scripts on the lobby's message bus: one bus for both sides, message types that mean the same on
// each, script handlers called from the lobby, and none of them left once the town's domain is cleared.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Msg.h"
#include "core/MsgType.h"
#include "platform/engine/game_object.h"
#include "tests/common/log_capture.h"
#include "tests/script/script_fixture.h"

namespace {

using NV::Game::Core::Msg;
using NV::Game::Core::MsgHandler;
using NV::Game::Core::MsgType;

// Sends messages across the bus in both directions and checks who hears them. Bus calls static
// methods of the town class Game.Msgs.Bus, which add handlers, trigger messages or return the text
// its handlers recorded; lobby handlers are lambdas that write to locals of the test.
// Msg::getInstance() is one shared bus, so handlers are cleaned up before the town loads and again
// after the script teardown. Cleanup spares names marked permanent.
class MsgScriptTest : public script_testing::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Msg::getInstance().Cleanup();
    LoadTown("msg");
  }
  void TearDown() override {
    ScriptTest::TearDown();
    Msg::getInstance().Cleanup();
  }
  std::string Bus(const std::string& method, std::vector<interp::Arg> args = {}) {
    return CallStatic("Game.Msgs.Bus", method, std::move(args));
  }
};

TEST_F(MsgScriptTest, ATownsGoHomeReachesTheLobbysTextHandler) {
  std::vector<std::string> heard;
  Msg::getInstance().AddMsgListener(MsgType::HOME,
                                    MsgHandler::Make([&](const std::string& s) { heard.push_back(s); }));
  Bus("GoHome");
  EXPECT_EQ(heard, std::vector<std::string>{"from the town"});
  // The static type decides the message type: an object is not a text. A trigger of another shape calls
  // nothing, and says which shape the handlers take.
  struct Case {
    const char* method;
    // "(Object" is left open, so the check accepts whatever follows that word in the logged shape,
    // while "()" is the complete shape of a trigger without arguments.
    const char* shape;
  } cases[] = {{"GoHomeAsObject", "(Object"}, {"GoHomeBare", "()"}};
  for (const Case& c : cases) {
    testing_support::LogCapture log;
    Bus(c.method);
    // The one entry is from the first GoHome; neither of these triggers may add to it.
    EXPECT_EQ(heard.size(), 1u) << c.method;
    EXPECT_TRUE(log.Contains(std::string("[Msg] \"gohome\" was triggered with ") + c.shape)) << c.method;
    EXPECT_TRUE(log.Contains("but its handlers take (Text): none of them was called")) << c.method;
  }
  // A shape the handlers take warns of nothing.
  testing_support::LogCapture quiet;
  Bus("GoHome");
  EXPECT_EQ(quiet.Count(engine::LogType::Warning), 0);
}

TEST_F(MsgScriptTest, AnEngineObjectReachesALobbyHandlerTakingThatObject) {
  auto* go = engine::GameObject::Create("sent");
  std::vector<engine::GameObject*> heard;
  Msg::getInstance().AddMsgListener("picked",
                                    MsgHandler::Make([&](engine::GameObject* g) { heard.push_back(g); }));
  Bus("SendObject", {Obj(go)});
  // A null reference still matches the handler, because the declared type picks the shape. The
  // handler is called with nullptr and has to cope with it.
  Bus("SendObject", {interp::Arg::Object(nullptr)});
  EXPECT_EQ(heard, (std::vector<engine::GameObject*>{go, nullptr}));

  std::string mixed;
  Msg::getInstance().AddMsgListener(
      "mixed", MsgHandler::Make([&](int a, double b, engine::GameObject* g, bool c) {
        mixed = std::to_string(a) + " " + std::to_string(b) + " " + g->name() + " " + (c ? "true" : "false");
      }));
  Bus("SendMixed", {Obj(go)});
  // std::to_string prints a double with six decimals, so 2.5 arrives as 2.500000.
  EXPECT_EQ(mixed, "3 2.500000 sent true");
}

TEST_F(MsgScriptTest, ScriptHandlersOfEveryShapeRunOnLobbyTriggers) {
  Bus("ListenToEveryShape");
  auto* go = engine::GameObject::Create("carried");
  Msg& bus = Msg::getInstance();
  // Plain function pointers allow no captures, so the object is passed in and each lambda fetches
  // the bus itself.
  struct Case {
    void (*trigger)(engine::GameObject*);
    const char* heard;
  };
  // The expected texts are in the script's own formatting, such as True and 1E+300. The long is 2
  // to the power 40, or 1099511627776, which does not fit in 32 bits, so a narrowed value would
  // show.
  const Case cases[] = {
      {[](engine::GameObject*) { Msg::getInstance().TriggerMsg("none"); }, "none"},
      {[](engine::GameObject*) { Msg::getInstance().TriggerMsg("bool", true); }, "bool True"},
      {[](engine::GameObject*) { Msg::getInstance().TriggerMsg("int", -7); }, "int -7"},
      {[](engine::GameObject*) { Msg::getInstance().TriggerMsg("long", std::int64_t{1} << 40); },
       "long 1099511627776"},
      {[](engine::GameObject*) { Msg::getInstance().TriggerMsg("float", 0.25f); }, "float 0.25"},
      {[](engine::GameObject*) { Msg::getInstance().TriggerMsg("double", 1e300); }, "double 1E+300"},
      {[](engine::GameObject*) { Msg::getInstance().TriggerMsg("text", std::string("hi")); }, "text hi"},
      {[](engine::GameObject* g) { Msg::getInstance().TriggerMsg("object", g); }, "object carried"},
      {[](engine::GameObject* g) { Msg::getInstance().TriggerMsg("two", "a", g); }, "two a,carried"},
      {[](engine::GameObject*) { Msg::getInstance().TriggerMsg("three", 1, "b", false); }, "three 1,b,False"},
      {[](engine::GameObject*) { Msg::getInstance().TriggerMsg("four", "w", "x", "y", "z"); }, "four wxyz"},
  };
  for (const Case& c : cases) {
    c.trigger(go);
    EXPECT_EQ(Bus("Take"), c.heard);
  }
  // Arguments of other types call nothing.
  bus.TriggerMsg("int", std::int64_t{7});
  // The pointer's static type counts here too: the same object sent as engine::Object* does not
  // reach the handler that takes a GameObject.
  bus.TriggerMsg("object", static_cast<engine::Object*>(go));
  bus.TriggerMsg("text", 3);
  EXPECT_EQ(Bus("Take"), "");
}

TEST_F(MsgScriptTest, ScriptsTalkToEachOtherThroughTheBus) {
  // The same eleven messages as in the test above, now triggered by the script too, so the values
  // never pass through a lobby handler.
  EXPECT_EQ(Bus("RoundTrip"),
            "none|bool True|int -7|long 1099511627776|float 0.25|double 1E+300|text hi|object carried|"
            "two a,carried|three 1,b,False|four wxyz");
}

TEST_F(MsgScriptTest, TheSameDelegateRemovedFindsItsEntry) {
  // "int 1" is heard twice and "int 2" once: one removal takes away a single entry of a delegate
  // that was added twice.
  EXPECT_EQ(Bus("AddTwiceRemoveOnce"), "int 1|int 1|int 2 present=False");
}

TEST_F(MsgScriptTest, AThrowingScriptHandlerDoesNotStopTheNext) {
  testing_support::LogCapture log;
  // The handler after the throwing one still hears the message, here from a script's trigger and
  // below from the lobby's. That makes the two exceptions counted further down.
  EXPECT_EQ(Bus("ThrowingHandler"), "int 5");
  Msg::getInstance().TriggerMsg("boom", 6);
  EXPECT_EQ(Bus("Take"), "int 6");
  // Each failure is logged as an exception, with the script's own frame in its stack.
  EXPECT_EQ(log.Count(engine::LogType::Exception), 2);
  EXPECT_TRUE(
      log.Contains("[Msg] a script's handler of a message failed: System.InvalidOperationException: boom"));
  for (const auto& line : log.lines())
    if (line.type == engine::LogType::Exception) {
      // The script's source file has to appear in the stack, so that a failure can be traced to
      // the handler that threw.
      EXPECT_NE(line.stack.find("Bus.cs:"), std::string::npos) << line.stack;
    }
}

TEST_F(MsgScriptTest, AHandlerOfOtherTypesFailsAndChangesNothing) {
  int lobby = 0;
  Msg::getInstance().AddMsgListener(MsgType::HOME, MsgHandler::Make([&] { ++lobby; }));
  // The lobby's handler has already fixed the shape of this name as taking no arguments, so adding
  // a script handler of another shape fails. The script returns the exception as text, and rfind
  // from position 0 checks how that text begins.
  const std::string failure = Bus("Mismatch", {Text(std::string(MsgType::HOME))});
  EXPECT_EQ(failure.rfind("ArgumentException: ", 0), 0u) << failure;
  Msg::getInstance().TriggerMsg(MsgType::HOME);
  EXPECT_EQ(lobby, 1);
  // Still one handler: the refused one was not added beside the lobby's.
  ASSERT_EQ(Msg::getInstance().TheRouter().at(std::string(MsgType::HOME)).size(), 1u);

  EXPECT_NE(Bus("Unsupported").find("cannot be a System.Char"), std::string::npos);
  // The refused handler must not leave its name on the bus either.
  EXPECT_EQ(Bus("Contains", {Text("char")}), "False");
}

TEST_F(MsgScriptTest, ClearDropsScriptHandlersEvenUnderAPermanentName) {
  const std::string name = "kept across towns";
  int lobby = 0;
  Bus("ListenPermanently", {Text(name)});
  Msg::getInstance().AddMsgListener(name, MsgHandler::Make([&] { ++lobby; }));
  Bus("ListenToEveryShape");
  // The lobby's Cleanup keeps the permanent name with its script handler while the town runs.
  Bus("Cleanup");
  EXPECT_EQ(Bus("Contains", {Text(name)}), "True");
  // Cleanup did remove the ordinary names, which shows that the name above survived because it is
  // permanent.
  EXPECT_EQ(Bus("Contains", {Text("int")}), "False");

  NV::Plugin::IL::ILGlobal::Clear();
  ASSERT_TRUE(Msg::getInstance().ContainsMsg(name));
  // The name held two handlers, one from each side. Clearing the domain takes only the script's,
  // so the name itself stays for the lobby.
  EXPECT_EQ(Msg::getInstance().TheRouter().at(name).size(), 1u);
  // Handlers are told apart by origin, so this walks every name left on the bus to show that none
  // still points into the cleared domain.
  for (const auto& [n, set] : Msg::getInstance().TheRouter())
    for (const MsgHandler& h : set.Handlers()) EXPECT_EQ(h.Origin(), NV::Game::Core::kLobbyOrigin) << n;
  Msg::getInstance().TriggerMsg(name);
  EXPECT_EQ(lobby, 1);
}

}  // namespace
