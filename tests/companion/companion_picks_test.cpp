// The companion's candidates and its weighted random picks, replayed with scripted draws: which towns
// are in each pool, which draw picks which town, and the tap and behaviour draws.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "companion/CompanionManager.h"
#include "companion/detail/companion_files.h"
#include "platform/savestore/save_store.h"
#include "tests/companion/companion_test_support.h"

namespace {

using companion_test::CompanionTest;
using companion_test::ScriptedDraws;
using companion_test::Town;
using companion_test::Towns;
using NV::GameLobby::TownItem;

// Drives the model's two recommendation pools from known saved numbers. Setup appends candidates
// and writes their records straight into the store's files; the tests then read weights or run
// draws through the model, which has to see those saved values.
class CompanionPicksTest : public CompanionTest {
 protected:
  // Candidates in this order, with these saved seconds played and visits.
  void Setup(const std::vector<std::string>& codes, const std::map<std::string, std::int32_t>& seconds = {},
             const std::map<std::string, std::int32_t>& visits = {}) {
    // The list goes in first because setting it up gives a town without a record a 0; the saves
    // below then overwrite that. With no codes the candidates stay as they are and only the
    // records change.
    Model().SetupTownItems(Towns(codes));
    const std::string folder = NV::GameLobby::detail::CompanionFolder();
    for (const auto& [code, s] : seconds) {
      ASSERT_TRUE(savestore::Save(
          code, s, NV::GameLobby::detail::CompanionFileSettings(folder, "RecommendNotPlayed")));
    }
    for (const auto& [code, v] : visits) {
      ASSERT_TRUE(
          savestore::Save(code, v, NV::GameLobby::detail::CompanionFileSettings(folder, "RecommendAll")));
    }
  }
  // Derives the pool from the weights, since a town outside it weighs 0 and a town inside weighs
  // 100. The result follows the order of `codes`, not that of the model's list.
  std::vector<std::string> NotPlayedPool(const std::vector<std::string>& codes) {
    std::vector<std::string> pool;
    for (const std::string& code : codes) {
      const std::int32_t w = Model().WeightForNotPlayed(code);
      if (w != 0) {
        EXPECT_EQ(w, 100) << code;
        pool.push_back(code);
      }
    }
    return pool;
  }
};

TEST_F(CompanionPicksTest, CandidatesAreTheTownsInListOrderWithoutPromotionsOrTheCastle) {
  const std::string folder = NV::GameLobby::detail::CompanionFolder();
  const auto notPlayed = NV::GameLobby::detail::CompanionFileSettings(folder, "RecommendNotPlayed");
  const auto all = NV::GameLobby::detail::CompanionFileSettings(folder, "RecommendAll");
  // Saved before the list is set up, so that setup meets an existing value and has to leave the 42
  // alone.
  ASSERT_TRUE(savestore::Save("town_b", std::int32_t{42}, notPlayed));  // an earlier record stays

  // One list holds each case: a promotion, a null entry and the castle are skipped, while the
  // repeated town_a is kept as a second candidate.
  Model().SetupTownItems({Town("town_a"), Town("promo", TownItem::kPromotion), nullptr, Town("town_castle"),
                          Town("town_b"), Town("town_a")});
  EXPECT_EQ(Model().ValidGameCodes(), (std::vector<std::string>{"town_a", "town_b", "town_a"}));
  EXPECT_EQ(Model().DurationForGame("town_b"), 42);
  for (const auto* settings : {&notPlayed, &all}) {
    // The fallback of -1 tells a stored 0 from a missing record, which a fallback of 0 would hide.
    EXPECT_EQ(savestore::Load<std::int32_t>("town_a", *settings).value_or(-1), 0);
    EXPECT_TRUE(savestore::Load<std::int32_t>("promo", *settings).notFound());
    EXPECT_TRUE(savestore::Load<std::int32_t>("town_castle", *settings).notFound());
  }
  // A second list is appended, not swapped in.
  Model().SetupTownItems(Towns({"town_c"}));
  EXPECT_EQ(Model().ValidGameCodes(), (std::vector<std::string>{"town_a", "town_b", "town_a", "town_c"}));
  EXPECT_EQ(Model().WeightForNotPlayed("town_castle"), 0);
  EXPECT_EQ(Model().WeightListForAll("promo"), 0);
}

TEST_F(CompanionPicksTest, TheNotPlayedPoolIsTheFirstThresholdThatHoldsATown) {
  struct Row {
    const char* what;
    std::map<std::string, std::int32_t> seconds;
    std::vector<std::string> pool;
  };
  // The limits are tried in the order 30, 60, 120, 300 and include their own value; past 300 every
  // town is taken. With 61, 120 and 500 s the limits 30 and 60 hold nobody, so 120 gives a and b,
  // both at the same weight.
  const std::vector<Row> rows = {
      {"0, 45 and 500 s: the 30-s pool", {{"a", 0}, {"b", 45}, {"c", 500}}, {"a"}},
      {"exactly 30 s is still in the 30-s pool", {{"a", 31}, {"b", 30}, {"c", 500}}, {"b"}},
      {"45 and 500 s: the 60-s pool", {{"a", 500}, {"b", 45}, {"c", 500}}, {"b"}},
      {"61 and 120 s: the 120-s pool holds both", {{"a", 61}, {"b", 120}, {"c", 500}}, {"a", "b"}},
      {"the 300-s pool", {{"a", 301}, {"b", 300}, {"c", 299}}, {"b", "c"}},
      {"every town above 300 s: all of them", {{"a", 301}, {"b", 5000}, {"c", 1000}}, {"a", "b", "c"}},
      {"no record counts as 0 s", {{"a", 500}, {"c", 500}}, {"b"}},
  };
  Setup({"a", "b", "c"});
  const auto notPlayed = NV::GameLobby::detail::CompanionFileSettings(
      NV::GameLobby::detail::CompanionFolder(), "RecommendNotPlayed");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Removes the previous row's seconds. The last row depends on it: b has no entry there and
    // must really lack a record to count as 0 s.
    ASSERT_TRUE(savestore::DeleteFile(notPlayed));
    Setup({}, row.seconds);
    EXPECT_EQ(NotPlayedPool({"a", "b", "c"}), row.pool);

    // The draw runs over 100 per pool entry; its lowest and highest values pick the first and last.
    ScriptedDraws local;
    Model().SetRandomSource(local.Source());
    // A pool of two gives a range of 1 to 200, where 1 picks the first entry and 200 the last.
    const auto total = static_cast<std::int32_t>(100 * row.pool.size());
    local.Push({1, total});
    EXPECT_EQ(Model().RecommendNotPlayedGameCode(), row.pool.front());
    EXPECT_EQ(Model().RecommendNotPlayedGameCode(), row.pool.back());
    EXPECT_EQ(local.requests(), (std::vector<ScriptedDraws::Request>{{1, total}, {1, total}}));
    // The source holds a pointer to `local`, so it is detached before `local` goes out of scope.
    Model().SetRandomSource(nullptr);
  }
}

