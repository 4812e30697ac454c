// The parental gate: the year check against the host's year, the pad's rules while an entry is checked,
// the queue of callers that ask while a gate is up, the result event and what is (not) sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parents/ParentsVerifyUI.h"
#include "parents/SharedParentsVerifyUI.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "tests/parents/parents_ui_fixture.h"

namespace {

using NV::GameLobby::ParentsVerifyUI;
using NV::GameLobby::SharedParentsVerifyUI;
using parents_ui_testing::kServerYear;

// Drives the parental gate through taps on its pad and judges it by what the callers' actions
// recorded. ShowFor opens a gate with two actions that append to `said`; Enter and Press type on
// it, and the frames run afterwards let a pass or a shake finish. The front is one shared
// instance, and a Show made while a gate is up joins that gate, so a test that needs a new gate
// first ends the one before. The year is checked against the simulated host's year, which keeps
// the results independent of the machine's date.
constexpr const char* kPad = "ParentsVerifyUI/SafeArea/Body/";

class ParentsVerifyTest : public parents_ui_testing::ParentsUITest {
 protected:
  SharedParentsVerifyUI& front() { return SharedParentsVerifyUI::Instance(); }
  // Looked up on each call, so a press goes to the gate that is up now and not to one a test has
  // already ended.
  engine::GameObject* canvas() { return front().canvas(); }

  // A gate for `who`, recording its outcome into `said`, slid in.
  void ShowFor(const std::string& who, const std::string& caller = {}) {
    // `who` is captured by value because the actions run long after this call has returned. The 1
    // is the entry code that comes back as verify_from in the events.
    front().Show([this, who] { said.push_back(who + " done"); },
                 [this, who] { said.push_back(who + " close"); }, 1, caller);
    // Time for the slide to end: the last test finds the body at rest after the same 0.3 s.
    Run(0.3);
  }
  // `key` is a path below the body, so "BtnBack" taps ParentsVerifyUI/SafeArea/Body/BtnBack.
  void Press(const std::string& key) { Tap(canvas(), std::string(kPad) + key); }
  // One tap per character. The fourth digit starts the check by itself; there is no confirming key
  // to press.
  void Enter(const std::string& digits) {
    for (char d : digits) Press("Numbers/" + std::string(1, d));
  }
  // The digits the slots show (empty slots left out).
  std::string Shown() {
    std::string shown;
    engine::Transform* field = canvas()->transform()->Find(std::string(kPad) + "BirthField");
    for (int i = 0; i < field->childCount(); ++i) {
      engine::Transform* content = field->GetChild(i)->Find("Content");
      // An empty slot is one whose content is inactive, so the text is read from active ones only.
      if (content->gameObject()->activeSelf())
        shown += content->gameObject()->GetComponent<engine::Text>()->text();
    }
    return shown;
  }
  // A running total, so tests compare it with a count taken earlier.
  int ClickSounds() {
    int n = 0;
    for (const std::string& s : SoundsStarted()) n += s == "town_home_click";
    return n;
  }

