// Town manifests (the parse and its partial results) and the loader set-up around one town: Init,
// Clear's order, and the download-progress counter.
#include "core/ResLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/CoreSlots.h"
#include "core/Env.h"
#include "core/Msg.h"
#include "core/Res.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/text.h"
#include "tests/common/engine_fixture.h"

namespace NV::Game::Core {
// Readable failures for the table below.
void PrintTo(const AssetsBundleInfo& i, std::ostream* os) {
  *os << "{" << i.name << ", " << i.size << ", ";
  // A row without dependencies holds no list at all and prints as "{a, 1, null}"; an empty list
  // would print as "{a, 1, []}", so a failure message tells the two apart.
  if (!i.deps) {
    *os << "null}";
    return;
  }
  *os << "[";
  for (const auto& d : *i.deps) *os << d << " ";
  *os << "]}";
}
}  // namespace NV::Game::Core

namespace {

using NV::Game::Core::AssetsBundleInfo;
using NV::Game::Core::AssetsBundleTable;
using NV::Game::Core::CoreSlots;
using NV::Game::Core::Env;
using NV::Game::Core::Manifest;
using NV::Game::Core::Msg;
using NV::Game::Core::MsgHandler;
using NV::Game::Core::Res;
using NV::Game::Core::ResLoader;
using Deps = std::optional<std::vector<std::string>>;
using Text = std::optional<std::string>;

// The numbers in reshash are positions in reslist: "Main" stands for row 0 and the dll for row 1.
// The table below also cuts this text after 120 characters, which falls inside the assembly path.
// Name and time are complete by then, yet the case expects neither, so the text has to parse as a
// whole before a member is taken from it.
const char* const kSample = R"({
  "name": "town_sample",
  "time": "2024-06-01 12:30:45",
  "game": { "scene": "Main", "assembly": "Scripts/town_sample.dll", "name": "Sample Town" },
  "reslist": [ ["bundles/main.bundle", 40960], ["code/town_sample.dll", 8192] ],
  "reshash": { "Main": 0, "Scripts/town_sample.dll": 1 },
  "zip": ["resfile.zip", 30000]
})";

// One text and what has to come out of it. The two tables are optional on purpose: no value means
// reading stopped before the tables were made, an empty table means it got that far and found
// nothing usable. The cases fix the order of reading: name and time, then game, then the tables,
// so a fault keeps what came before it.
struct ManifestCase {
  const char* what;
  std::string json;
  Text name, time, scene, assembly, gameName;
  std::optional<std::vector<AssetsBundleInfo>> reslist;
  std::optional<AssetsBundleTable> reshash;
};

// The two rows of kSample. They carry no dependency numbers, so their list is absent, not empty.
const AssetsBundleInfo kMain{"bundles/main.bundle", 40960, std::nullopt};
const AssetsBundleInfo kDll{"code/town_sample.dll", 8192, std::nullopt};

// Wraps two pieces of raw JSON in a head with the name "t" and the time "1". There is no "game"
// member, so cases built with it expect no scene, assembly or game name. The arguments are pasted
// as they are, so "null" gives a member that is null.
std::string Rows(const std::string& reslist, const std::string& reshash) {
  return R"({"name": "t", "time": "1", "reslist": )" + reslist + R"(, "reshash": )" + reshash + "}";
}

