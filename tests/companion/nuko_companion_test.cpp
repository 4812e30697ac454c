// The companion character and its sequences against a recording delegate, on the manual clock.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/skeleton/skeleton.h"
#include "tests/common/log_capture.h"
#include "tests/companion/nuko_fixture.h"

namespace companion_test {
namespace {

using Flag = NukoCompanion::FlagWaitClickVideoButton;

// Takes the names by value, so the recorded list stays whole, and keeps the order of what is left.
// Tests use it to drop idle clips before they compare exact sequences.
std::vector<std::string> Without(std::vector<std::string> names, const std::vector<std::string>& drop) {
  std::erase_if(names,
                [&](const std::string& n) { return std::find(drop.begin(), drop.end(), n) != drop.end(); });
  return names;
}

// --- Greetings and the stay outside.

TEST_F(NukoTest, TheLaunchGreetingFollowsTheCountAndEndsBackInTheBox) {
  struct Case {
    int count;
    const char* greeting;
  };
  // The greeting number is the count plus one, capped at four: 2 gives wellcome_03, while 3 and 7
  // both give wellcome_04.
  for (const Case& c :
       {Case{0, "wellcome_01"}, Case{2, "wellcome_03"}, Case{3, "wellcome_04"}, Case{7, "wellcome_04"}}) {
    SCOPED_TRACE(c.count);
    // The exact lists below hold only when each case starts with nothing recorded, so this comes
    // before the count is set.
    Again();
    nuko->appLaunchCount = c.count;
    nuko->ToState(State::AppLaunch);
    EXPECT_TRUE(graphic->gameObject()->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::InHome; }));
    const std::vector<std::string> shown = Without(played, {"nuko_idle01", "nuko_idle02", "house_idle01"});
    EXPECT_EQ(shown, (std::vector<std::string>{"box_show", "nuko_goout", c.greeting, "nuko_hide"}));
    // Waiting is the stay outside and GoHome the way back; InHome comes last because RunUntil
    // stops there.
    EXPECT_EQ(states, (std::vector<State>{State::AppLaunch, State::Waiting, State::GoHome, State::InHome}));
    // The greeting is the one spoken line.
    EXPECT_EQ(delegate.Count("say"), 1);
    EXPECT_EQ(delegate.Count("said"), 1);
  }
}

TEST_F(NukoTest, ATapOnTheCompanionOutsideIsReportedOnlyWhileItWaits) {
  nuko->ToState(State::AppLaunch);
  // Invokes the button's handler directly, with no pointer or raycast involved, so the companion's
  // own state decides whether the tap is reported.
  nuko->btnNuko->onClick().Invoke();
  EXPECT_EQ(delegate.Count("nuko"), 0) << "not while greeting";
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::Waiting; }));
  nuko->btnBox->onClick().Invoke();
  nuko->btnNuko->onClick().Invoke();
  EXPECT_EQ(delegate.Count("nuko"), 1);
  EXPECT_EQ(delegate.Count("box"), 0) << "the box answers only at home";

  // A face change starts the 3 s outside again.
  Run(2.0);
  nuko->ToState(State::ChangeFace);
  // This is 3 s after the face change and 5 s into the stay. Without a restart the 3 s would have
  // been up 1 s after the change, and the companion would have left.
  Run(0.5 + 2.5);
  EXPECT_EQ(nuko->state(), State::Waiting);
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::InHome; }, 2.0));
  nuko->btnBox->onClick().Invoke();
  EXPECT_EQ(delegate.Count("box"), 1);
}

TEST_F(NukoTest, WithTheTimeFactorAtZeroTheCompanionStaysOutside) {
  nuko->ToState(State::AppLaunch);
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::Waiting; }));
  Model().set_TimeScale(0);
  // Far longer than the 3 s stay, so only the stopped companion time can keep it outside. Once the
  // factor is 1 again, 4 s are enough for the rest of the stay and the way into the box.
  Run(20);
  EXPECT_EQ(nuko->state(), State::Waiting);
  Model().set_TimeScale(1);
  EXPECT_TRUE(RunUntil([&] { return nuko->state() == State::InHome; }, 4.0));
}