  std::vector<std::string> said;
};

// Both ends of the range belong to it: against 2024, the years 2006 and 1894 pass, while 2007 and
// 1893 fail.
TEST_F(ParentsVerifyTest, AnAdultsYearFromTheHostsYearPasses) {
  struct Case {
    int year;
    bool passes;
  } cases[] = {{kServerYear - 18, true},
               {kServerYear - 130, true},
               {kServerYear - 40, true},
               {kServerYear - 17, false},
               {kServerYear - 131, false},
               // Only the host's clock says it is 2024: by the machine's clock this parent is an adult.
               {kServerYear - 16, false}};
  for (const Case& c : cases) {
    said.clear();
    ShowFor("a");
    Enter(std::to_string(c.year));
    // Long enough for either outcome: the delay before a pass is reported, or the shake that
    // empties the slots.
    Run(0.6);
    if (c.passes) {
      EXPECT_EQ(said, std::vector<std::string>{"a done"}) << c.year;
      EXPECT_FALSE(front().IsShowing()) << c.year;
    } else {
      EXPECT_TRUE(said.empty()) << c.year;
      ASSERT_TRUE(front().IsShowing()) << c.year;
      EXPECT_EQ(Shown(), "") << "a failed entry starts again empty: " << c.year;
      // A failed entry leaves the gate up. Without this the next ShowFor would join it instead of
      // opening a new one.
      front().Hide();
      Step();
    }
  }
}

// 1980 would pass against 2024, so a failure here comes from the host's reply alone. The last
// reply is all digits but too large for a 32-bit integer.
TEST_F(ParentsVerifyTest, AHostYearThatDoesNotReadAsAYearFails) {
  for (const char* reply : {"", "20x4", " 2024", "2024.0", "99999999999"}) {
    host().SetResponder("date_string_with_system_timezone",
                        [reply](host::SimulatedHost&, const host::HostCall&) {
                          // dump() adds the JSON quotes, so the host answers with a string value
                          // even for the empty reply.
                          return host::Reply{.sync = host::ValueReply(nlohmann::json(reply).dump())};
                        });
    said.clear();
    ShowFor("a");
    Enter("1980");
    Run(0.6);
    EXPECT_TRUE(said.empty()) << "'" << reply << "'";
    EXPECT_TRUE(front().IsShowing());
    front().Hide();
    Step();
  }
}

TEST_F(ParentsVerifyTest, ThePadIsDeadWhileAnEntryIsCheckedAndLiveAgainAfterTheShake) {
  ShowFor("a");
  Enter("2020");
  // 2020 is only four years before the host's year, so this entry fails and the shake is under
  // way.
  ASSERT_TRUE(front().ui()->checking());
  const int clicks = ClickSounds();
  Press("Numbers/5");
  Press("BtnBack");
  EXPECT_EQ(ClickSounds(), clicks + 1) << "a digit still clicks, the refused deletion does not";
  EXPECT_EQ(Shown(), "2020") << "nothing changed during the shake";
  Run(0.4);
  EXPECT_EQ(Shown(), "");
  // After two failures a right year still passes.
  Enter("2021");
  Run(0.4);
  Enter("1985");
  Run(0.4);
  EXPECT_EQ(said, std::vector<std::string>{"a done"});
}

TEST_F(ParentsVerifyTest, DeletionTakesTheLastDigitAndNothingWhenEmpty) {
  ShowFor("a");
  const int before = ClickSounds();
  Press("BtnBack");
  EXPECT_EQ(ClickSounds(), before) << "nothing to delete: no sound";
  Enter("19");
  Press("BtnBack");
  EXPECT_EQ(Shown(), "1");
  // The next digit goes into slot 1, so typing "985" after the deletion completes 1985.
  EXPECT_EQ(front().ui()->curIndex(), 1);
  Enter("985");
  Run(0.4);
  EXPECT_EQ(said, std::vector<std::string>{"a done"});
}

// A right year does not finish the gate at once. Until the short delay is over a closing still
// wins: the close action runs and the result event reports false.
TEST_F(ParentsVerifyTest, DigitsAfterAPassChangeNothingAndClosingThenCountsAsClosed) {
  ShowFor("a");
  Enter("1985");
  Press("Numbers/1");  // within the 0.2 s
  EXPECT_EQ(Shown(), "1985");
  front().ui()->Dismiss();  // closed before the pass finished the gate
  Run(0.5);
  EXPECT_EQ(said, std::vector<std::string>{"a close"});
  const auto results = EventsNamed("town_result_parent_verify");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].attributes, (nlohmann::json{{"verify_from", 1}, {"verify_success", false}}));
}