TEST(SerializeManifest, ReadsEveryMemberAndStopsAtTheFirstFault) {
  // Dependencies are written as row numbers and come out as names. In the second case row 0 lists
  // 1, a row that follows it, and gets "b"; row 2 lists 0, 1, 0 and gets "a", "b", "a", with the
  // repeat and the order kept.
  const AssetsBundleInfo a_to_b{"a", 10, Deps{{"b"}}};
  const AssetsBundleInfo b_plain{"b", 20, std::nullopt};
  const AssetsBundleInfo c_to_both{"c", 30, Deps{{"a", "b", "a"}}};
  const ManifestCase cases[] = {
      {"the sample town", kSample, "town_sample", "2024-06-01 12:30:45", "Main", "Scripts/town_sample.dll",
       "Sample Town", std::vector{kMain, kDll},
       AssetsBundleTable{{"Main", kMain}, {"Scripts/town_sample.dll", kDll}}},
      {"dependencies forward and backward, a row without any",
       Rows(R"([["a", 10, 1], ["b", 20], ["c", 30, 0, 1, 0]])", R"({"x": 2, "y": 0})"),
       "t",
       "1",
       {},
       {},
       {},
       std::vector{a_to_b, b_plain, c_to_both},
       AssetsBundleTable{{"x", c_to_both}, {"y", a_to_b}}},
      {"an index past reslist stops reshash there, in member order",
       Rows(R"([["a", 10], ["b", 20]])", R"({"z": 1, "y": 2, "a": 0})"),
       "t",
       "1",
       {},
       {},
       {},
       std::vector<AssetsBundleInfo>{{"a", 10}, {"b", 20}},
       AssetsBundleTable{{"z", {"b", 20}}}},
      {"a negative index stops reshash",
       Rows(R"([["a", 10]])", R"({"p": 0, "q": -1, "r": 0})"),
       "t",
       "1",
       {},
       {},
       {},
       std::vector<AssetsBundleInfo>{{"a", 10}},
       AssetsBundleTable{{"p", {"a", 10}}}},
      {"an index that is not an integer stops reshash",
       Rows(R"([["a", 10]])", R"({"p": 0, "q": "0"})"),
       "t",
       "1",
       {},
       {},
       {},
       std::vector<AssetsBundleInfo>{{"a", 10}},
       AssetsBundleTable{{"p", {"a", 10}}}},
      {"a dependency past reslist stops at its row",
       Rows(R"([["a", 1], ["b", 2, 7], ["c", 3]])", R"({"p": 0})"),
       "t",
       "1",
       {},
       {},
       {},
       std::vector<AssetsBundleInfo>{{"a", 1}},
       AssetsBundleTable{}},
      {"a size that is not an integer stops at its row",
       Rows(R"([["a", 1], ["b", "2"]])", R"({"p": 0})"),
       "t",
       "1",
       {},
       {},
       {},
       std::vector<AssetsBundleInfo>{{"a", 1}},
       AssetsBundleTable{}},
      {"a row that is too short",
       Rows(R"([["a", 1], ["b"]])", R"({})"),
       "t",
       "1",
       {},
       {},
       {},
       std::vector<AssetsBundleInfo>{{"a", 1}},
       AssetsBundleTable{}},
      {"no reslist: empty tables",
       R"({"name": "t", "reshash": {"p": 0}})",
       "t",
       {},
       {},
       {},
       {},
       std::vector<AssetsBundleInfo>{},
       AssetsBundleTable{}},
      {"reslist not an array",
       R"({"name": "t", "reslist": {"a": 1}})",
       "t",
       {},
       {},
       {},
       {},
       std::vector<AssetsBundleInfo>{},
       AssetsBundleTable{}},
      {"no reshash",
       Rows(R"([["a", 1]])", "null"),
       "t",
       "1",
       {},
       {},
       {},
       std::vector<AssetsBundleInfo>{{"a", 1}},
       AssetsBundleTable{}},
      {"game not an object: the tables are never made",
       R"({"name": "t", "time": "1", "game": 3, "reslist": []})",
       "t",
       "1",
       {},
       {},
       {},
       std::nullopt,
       std::nullopt},
      {"a name that is not text",
       R"({"name": 5, "reslist": []})",
       {},
       {},
       {},
       {},
       {},
       std::nullopt,
       std::nullopt},
      {"not JSON", "{ this is not json", {}, {}, {}, {}, {}, std::nullopt, std::nullopt},
      {"a cut manifest", std::string(kSample).substr(0, 120), {}, {}, {}, {}, {}, std::nullopt, std::nullopt},
      {"no text", "", {}, {}, {}, {}, {}, std::nullopt, std::nullopt},
      {"an array", "[1, 2]", {}, {}, {}, {}, {}, std::nullopt, std::nullopt},
      {"bytes that are not text",
       std::string("\xff\xfe\0{", 4),
       {},
       {},
       {},
       {},
       {},
       std::nullopt,
       std::nullopt},
  };
  for (const ManifestCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The first argument has no part in the expected values: the name comes from the JSON member,
    // and stays absent when the JSON doesn't give one.
    const Manifest m = ResLoader::SerializeManifest("ignored", c.json);
    EXPECT_EQ(m.name, c.name);
    EXPECT_EQ(m.time, c.time);
    EXPECT_EQ(m.scene, c.scene);
    EXPECT_EQ(m.assembly, c.assembly);
    EXPECT_EQ(m.gameName, c.gameName);
    // Both sides are optionals, so a table that was never made doesn't equal an empty one.
    EXPECT_EQ(m.reslist, c.reslist);
    EXPECT_EQ(m.reshash, c.reshash);
  }
}