TEST_F(NukoTest, WelcomeBackWithOnlyTheSharedClipSpeaksOnce) {
  auto shared = engine::Resources::Load<engine::AudioClip>("Audios/Companion/gameback_101");
  // The clip comes from the packaged resources; the test stops here when it can't be loaded.
  ASSERT_TRUE(shared);
  nuko->commonSayAudioClips = {shared};
  nuko->ToState(State::FromGameBack);
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::Waiting; }));
  const std::vector<std::string> shown = Without(played, {"nuko_idle02"});
  // Only the first five clips are compared, as the idle clips go on for as long as the companion
  // waits. nuko_idle01 stays in the list because its two plays after gameback_00 are part of what
  // is checked.
  EXPECT_EQ(
      std::vector<std::string>(shown.begin(), shown.begin() + 5),
      (std::vector<std::string>{"box_show", "nuko_goout", "gameback_00", "nuko_idle01", "nuko_idle01"}));
  EXPECT_EQ(delegate.Count("say"), 1);
  EXPECT_EQ(delegate.Count("said"), 1);
}

// --- Refused requests.

TEST_F(NukoTest, StatesWithoutASequenceAndRefusedEntriesLeaveTheRunningOneAlone) {
  nuko->ToState(State::AppLaunch);
  Run(0.2);
  // The numbers are cast straight to State, including -1 and 99, and the state is checked after
  // each one so that a failure names its value.
  for (int value : {0, 9, 10, 12, 13, -1, 99}) {
    nuko->ToState(static_cast<State>(value));
    EXPECT_EQ(nuko->state(), State::AppLaunch) << value;
  }
  // Entries the current state does not allow: a skill from outside the box, a second greeting.
  nuko->ToState(State::ShowSkill);
  nuko->ToState(State::FromGameBack);
  nuko->ToState(State::RecommendAll);
  EXPECT_EQ(nuko->state(), State::AppLaunch);
  // The greeting goes on to its end.
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::InHome; }));
  EXPECT_TRUE(Played("wellcome_01"));
}

TEST_F(NukoTest, TheTestEntryTakesWholeNumbersOnly) {
  Home();
  // Made after Home(), so it holds only what the test entry logs.
  testing_support::LogCapture log;
  // A parser that stops at the first odd character or skips spaces would read 6 from "6x", " 6"
  // and "6.0" and start the skill. The last text is a whole number, but too large for 32 bits.
  for (const char* text : {"", "abc", "6x", " 6", "6.0", "99999999999"}) {
    nuko->testText = text;
    nuko->OnClickTestBtn();
    EXPECT_EQ(nuko->state(), State::InHome) << text;
  }
  nuko->testText = "6";
  nuko->OnClickTestBtn();
  EXPECT_EQ(nuko->state(), State::ShowSkill);
  EXPECT_TRUE(log.Contains("点击了按钮: 6"));
}

TEST_F(NukoTest, FirstLaunchWithoutATownToFlyToSkipsTheFlight) {
  struct NoTown : RecordingDelegate {
    std::any NukoCompanionWillFly(NukoCompanion&) override {
      // Records the question but answers with an empty value, which means there is nowhere to fly.
      // So "fly" is counted once and "start-fly" never, and the sequence goes on to the market
      // tip.
      lines.push_back("fly");
      return {};
    }
  } none;
  nuko->Delegate = &none;
  nuko->testText = "1";
  nuko->OnClickTestBtn();
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::Waiting; }));
  EXPECT_EQ(none.Count("fly"), 1);
  EXPECT_EQ(none.Count("start-fly"), 0);
  EXPECT_FALSE(nuko->Flying());
  EXPECT_TRUE(Played("fist_tip_market"));
}

// --- Interrupt.

TEST_F(NukoTest, InterruptDuringAGreetingEndsTheLineAndTakesTheCompanionHome) {
  nuko->appLaunchCount = 1;
  nuko->ToState(State::AppLaunch);
  // Waits until the line has begun, because "said" can only be expected for a line that was
  // started.
  ASSERT_TRUE(RunUntil([&] { return delegate.Count("say") == 1; }));
  ASSERT_TRUE(nuko->audioSource->isPlaying());
  // Cleared so that the list below holds only what Interrupt itself reports. The comparison also
  // fixes the order: the line ends first, and the wait for the video button is called off last.
  delegate.lines.clear();
  nuko->Interrupt(true);
  EXPECT_EQ(delegate.lines, (std::vector<std::string>{"said", "scroll", "release", "wait-video 0"}));
  // Checked without a frame in between: the state changes inside the call.
  EXPECT_EQ(nuko->state(), State::GoHome);
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::InHome; }));
  EXPECT_EQ(delegate.Count("said"), 1) << "the broken-off line ends once";
  EXPECT_FALSE(Played("wellcome_03"));
}