TEST_F(CompanionPicksTest, NotPlayedDrawsWalkTheRunningSum) {
  Setup({"a", "b", "c"});
  struct Row {
    std::int32_t draw;
    const char* code;
  };
  // The pick is the first entry whose running sum reaches the draw. The sums are 100, 200 and 300,
  // so 100 still gives a and 101 is the first draw to give b.
  for (const Row& row :
       std::vector<Row>{{1, "a"}, {100, "a"}, {101, "b"}, {200, "b"}, {201, "c"}, {300, "c"}}) {
    draws.Push({row.draw});
    EXPECT_EQ(Scripted().RecommendNotPlayedGameCode(), row.code) << row.draw;
  }
}

TEST_F(CompanionPicksTest, ThePairPickFavoursTheLessVisitedAndNeverRepeatsAnEntry) {
  // Weights: a 100 (0 visits), b 50 (5), c 20 (8), d 10 (9), e 10 (12). Total 190.
  Setup({"a", "b", "c", "d", "e"}, {}, {{"b", 5}, {"c", 8}, {"d", 9}, {"e", 12}});
  struct Weight {
    const char* code;
    std::int32_t weight;
  };
  for (const Weight& w : std::vector<Weight>{{"a", 100}, {"b", 50}, {"c", 20}, {"d", 10}, {"e", 10}}) {
    EXPECT_EQ(Model().WeightListForAll(w.code), w.weight) << w.code;
  }
  EXPECT_EQ(Model().TimesForGame("e"), 12);

  struct Row {
    std::int32_t r1;
    std::int32_t r2;
    const char* first;
    const char* second;
    std::int32_t secondTotal;  // the sum left once the first pick is out
  };
  // The second draw walks the list without the first pick. For {150, 101}, 150 is exactly a's 100
  // plus b's 50, so b is taken; a, c, d and e leave 140, and 101 is one past a's 100, so it lands
  // on c.
  const std::vector<Row> rows = {
      {1, 1, "a", "b", 90},       // the first pick leaves the pool: r2 = 1 lands on b
      {100, 90, "a", "e", 90},    //
      {101, 1, "b", "a", 140},    //
      {150, 101, "b", "c", 140},  //
      {151, 170, "c", "e", 170},  //
      {190, 180, "e", "d", 180},  // the last entry first, then the last one left
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.r1);
    ScriptedDraws local;
    Model().SetRandomSource(local.Source());
    local.Push({row.r1, row.r2});
    std::optional<std::string> one = "stale", two = "stale";
    Model().RecommendAllGameCode(one, two);
    EXPECT_EQ(one, row.first);
    EXPECT_EQ(two, row.second);
    EXPECT_EQ(local.requests(), (std::vector<ScriptedDraws::Request>{{1, 190}, {1, row.secondTotal}}));
  }
}