TEST(SerializeManifest, ReshashHoldsCopiesNotSharedRecords) {
  Manifest m = ResLoader::SerializeManifest("", Rows(R"([["a", 1]])", R"({"p": 0, "q": 0})"));
  ASSERT_TRUE(m.reshash && m.reslist);
  // "p" and "q" both point at row 0. If they shared its record, the new name would show through
  // "q" and in reslist as well.
  m.reshash->at("p").name = "changed";
  EXPECT_EQ(m.reshash->at("q").name, "a");
  EXPECT_EQ(m.reslist->at(0).name, "a");
}

// The loader, Env, Res, the message bus and the slots keep their state outside any one test, so
// this fixture puts it back after each one. A new test that sets another of their members has to
// reset it in TearDown too.
class ResLoaderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    saved_host = Env::host;
    saved_mod = Env::mod;
    saved_target = Env::target;
    Msg::getInstance().Cleanup();
  }
  void TearDown() override {
    Env::host = saved_host;
    Env::mod = saved_mod;
    Env::target = saved_target;
    // Goes back to a fixed false, not to a saved value like the three strings above.
    Env::LOADAB = false;
    CoreSlots::Clear();
    Res::Clear(true);
    ResLoader::ClearProgress();
    // The progress test hangs a lambda here that writes to a vector on its own stack. Left in
    // place, it would be called by a later test's NetProgress after that vector is gone.
    ResLoader::lobbyDownloadProgress = nullptr;
    ResLoader::Destroy();
    Msg::getInstance().Cleanup();
    EngineTest::TearDown();
  }
  std::string saved_host, saved_mod, saved_target;
};

TEST_F(ResLoaderTest, InitDescribesTheTownAndDropsThePreviousOne) {
  // Leftovers of a previous town, put in by hand so that the empty tables after Init mean
  // something.
  Res::reshash["old"] = {"old.bundle", 1};
  Res::abCache["old.bundle"] = nullptr;
  // Nothing here creates this folder; Init has to, with its parents.
  const auto cache = (tempDir() / "persistent" / "GameDataV2" / "town_a" / "resfile").string();
  ResLoader::Init(cache, "/pkg/town_a", true, "http://cdn.test/towns", "town_a", "android");
  EXPECT_EQ(Env::host, "http://cdn.test/towns");
  EXPECT_EQ(Env::HOST(), "http://cdn.test/towns/town_a/android");
  EXPECT_TRUE(Env::LOADAB);
  // Both paths are passed without a trailing slash and stored with one.
  EXPECT_EQ(Res::resCachePath, cache + "/");
  EXPECT_EQ(Res::resBundlePath, "/pkg/town_a/");
  EXPECT_TRUE(std::filesystem::is_directory(cache));
  EXPECT_TRUE(Res::reshash.empty());
  EXPECT_TRUE(Res::abCache.empty());

  // Without a host the new one is composed from the previous host, mod and target.
  ResLoader::Init(cache, "/pkg/town_b", false, std::nullopt, "town_b", "ios");
  // The whole former address, mod and target included, becomes the host, and the new mod and
  // target are added to it. The address is therefore two segments longer than after the first
  // Init.
  EXPECT_EQ(Env::host, "http://cdn.test/towns/town_a/android");
  EXPECT_EQ(Env::HOST(), "http://cdn.test/towns/town_a/android/town_b/ios");
}