TEST_F(NukoTest, InterruptDoesNothingAtHomeOrInFlight) {
  Home();
  delegate.lines.clear();
  nuko->Interrupt(true);
  EXPECT_TRUE(delegate.lines.empty());
  EXPECT_EQ(nuko->state(), State::InHome);

  Again();
  // A 5 s flight is still under way when Interrupt is called.
  delegate.flyDuration = 5;
  nuko->testText = "1";  // the first-launch greeting flies
  nuko->OnClickTestBtn();
  ASSERT_TRUE(RunUntil([&] { return nuko->Flying(); }));
  delegate.lines.clear();
  nuko->Interrupt(true);
  EXPECT_TRUE(delegate.lines.empty());
  EXPECT_TRUE(nuko->Flying());
  EXPECT_EQ(nuko->state(), State::FirstLaunch);
}

// --- Flights.

TEST_F(NukoTest, AFlightPlaysTheLeadInsAndStopsOfItsCase) {
  struct Case {
    bool far, left;
    std::vector<std::string> leadIns;  // before the move starts
    const char* loop;
    std::vector<std::string> stops;
  };
  // Far adds a nuko_idle2fly lead-in and a nuko_stop clip; left adds nuko_fly01_zuo_t before and
  // nuko_fly01_you_t after. Far and left together therefore have two of each. The loop's ending
  // swaps between near and far: a near flight to the right loops nuko_fly01_zuo, a far one
  // nuko_fly02_you.
  const std::vector<Case> cases = {
      {false, false, {}, "nuko_fly01_zuo", {}},
      {false, true, {"nuko_fly01_zuo_t"}, "nuko_fly01_you", {"nuko_fly01_you_t"}},
      {true, false, {"nuko_idle2fly_you"}, "nuko_fly02_you", {"nuko_stop_you"}},
      {true,
       true,
       {"nuko_fly01_zuo_t", "nuko_idle2fly_zuo"},
       "nuko_fly02_zuo",
       {"nuko_stop_zuo", "nuko_fly01_you_t"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.far ? "far " : "near ") + (c.left ? "left" : "right"));
    Again();
    delegate.far = c.far;
    delegate.left = c.left;
    delegate.flyDuration = 1.0f;
    nuko->testText = "1";
    nuko->OnClickTestBtn();
    // The start has to be seen first: before take-off Flying() is false too, and the next wait
    // would end at once.
    ASSERT_TRUE(RunUntil([&] { return nuko->Flying(); }));
    ASSERT_TRUE(RunUntil([&] { return !nuko->Flying(); }));
    // What played between the greeting and the tip after the flight.
    const auto from = std::find(played.begin(), played.end(), "wellcome_01");
    const auto to = std::find(played.begin(), played.end(), "fist_tip_market");
    ASSERT_NE(from, played.end());
    std::vector<std::string> flight(from + 1, to);
    // Lead-ins, then the loop, then the stops; the loop repeats while the list moves.
    std::vector<std::string> expected = c.leadIns;
    const auto loopAt = std::find(flight.begin(), flight.end(), c.loop);
    ASSERT_NE(loopAt, flight.end());
    EXPECT_EQ(std::vector<std::string>(flight.begin(), loopAt), expected);
    std::vector<std::string> tail(loopAt, flight.end());
    // Removes all repeats of the loop, however many the flight needed, and leaves the stops in
    // their order.
    std::erase(tail, std::string(c.loop));
    EXPECT_EQ(tail, c.stops);
    EXPECT_EQ(delegate.Count("start-fly"), 1);
  }
}

TEST_F(NukoTest, AFlightLastsItsDurationPlusItsLeadInsOfCompanionTime) {
  // Far and left is the case with both lead-ins, so the flight takes the longest way through its
  // sequence.
  delegate.far = true;
  delegate.left = true;
  delegate.flyDuration = 2.0f;
  nuko->testText = "1";
  nuko->OnClickTestBtn();
  ASSERT_TRUE(RunUntil([&] { return nuko->Flying(); }));
  // Held by the time factor.
  Model().set_TimeScale(0);
  // Over three times the whole flight, so a flight that ran on engine time would have landed by
  // now.
  Run(10);
  EXPECT_TRUE(nuko->Flying());
  EXPECT_FALSE(Played("nuko_stop_zuo"));
  Model().set_TimeScale(1);
  // 2 s + 0.25 s + 0.75 s of lead-ins; the stop comes then.
  Run(2.9);
  // At 2.9 s the stop is still 0.1 s away; the next 0.2 s take the flight to 3.1 s, just past it.
  EXPECT_FALSE(Played("nuko_stop_zuo"));
  Run(0.2);
  EXPECT_TRUE(Played("nuko_stop_zuo"));
  EXPECT_TRUE(nuko->Flying()) << "landing is part of the flight";
  ASSERT_TRUE(RunUntil([&] { return !nuko->Flying(); }, 2.0));
}