TEST_F(CompanionPicksTest, TwoCandidatesAlwaysGiveBothInEitherOrder) {
  // The weights are a 10 and b 100, so a comes first in about one run of eleven. Over 200 runs,
  // missing either order is practically impossible with an even generator.
  Setup({"a", "b"}, {}, {{"a", 12}});
  std::map<std::pair<std::string, std::string>, int> seen;
  for (int i = 0; i < 200; ++i) {  // the model's own generator
    std::optional<std::string> one, two;
    Model().RecommendAllGameCode(one, two);
    ASSERT_TRUE(one && two);
    ++seen[{*one, *two}];
  }
  // The size is checked before the lookups below, because operator[] would insert a missing pair
  // and make the size 2 by itself.
  EXPECT_EQ(seen.size(), 2u);
  const int ab = seen[{"a", "b"}];
  const int ba = seen[{"b", "a"}];
  EXPECT_EQ(ab + ba, 200);
}

TEST_F(CompanionPicksTest, TooFewCandidatesGiveNothingWithoutADraw) {
  // Both start with a value, so the test shows that the call clears them and does not merely leave
  // them alone.
  std::optional<std::string> one = "stale", two = "stale";
  Scripted().RecommendAllGameCode(one, two);
  EXPECT_FALSE(one || two);
  EXPECT_EQ(Scripted().RecommendNotPlayedGameCode(), std::nullopt);

  // One candidate is still too few for a pair, but enough for the not-played pick: 9999 s is above
  // every limit, so the pool is all towns, with a range of 1 to 100.
  Setup({"solo"}, {{"solo", 9999}});
  one = two = "stale";
  Scripted().RecommendAllGameCode(one, two);
  EXPECT_FALSE(one || two);
  EXPECT_TRUE(draws.requests().empty());
  draws.Push({100});
  EXPECT_EQ(Scripted().RecommendNotPlayedGameCode(), "solo");
}

TEST_F(CompanionPicksTest, ANegativeVisitCountInTheFileWeighsAsNone) {
  // The lowest 32-bit value, written as a subtraction because its positive counterpart does not
  // fit in an int.
  Setup({"a", "b"}, {}, {{"a", -2147483647 - 1}});
  EXPECT_EQ(Model().WeightListForAll("a"), 100);
  // Both towns weigh 100. Draw 200 reaches the end of the 200 total and gives b; a is then alone
  // with 100, and 1 picks it.
  draws.Push({200, 1});
  std::optional<std::string> one, two;
  Scripted().RecommendAllGameCode(one, two);
  EXPECT_EQ(one, "b");
  EXPECT_EQ(two, "a");
}

TEST_F(CompanionPicksTest, TapsAnswerWithAtMostTwoFaceChangesInARow) {
  struct Row {
    std::vector<std::int32_t> draws;
    std::vector<bool> answers;
  };
  // A draw of 0 answers true unless the last two answers were both true; then the answer is false
  // and the run starts over, so a fourth 0 is true again. A draw of 1 answers false and also ends
  // the run, as the third row shows.
  const std::vector<Row> rows = {
      {{0, 0, 0}, {true, true, false}},
      {{0, 0, 0, 0}, {true, true, false, true}},
      {{0, 1, 0, 0, 0}, {true, false, true, true, false}},
      {{1, 1}, {false, false}},
  };
  for (const Row& row : rows) {
    // A new model starts with no run of earlier answers; the source is set afterwards because it
    // belongs to the model.
    Restart();
    ScriptedDraws local;
    Model().SetRandomSource(local.Source());
    local.Push(row.draws);
    std::vector<bool> answers;
    for (std::size_t i = 0; i < row.draws.size(); ++i) answers.push_back(Model().ClickNukoBehaviour());
    EXPECT_EQ(answers, row.answers);
    // One draw per tap is expected, even for the tap whose answer is forced to false.
    EXPECT_EQ(local.requests(), std::vector<ScriptedDraws::Request>(row.draws.size(), {0, 1}));
  }
}

TEST_F(CompanionPicksTest, BehaviourAndWelcomeBackClipsComeFromTheirRanges) {
  // The values are used in call order: 2 for the behaviour, 1 and 2 for the two-digit clip names,
  // 101 and 103 for the common clips. Each must lie within the range its call asks for.
  draws.Push({2, 1, 2, 101, 103});
  EXPECT_EQ(Scripted().GuideAndRecommendBehaviour(), 2);
  EXPECT_EQ(Scripted().GameAudioPathForGameBack(), "gameback_01.mp3");
  EXPECT_EQ(Scripted().GameAudioPathForGameBack(), "gameback_02.mp3");
  EXPECT_EQ(Scripted().CommonAudioNameForGameBack(), "Audios/Companion/gameback_101");
  EXPECT_EQ(Scripted().CommonAudioNameForGameBack(), "Audios/Companion/gameback_103");
  EXPECT_EQ(draws.requests(),
            (std::vector<ScriptedDraws::Request>{{0, 2}, {1, 2}, {1, 2}, {101, 103}, {101, 103}}));
}

}  // namespace