TEST_F(ResLoaderTest, ClearEmptiesTheBusThenTheScriptDomainThenTheCaches) {
  Msg& bus = Msg::getInstance();
  // An ordinary message that Clear has to remove, next to one marked permanent that has to outlive
  // it.
  bus.AddMsgListener("gohome", MsgHandler::Make([](std::string) {}));
  bus.AddMsgListener("RES_LOADER_TEST_KEEP", MsgHandler::Make([] {}));
  bus.MarkAsPermanent("RES_LOADER_TEST_KEEP");
  Res::reshash["a"] = {"a.bundle", 1};
  std::vector<std::string> seen;
  // This hook runs in the middle of Clear and notes what is already gone. An empty bus and a full
  // table place it after the bus and before the caches; a second call would add two more lines and
  // fail the comparison.
  CoreSlots::clearScriptDomain = [&] {
    seen.push_back(std::string("bus ") + (bus.ContainsMsg("gohome") ? "full" : "empty"));
    seen.push_back(std::string("table ") + (Res::reshash.empty() ? "empty" : "full"));
  };
  ResLoader::Clear();
  EXPECT_EQ(seen, (std::vector<std::string>{"bus empty", "table full"}));
  EXPECT_TRUE(Res::reshash.empty());
  EXPECT_TRUE(bus.ContainsMsg("RES_LOADER_TEST_KEEP"));

  // Without a script runtime the step is skipped.
  CoreSlots::clearScriptDomain = nullptr;
  // Filled again, so an empty table shows that Clear went on past the unset hook.
  Res::reshash["b"] = {"b.bundle", 1};
  ResLoader::Clear();
  EXPECT_TRUE(Res::reshash.empty());
}

TEST_F(ResLoaderTest, ProgressCountsBytesAndShowsTheWholePercentage) {
  // The label isn't handed to the loader, which finds it in the scene; the objects' names and
  // nesting are therefore part of the test.
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  engine::GameObject* loading = engine::GameObject::Create("Loading");
  loading->transform()->SetParent(canvas->transform());
  // Starts at scale zero, so the scale of 1 checked below must come from NetProgress.
  loading->transform()->set_localScale(engine::Vector3::zero());
  engine::GameObject* label = engine::GameObject::Create("Pro_Text");
  label->transform()->SetParent(loading->transform());
  auto* text = label->AddComponent<engine::Text>();

  std::vector<std::vector<float>> told;
  // Receives the fraction, the amount so far and the total. With a total of 1, two steps of 1 give
  // {1, 1, 1} and {2, 2, 1}: the fraction isn't capped, and the label reads 200.
  ResLoader::lobbyDownloadProgress = [&](float p, float d, float t) { told.push_back({p, d, t}); };
  ResLoader::NetProgress(1);
  ResLoader::NetProgress(1);
  EXPECT_FLOAT_EQ(ResLoader::Progress(), 2.0f);
  EXPECT_EQ(text->text(), "200");
  EXPECT_EQ(loading->transform()->localScale().x, 1.0f);
  EXPECT_EQ(told, (std::vector<std::vector<float>>{{1, 1, 1}, {2, 2, 1}}));

  // Without this the amount would still be 2, and the next step would show 4 / 3 as 133 instead of
  // 2 / 3 as 66.
  ResLoader::ClearProgress();
  ResLoader::totalSize = 3;
  ResLoader::NetProgress(2);
  EXPECT_EQ(text->text(), "66") << "truncated toward zero";

  // A total of 0 is no crash and no undefined conversion.
  ResLoader::totalSize = 0;
  // Adds nothing to the 2 already counted, so the fraction is 2 / 0, which is infinity. Converting
  // that to an integer is undefined in C++; the label has to show the largest 64-bit value
  // instead.
  ResLoader::NetProgress(0);
  EXPECT_EQ(text->text(), std::to_string(std::numeric_limits<std::int64_t>::max()));
  // Now the fraction is 0 / 0, not a number, and the label shows 0.
  ResLoader::downloadSize = 0;
  ResLoader::NetProgress(0);
  EXPECT_EQ(text->text(), "0");
}