// --- Recommendations.

class NukoRecommendTest : public NukoTest {
 protected:
  // One town recommended from the box, its bubble out; with `videoGuide`, a town with a video whose guide
  // is still to be shown.
  void Recommend(bool videoGuide = false) {
    Home();
    // One icon for each town, in the same order. Icons, towns and video flags are all set before
    // ToState starts the sequence.
    nuko->bubbleTextures = {Icon()};
    nuko->commonParams = {Town("town_barn")};
    if (videoGuide) {
      nuko->hasVideo = true;
      nuko->needsVideoGuide = true;
    }
    nuko->ToState(State::RecommendNotPlayed);
    ASSERT_TRUE(RunUntil([&] { return nuko->flagIsBubbleShowing; }));
  }
  // The bubble of a town with a video guide tapped: the companion waits for the lobby's video button.
  void WaitForVideoButton() {
    // A failed ASSERT in a helper returns from that helper only; this macro makes the caller stop
    // as well.
    ASSERT_NO_FATAL_FAILURE(Recommend(true));
    nuko->btnBubble1->onClick().Invoke();
    // "wait-video 1" is reported when the wait begins and "wait-video 0" when it ends.
    ASSERT_TRUE(RunUntil([&] { return delegate.Count("wait-video 1") == 1; }));
  }
  const skeleton::Slot* IconSlot() { return graphic->skeleton()->FindSlot("icon"); }
};

TEST_F(NukoRecommendTest, TheBubbleShowsTheTownIconAndATapFliesThere) {
  Recommend();
  // The bubble's clips are recorded apart from the body's, which go to `played`.
  EXPECT_EQ(playedTrack1, (std::vector<std::string>{"bubble_01_goout", "bubble_01_idle"}));
  ASSERT_TRUE(IconSlot()->attachment());
  EXPECT_EQ(IconSlot()->attachment()->name(), "icon");
  EXPECT_TRUE(nuko->btnBubble1->interactable());

  nuko->btnBubble1->onClick().Invoke();
  // The tap is reported at once with the bubble's index, counted from zero; "video 0" follows only
  // after the flight.
  EXPECT_EQ(delegate.Count("bubble 0"), 1);
  ASSERT_TRUE(RunUntil([&] { return delegate.Count("video 0") == 1; }));
  EXPECT_FALSE(IconSlot()->attachment()) << "the icon goes with the bubble";
  EXPECT_EQ(delegate.Count("release"), 1);
  EXPECT_EQ(delegate.Count("fly"), 1);
  EXPECT_TRUE(Played("findnew_10"));
  // The companion waits for the lobby's video part before it stays outside.
  Run(5);
  EXPECT_EQ(nuko->state(), State::RecommendNotPlayed);
  // Stands in for the lobby, whose video part sets this flag when the companion may go on.
  nuko->flagCanHideNuko = true;
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::Waiting; }, 1.0));
}

TEST_F(NukoRecommendTest, InterruptTakesTheBubblesDownAndLaterTapsReportNothing) {
  Recommend();
  nuko->Interrupt(true);
  EXPECT_FALSE(nuko->flagIsBubbleShowing);
  EXPECT_FALSE(IconSlot()->attachment());
  // The flag and the icon change within Interrupt; the buttons are checked after one more frame.
  Step();
  EXPECT_FALSE(nuko->btnBubble1->interactable());
  EXPECT_FALSE(nuko->btnBubble2->interactable());
  nuko->btnBubble1->onClick().Invoke();
  nuko->btnBubble2->onClick().Invoke();
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::InHome; }));
  nuko->btnBubble1->onClick().Invoke();
  // Taps were tried both on the way home and in the box, so a zero sum shows that neither bubble
  // was reported at either time.
  EXPECT_EQ(delegate.Count("bubble 0") + delegate.Count("bubble 1"), 0);
}