TEST_F(ParentsVerifyTest, CallersThatAskWhileAGateIsUpRunInOrderOnceEach) {
  int willShow = 0, didClose = 0;
  // Only the address of `owner` matters: it is the key under which RemoveCallbacks finds what was
  // added.
  int owner = 0;
  front().AddWillShowCallback(&owner, [&] { ++willShow; });
  front().AddDidCloseCallback(&owner, [&] { ++didClose; });

  ShowFor("a", "lobby");
  front().Show([this] { said.push_back("b done"); }, [this] { said.push_back("b close"); }, 2, "other");
  // "lobby" already has a place in the queue, so this request is dropped and "a again" is missing
  // from the outcome below.
  front().Show([this] { said.push_back("a again"); }, nullptr, 1, "lobby");  // a second tap, same caller
  front().Show([this] { said.push_back("anonymous"); }, nullptr, 3);
  EXPECT_EQ(willShow, 1) << "one gate";
  Enter("1985");
  Run(0.5);
  EXPECT_EQ(said, (std::vector<std::string>{"a done", "b done", "anonymous"}));
  // Three callers were served, but the gate closed once.
  EXPECT_EQ(didClose, 1);

  // Closed: the close actions instead, and the queues were emptied by the pass.
  said.clear();
  ShowFor("a", "lobby");
  front().Show([this] { said.push_back("b done"); }, [this] { said.push_back("b close"); }, 2, "other");
  Press("BtnClose");
  Step();
  EXPECT_EQ(said, (std::vector<std::string>{"a close", "b close"}));
  EXPECT_EQ(willShow, 2);
  EXPECT_EQ(didClose, 2);

  front().RemoveCallbacks(&owner);
  // A third gate opens, yet the count stays at 2 because the owner's callbacks are gone.
  ShowFor("c");
  EXPECT_EQ(willShow, 2);
}

TEST_F(ParentsVerifyTest, ACanvasDestroyedAnotherWayCountsAsClosedAndLeavesNoQueueBehind) {
  int didClose = 0;
  int owner = 0;
  front().AddDidCloseCallback(&owner, [&] { ++didClose; });
  ShowFor("a");
  // Both requests leave the caller name empty and both are kept: an empty name does not make two
  // requests duplicates.
  front().Show([this] { said.push_back("b done"); }, [this] { said.push_back("b close"); }, 2);
  // Goes past the front's own Hide and the panel's Dismiss; the front has to notice the loss
  // itself.
  engine::Object::Destroy(canvas());
  Step();
  EXPECT_EQ(said, (std::vector<std::string>{"a close", "b close"}));
  EXPECT_EQ(didClose, 1) << "the lobby hears that the gate is gone";

  said.clear();
  ShowFor("c");
  EXPECT_TRUE(front().IsShowing()) << "a new request brings a new gate, not a place in a dead queue";
  Enter("1985");
  Run(0.5);
  EXPECT_EQ(said, std::vector<std::string>{"c done"});
}

TEST_F(ParentsVerifyTest, TheEventsCarryTheEntryCodeAndNeverTheYear) {
  ShowFor("a");
  Enter("1977");
  Run(0.5);
  EXPECT_EQ(EventsNamed("town_show_parent_verify").size(), 1u);
  ASSERT_EQ(EventsNamed("town_show_parent_verify")[0].attributes, (nlohmann::json{{"verify_from", 1}}));
  const auto results = EventsNamed("town_result_parent_verify");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].attributes, (nlohmann::json{{"verify_from", 1}, {"verify_success", true}}));
  // Looks through the parameters of each recorded host call, not just the analytics events.
  for (const host::CallRecord& call : host().calls())
    EXPECT_EQ(call.paramStr.find("1977"), std::string::npos) << call.message << " " << call.paramStr;
  EXPECT_EQ(log->Count("1977"), 0);
}

TEST_F(ParentsVerifyTest, WithoutEventNamesNothingIsSent) {
  // An empty name switches its event off; the gate itself works as before.
  front().LogNameShow.clear();
  front().LogNameResult.clear();
  ShowFor("a");
  Enter("1985");
  Run(0.5);
  EXPECT_EQ(said, std::vector<std::string>{"a done"});
  EXPECT_TRUE(AnalyticsEvents().empty());
}

TEST_F(ParentsVerifyTest, TheGateSlidesUpFromBelowTheScreen) {
  // Null actions are accepted. The single frame that follows catches the body near the start of
  // its slide.
  front().Show(nullptr, nullptr, 1);
  Step();
  ASSERT_NE(canvas(), nullptr);
  EXPECT_EQ(canvas()->name(), "ParentsVerifyUICanvas");
  auto* body =
      dynamic_cast<engine::RectTransform*>(canvas()->transform()->Find("ParentsVerifyUI/SafeArea/Body"));
  ASSERT_NE(body, nullptr);
  EXPECT_LT(body->anchoredPosition().y, -1000.0f);
  Run(0.3);
  EXPECT_FLOAT_EQ(body->anchoredPosition().y, 0.0f);
}

}  // namespace