TEST_F(ResLoaderTest, TheLabelIsOptionalAndForgottenOnDestroy) {
  EXPECT_EQ(ResLoader::pText(), nullptr);
  ResLoader::NetProgress(5);  // no label: nothing to show, nothing fails
  EXPECT_FLOAT_EQ(ResLoader::Progress(), 5.0f);

  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  engine::GameObject* loading = engine::GameObject::Create("Loading");
  loading->transform()->SetParent(canvas->transform());
  engine::GameObject* first = engine::GameObject::Create("Pro_Text");
  first->transform()->SetParent(loading->transform());
  auto* text = first->AddComponent<engine::Text>();
  // The lookup a few lines up found nothing, and this one finds the new label, so a miss isn't
  // remembered.
  EXPECT_EQ(ResLoader::pText(), text);
  // A pointer kept from the lookup above would dangle from here on, and the next NetProgress would
  // write through it.
  engine::Object::DestroyImmediate(first);
  EXPECT_EQ(ResLoader::pText(), nullptr) << "a destroyed label is not used";
}

// Heads are outside data: one value, no NUL, no trailing bytes, nesting within the limit; and reading
// one grows with its size, not with its square.
TEST_F(ResLoaderTest, HeadsAreReadWholeBoundedAndInLinearTime) {
  const std::string good = Rows(R"([["a.bundle", 1]])", R"({"p": 0})");
  // The plain text must be accepted first; otherwise the refusals below could have another cause
  // than what was added.
  ASSERT_TRUE(ResLoader::SerializeManifest({}, good).name);
  // A NUL with text behind it, a second value, and 10000 nested brackets in an extra member. The
  // explicit length of 9 keeps the NUL, at which a plain C string would end.
  const std::string refused[] = {
      good + std::string("\0anything", 9),
      good + " {}",
      R"({"name": "t", "time": "1", "deep": )" + std::string(10000, '[') + std::string(10000, ']') +
          R"(, "reslist": [["a.bundle", 1]], "reshash": {"p": 0}})",
  };
  for (const std::string& text : refused) {
    const auto m = ResLoader::SerializeManifest({}, text);
    EXPECT_FALSE(m.name) << text.substr(0, 80);
    EXPECT_FALSE(m.reshash);
  }

  std::string members;
  // Builds 200000 different names, "m0" to "m199999", all pointing at row 0. Comparing each with
  // those before it would take about 20 billion steps, which is what the generous time limit below
  // is there to catch.
  for (int i = 0; i < 200000; ++i) members += (i ? ",\"m" : "\"m") + std::to_string(i) + "\": 0";
  const auto start = std::chrono::steady_clock::now();
  const auto m = ResLoader::SerializeManifest({}, Rows(R"([["a.bundle", 1]])", "{" + members + "}"));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(m.reshash);
  EXPECT_EQ(m.reshash->size(), 200000u);
  EXPECT_LT(seconds, 5.0) << "200 000 members took " << seconds << " s";
}

}  // namespace