TEST_F(NukoRecommendTest, AScrollCancelsTheVideoButtonWaitButTheGuideIsRecorded) {
  ASSERT_NO_FATAL_FAILURE(WaitForVideoButton());
  EXPECT_EQ(delegate.Count("guide"), 1);
  Run(10);
  EXPECT_EQ(delegate.Count("wait-video 0"), 0) << "the companion waits for the tap";
  // The guide has been shown, but it counts as complete only once the wait ends, by a tap or by a
  // cancel.
  EXPECT_FALSE(Model().ClickVideoGuideComplete());

  // Sets what a scroll of the lobby would. The guide then closes with nuko_video_2c and skips
  // nuko_video_3 and the video, which belong to a tapped button.
  nuko->flagWaitClickVideoButton = Flag::Canceled;
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::Waiting; }));
  EXPECT_EQ(delegate.Count("wait-video 0"), 1);
  EXPECT_TRUE(Model().ClickVideoGuideComplete());
  EXPECT_TRUE(Played("nuko_video_2c"));
  EXPECT_FALSE(Played("nuko_video_3"));
  EXPECT_EQ(delegate.Count("video 1") + delegate.Count("video 0"), 0) << "no video after a cancelled guide";
}

TEST_F(NukoRecommendTest, ATappedVideoButtonEndsTheGuideWithItsLineAndTheVideo) {
  ASSERT_NO_FATAL_FAILURE(WaitForVideoButton());
  nuko->flagWaitClickVideoButton = Flag::Clicked;
  ASSERT_TRUE(RunUntil([&] { return delegate.Count("video 1") == 1; }));
  EXPECT_TRUE(Played("nuko_video_3"));
}

TEST_F(NukoRecommendTest, TwoTownsShowTwoIcons) {
  Home();
  nuko->bubbleTextures = {Icon(), Icon()};
  nuko->commonParams = {Town("town_barn"), Town("town_pond")};
  nuko->ToState(State::RecommendAll);
  ASSERT_TRUE(RunUntil([&] { return nuko->flagIsBubbleShowing; }));
  EXPECT_TRUE(Played("recommend_03"));
  EXPECT_TRUE(graphic->skeleton()->FindSlot("icon")->attachment());
  // The second town has a slot of its own, so both icons can be attached at the same time; its
  // button reports index 1.
  EXPECT_TRUE(graphic->skeleton()->FindSlot("icon2")->attachment());
  nuko->btnBubble2->onClick().Invoke();
  EXPECT_EQ(delegate.Count("bubble 1"), 1);
}

// --- The video guide of the lobby's button.

TEST_F(NukoTest, ShowVideoFromTheBoxComesOutFirstAndFromOutsideGoesStraightToTheLine) {
  Home();
  bool done = false;
  // The callback runs when the sequence has finished, and the state stays ShowVideo after it.
  // `done` is captured by reference, so it has to outlive the sequence.
  nuko->ToState(State::ShowVideo, [&] { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  const auto goout = std::find(played.begin(), played.end(), "nuko_goout");
  const auto line = std::find(played.begin(), played.end(), "nuko_video_3");
  ASSERT_NE(goout, played.end());
  ASSERT_NE(line, played.end());
  // Both iterators point into `played`, so comparing them compares the first time each clip was
  // played.
  EXPECT_LT(goout, line);
  EXPECT_EQ(nuko->state(), State::ShowVideo);

  Again();
  nuko->ToState(State::AppLaunch);
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::Waiting; }));
  // With false the companion is stopped but stays outside; with true it would go home, as the
  // interrupt tests show, and would have to come out again.
  nuko->Interrupt(false);
  // Cleared so that front() is the first clip after the request and the earlier nuko_goout doesn't
  // count.
  played.clear();
  done = false;
  nuko->ToState(State::ShowVideo, [&] { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_EQ(played.front(), "nuko_video_3");
  EXPECT_FALSE(Played("nuko_goout"));
}

TEST_F(NukoTest, PauseHoldsTheAnimationsAndTheCompanionClock) {
  nuko->ToState(State::AppLaunch);
  ASSERT_TRUE(RunUntil([&] { return nuko->state() == State::Waiting; }));
  nuko->Pause();
  // Pause works through the model's time factor, so the stay outside stops along with the
  // animations. Toggle sets it back to 1, and what is left of the 3 s then runs out.
  EXPECT_EQ(Model().TimeScale(), 0.0f);
  Run(10);
  EXPECT_EQ(nuko->state(), State::Waiting);
  nuko->Toggle();
  EXPECT_EQ(Model().TimeScale(), 1.0f);
  EXPECT_TRUE(RunUntil([&] { return nuko->state() == State::InHome; }, 4.0));
}

}  // namespace
}  // namespace companion_test
