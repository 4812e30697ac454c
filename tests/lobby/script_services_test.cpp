// The game-core and lobby services as a town script reaches them through scriptapi: asset loads from a
// town's bundles (with a dependency), loaded assets given to UI elements and held until the town ends,
// callbacks on later frames, files, game-time waits, analytics to the
// host, the environment, the progress counter, the quick-save store, the cipher, the regular-expression
// helpers, CSV tables, zip archives and downloads; failures that raise managed exceptions or give null
// while the frame goes on; and callbacks left pending when the town's domain goes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/NativeCommunicater.h"
#include "core/CoreSlots.h"
#include "core/Env.h"
#include "core/Res.h"
#include "core/ResLoader.h"
#include "lobby/QuickSaveManager.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/savestore/save_store.h"
#include "script/ILGlobal.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/common/log_capture.h"
#include "tests/engine/media/media_test_util.h"
#include "tests/lobby/script_town_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::Game::Core::Env;
using NV::Game::Core::Res;
using NV::Game::Core::ResLoader;
using testing_support::LogCapture;

// The fixture town's manifest: the plaza bundle depends on the shared one.
constexpr const char* kManifest = R"({
  "name": "town_services", "time": "2024-06-01 12:30:45",
  "game": {"scene": "Plaza", "assembly": "Scripts/town.dll", "name": "Services"},
  "reslist": [["bundles/shared.bundle", 100], ["bundles/plaza.bundle", 200, 0]],
  "reshash": {"Town/greeting.txt": 0, "Town/farewell.txt": 0, "Town/picture.png": 0, "Town/chime.wav": 0,
              "Town/hero.prefab": 0, "Town/backdrop.png": 0,
              "Town/sign.txt": 1, "Town/table.csv": 1}
})";

// Three data rows follow the name row and the type row, and each covers a case: row 1 has spaces
// around a cell and around a list item, row 2 has an empty list, and row 3 stops after two of the
// four columns. The CSV test expects "rows 2", with 1 and 2 as the rows, so row 3 must not be
// counted.
constexpr const char* kTable =
    "id,name,kind,levels\r\n"
    "int,string,enum,float[]\r\n"
    "1, Castle ,Town,1| 2.5 |3\r\n"
    "2,Wood,Forest,\r\n"
    "3,broken\r\n";

// One second of 16-bit mono silence at 8000 Hz.
std::string Wav() {
  // 8000 frames at 8000 Hz make the one second that the clip test relies on: it expects no end
  // after 0.5 s and the end by 1.1 s.
  const media_test::Bytes wav = media_test::MakeWav({.frames = 8000});
  // Built from iterators, not from a C string, so the zero bytes of the silence do not cut the
  // text short.
  return {wav.begin(), wav.end()};
}

// Gives each test a town with real bundle files on disk, a loader pointed at them and a fresh
// script domain. The loader, the environment and the core slots are static state shared by the
// whole process, so whatever SetUp or a script changes there must be put back in TearDown.
class ScriptServicesTest : public lobby_testing::ScriptTownTest<testing_support::BridgeAppTest> {
 protected:
  void SetUp() override {
    ScriptTownTest::SetUp();
    // Cached save files can outlive a test, so they are dropped both here and at the end of
    // TearDown; otherwise the quick-save test could meet another test's values.
    savestore::DiscardAllCachedFiles();
    NV::Game::Core::CoreSlots::callNative = &NV::Third::Native::NativeCommunicater::app_call_native;
    // Taken before ResLoader::Init, which replaces these values. TearDown restores them by index,
    // so the order host, mod, target must stay the same in both places.
    saved_env_ = {Env::host, Env::mod, Env::target};

    WriteBundles(tempDir() / "installed");
    ResLoader::Init((tempDir() / "installed").string(), (tempDir() / "packaged").string(), true,
                    std::string("http://127.0.0.1:1"), "town_services", "windows");
    Res::FileExistsDelegate = [](const std::string& path) { return fs::is_regular_file(path); };
    // Each number in "reshash" is an index into "reslist": 0 is the shared bundle and 1 the plaza
    // bundle. The trailing 0 of the plaza entry is such an index too and names its dependency.
    const auto manifest = ResLoader::SerializeManifest("", kManifest);
    // The table is dereferenced just below, so a manifest that yields none has to end SetUp here.
    ASSERT_TRUE(manifest.reshash);
    Res::SetResHash(*manifest.reshash);
    // Reads town_services.dll and its symbols from the test towns' folder; the assembly path in
    // the manifest plays no part. It comes last so that the loader is ready before any script can
    // run.
    LoadTown("services");
  }
  void TearDown() override {
    // The loader lets go of its assets and bundles while the script domain and the engine still
    // exist; the base TearDown further down ends both.
    Res::Clear(true);
    Res::FileExistsDelegate = nullptr;
    Res::Init("", "");
    // A script can set this static callback, so it is dropped before the town that may own it is
    // unloaded.
    ResLoader::lobbyDownloadProgress = nullptr;
    ResLoader::ClearProgress();
    Env::host = saved_env_[0];
    Env::mod = saved_env_[1];
    Env::target = saved_env_[2];
    NV::Game::Core::CoreSlots::Clear();
    ScriptTownTest::TearDown();
    savestore::DiscardAllCachedFiles();
  }

  // Writes the two bundles that kManifest lists. Asset paths, bundle file names and the dependency
  // must agree with the manifest, because the loader looks a path up there first and only then
  // opens the file.
  static void WriteBundles(const fs::path& root) {
    engine::BundleWriter shared;
    ASSERT_TRUE(shared.AddAsset("Town/greeting.txt", {"TextAsset"}, "welcome"));
    ASSERT_TRUE(shared.AddAsset("Town/farewell.txt", {"TextAsset"}, "bye"));
    const std::vector<std::uint8_t> png = engine::Texture2D(4, 2).EncodeToPNG();
    // Listed under two types, so the same path can be loaded as a texture or as a sprite.
    ASSERT_TRUE(
        shared.AddAsset("Town/picture.png", {"Texture2D", "Sprite"}, std::string(png.begin(), png.end())));
    // A size other than the picture's 4x2, so a result such as "4x2 8x6" shows which asset reached
    // which element.
    const std::vector<std::uint8_t> backdrop = engine::Texture2D(8, 6).EncodeToPNG();
    ASSERT_TRUE(
        shared.AddAsset("Town/backdrop.png", {"Texture2D"}, std::string(backdrop.begin(), backdrop.end())));
    ASSERT_TRUE(shared.AddAsset("Town/chime.wav", {"AudioClip"}, Wav()));
    ASSERT_TRUE(shared.AddAsset("Town/hero.prefab", {"Prefab"}, R"({"objects": [{"name": "Hero"}]})"));
    engine::BundleWriter plaza;
    // The bundle itself names its dependency by file name, while the manifest does so by index;
    // both must mean the shared bundle.
    plaza.AddDependency("shared.bundle");
    ASSERT_TRUE(plaza.AddAsset("Town/sign.txt", {"TextAsset"}, "sign of the plaza"));
    ASSERT_TRUE(plaza.AddAsset("Town/table.csv", {"TextAsset"}, kTable));
    fs::create_directories(root / "bundles");
    std::string error;
    ASSERT_TRUE(shared.WriteToFile(root / "bundles" / "shared.bundle", &error)) << error;
    ASSERT_TRUE(plaza.WriteToFile(root / "bundles" / "plaza.bundle", &error)) << error;
  }

  // Returns what the town's callbacks have recorded, joined by "|", and empties the record. A
  // second call therefore gives only what came since, which is how the tests show that something
  // happened once or not at all.
  std::string Heard() { return Call("Game.Services.Heard", "Take"); }
  // Failures come back as text too: a missing method gives "no method ..." and an uncaught
  // exception "error: ...", so a comparison with the expected text catches them. Calls whose
  // result is ignored do not notice them.
  std::string Assets(const std::string& method, std::vector<interp::Arg> args = {}) {
    return Call("Game.Services.Assets", method, std::move(args));
  }
  std::string Services(const std::string& method, std::vector<interp::Arg> args = {}) {
    return Call("Game.Services.Services", method, std::move(args));
  }

  // Steps frames until `done` holds: bundle files and downloads finish on worker threads. Bounded by
  // real time, yielding between frames; never sleeps.
  bool StepUntil(const std::function<bool()>& done) {
    // The steady clock is not moved by changes to the system time, so the limit holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Step();
      std::this_thread::yield();
    }
    // Asks once more, so a condition met by the very last step still counts. `done` is therefore
    // called again after it has already been true and must cope with that.
    return done();
  }
  // Steps until the town's callbacks have heard something, and returns it.
  std::string StepUntilHeard() {
    std::string heard;
    // Appending matters because Heard empties the record and StepUntil calls this once more at the
    // end. If "shown True" arrives, the loop stops, the final call takes "" and the text is still
    // there; a plain assignment would overwrite it with "". After a timeout the result is empty.
    StepUntil([&] { return !(heard += Heard()).empty(); });
    return heard;
  }

 private:
  std::vector<std::string> saved_env_;
};

TEST_F(ScriptServicesTest, AssetsLoadFromTheTownsBundlesWithTheirDependencies) {
  LogCapture log;
  EXPECT_EQ(Assets("LoadSign"), "sign of the plaza (TextAsset)");
  EXPECT_TRUE(Res::abCache.count("bundles/shared.bundle")) << "the dependency is loaded first";
  EXPECT_TRUE(Res::abCache.at("bundles/plaza.bundle"));
  // Only the ten characters of the type name and its space are compared; what follows is left
  // open.
  EXPECT_EQ(Assets("LoadUntyped", {Text("Town/greeting.txt")}).substr(0, 10), "TextAsset ");
  EXPECT_EQ(Assets("LoadPicture"), "4x2 sprite 4x2 of 4x2 at 100");
  EXPECT_EQ(Assets("LoadPrefab"), "Hero(Clone) True");
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(ScriptServicesTest, FailedLoadsGiveNullOrRaiseAndTheFrameGoesOn) {
  LogCapture log;
  EXPECT_EQ(Assets("LoadSign"), "sign of the plaza (TextAsset)");
  EXPECT_EQ(Assets("LoadTextAsTexture"), "null") << "an asset of another type";
  EXPECT_EQ(Assets("LoadMissing"), "null no bundle bundles/plaza.bundle") << "a path not in the table";
  // The bare exception name means that the script caught it itself; had it escaped, Call would
  // have put "error: " in front.
  EXPECT_EQ(Assets("LoadNull"), "ArgumentNullException");
  EXPECT_EQ(log.Count(engine::LogType::Error), 0) << "a missing asset is not an error";

  // The lobby unloads an asset the town kept: the town's wrapper reads as null and reaching through it
  // throws a managed exception.
  Assets("Keep");
  Res::UnLoadAsset("Town/greeting.txt", true);
  EXPECT_EQ(Assets("ReadKept"), "NullReferenceException");

  // A clip that is no clip is the service's own error; its callback never runs.
  Assets("PlayNull");
  // Three seconds of game time, well past the length of the one-second test clip, so a callback
  // that was wrongly scheduled would have shown up.
  StepFrames(3, 1.0);
  EXPECT_EQ(Heard(), "");
  EXPECT_TRUE(log.Contains("[Audio.Play] clip == null"));
  EXPECT_EQ(Assets("LoadSign"), "sign of the plaza (TextAsset)");
}

// What the loader hands a script, the engine's UI elements take from it; the town's domain holds every
// asset it was handed until the town ends.
TEST_F(ScriptServicesTest, LoadedAssetsGoToUiElementsAndAreHeldUntilTheTownEnds) {
  LogCapture log;
  // Both elements must exist before ShowPicture runs, since the script is handed neither of them.
  auto* image = engine::GameObject::Create("Picture")->AddComponent<engine::Image>();
  auto* raw = engine::GameObject::Create("Backdrop")->AddComponent<engine::RawImage>();

  EXPECT_EQ(Assets("ShowPicture"), "True True 4x2 8x6");
  auto sprite = std::dynamic_pointer_cast<engine::Sprite>(Res::afCache.at("Town/picture.png"));
  auto texture = std::dynamic_pointer_cast<engine::Texture2D>(Res::afCache.at("Town/backdrop.png"));
  ASSERT_TRUE(sprite);
  ASSERT_TRUE(texture);
  // Compares pointers, so an equal copy of the sprite would fail.
  EXPECT_EQ(image->sprite(), sprite) << "the loader's own sprite, shared";
  EXPECT_EQ(raw->texture(), texture);
  EXPECT_EQ(Assets("ShowSpriteTexture"), "4x2");
  EXPECT_EQ(raw->texture(), sprite->texture());

  // Once the elements, the loader and its bundles have let go, the town still holds what it was handed.
  const std::weak_ptr<engine::Sprite> watch_sprite = sprite;
  const std::weak_ptr<engine::Texture2D> watch_texture = texture;
  // These locals are owners as well. Unless they are released, the weak pointers could never
  // expire and the checks at the end would fail.
  sprite.reset();
  texture.reset();
  image->set_sprite(nullptr);
  raw->set_texture(nullptr);
  // With the elements and locals already empty, this removes the loader's references, which leaves
  // the town as the holder that keeps both assets alive.
  Res::Clear(false);
  ASSERT_FALSE(watch_sprite.expired());
  ASSERT_FALSE(watch_texture.expired());
  EXPECT_EQ(Assets("ShowKept"), "4x2 8x6") << "what the town holds, it can still show";
  EXPECT_EQ(image->sprite(), watch_sprite.lock());
  EXPECT_EQ(raw->texture(), watch_texture.lock());
  // ShowKept has put the assets back on the elements, so they are taken off again; otherwise the
  // elements would keep them alive after the domain is gone.
  image->set_sprite(nullptr);
  raw->set_texture(nullptr);

  // Ends the town early, inside the test, so the release can be observed; TearDown clears again
  // afterwards.
  NV::Plugin::IL::ILGlobal::Clear();
  EXPECT_TRUE(watch_sprite.expired()) << "released with the town's domain";
  EXPECT_TRUE(watch_texture.expired());
  EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0);
}

TEST_F(ScriptServicesTest, AnAsyncLoadedSpriteGoesToAnImageFromTheCallback) {
  auto* image = engine::GameObject::Create("Picture")->AddComponent<engine::Image>();
  Assets("ShowPictureAsync");
  EXPECT_EQ(StepUntilHeard(), "shown True");
  EXPECT_EQ(image->sprite(), Res::afCache.at("Town/picture.png"));
}

TEST_F(ScriptServicesTest, AsyncLoadsCallTheScriptBackOnTheMainThread) {
  Assets("LoadAsync", {Text("Town/farewell.txt")});
  EXPECT_EQ(Heard(), "") << "nothing in the frame of the call";
  const std::string heard = StepUntilHeard();
  // Compares from the last progress report on, since earlier ones may come before it.
  EXPECT_EQ(heard.substr(heard.rfind("progress")), "progress 1|loaded bye");
  EXPECT_FALSE(Res::abCache.count("bundles/plaza.bundle")) << "an async load takes only its own bundle";

  // Cached now: given at once, after a progress of 1.
  Assets("LoadAsync", {Text("Town/farewell.txt")});
  // No frame is stepped in between, so the callback must have run inside the call itself.
  EXPECT_EQ(Heard(), "progress 1|loaded bye");
  // Not in the table: null at once, without progress.
  Assets("LoadAsync", {Text("Town/elsewhere.txt")});
  EXPECT_EQ(Heard(), "loaded null");
  Assets("LoadAsyncUntyped", {Text("Town/farewell.txt")});
  // The untyped load reports the asset's name, not its text "bye".
  EXPECT_EQ(Heard(), "loaded farewell");
}

TEST_F(ScriptServicesTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  Assets("LoadAsyncThrowing");
  // The callback throws instead of recording anything, so the log is the sign to wait for.
  ASSERT_TRUE(StepUntil([&] { return log.Contains("callback failed"); }));
  EXPECT_TRUE(log.Contains("[Res.LoadAssetAsync]"));
  EXPECT_EQ(log.Count(engine::LogType::Exception), 1);
  Step();
  Services("Wait", {interp::Arg::Float(0.5f)});
  Step(0.6);
  EXPECT_EQ(Heard(), "waited 0.5");
}

TEST_F(ScriptServicesTest, TimerWaitsCountGameTime) {
  Step();  // the first frame has no delta
  Services("Wait", {interp::Arg::Float(2.0f)});
  // The steps add up to 1.0, 1.5 and then 2.1 s against a wait of 2 s, so only the third may fire
  // it. Going past 2 avoids depending on an exact sum.
  Step(1.0);
  EXPECT_EQ(Heard(), "");
  Step(0.5);
  EXPECT_EQ(Heard(), "");
  Step(0.6);
  EXPECT_EQ(Heard(), "waited 2");
  StepFrames(3, 1.0);
  EXPECT_EQ(Heard(), "") << "once";
}

TEST_F(ScriptServicesTest, ClipsPlayAndReportTheirEndAfterTheirLength) {
  Step();  // the first frame has no delta
  Assets("PlayClip");
  EXPECT_EQ(Heard(), "clip 1s 1ch 8000Hz");
  Step(0.5);
  EXPECT_EQ(Heard(), "");
  Step(0.6);
  EXPECT_EQ(Heard(), "clip ended");
}

TEST_F(ScriptServicesTest, CallbacksNeverReachAnUnloadedTown) {
  Assets("LeavePending");
  NV::Plugin::IL::ILGlobal::Clear();
  // Another town's domain is loaded by the time the callbacks come due.
  LoadTown("services");
  LogCapture log;
  // The load has to finish for the rest to mean anything: without it, the silence checked below
  // would prove nothing about callbacks to the old town.
  ASSERT_TRUE(StepUntil([] { return Res::afCache.count("Town/farewell.txt") > 0; }))
      << "the load itself ends";
  StepFrames(3, 1.0);
  EXPECT_FALSE(log.Contains("reached an unloaded town"));
  EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0);
  // Asks the new town, which has the same classes as the old one, so a callback delivered to the
  // wrong domain would be seen here.
  EXPECT_EQ(Heard(), "");
}

TEST_F(ScriptServicesTest, FilesRoundTripThroughTheCoreFileServices) {
  const std::string folder = (tempDir() / "files").string();
  // The accented letter and the line break check that text survives the trip between managed
  // strings and the file.
  EXPECT_EQ(Services("Files", {Text(folder)}), "True héllo\nworld True 4:255 True gone 11 null False True");
  EXPECT_TRUE(fs::is_regular_file(tempDir() / "files" / "moved.txt"));
}

TEST_F(ScriptServicesTest, AnalyticsEventsReachTheHost) {
  // Drops calls made during SetUp, so the count below covers only this script call.
  host().ClearCalls();
  Services("Analytics");
  const auto calls = host().CallsTo("log_action");
  ASSERT_EQ(calls.size(), 2u) << "an event without a name is not sent";
  // Parsed before comparing, so spacing and key order do not matter.
  EXPECT_EQ(json::parse(calls[0].paramStr), json::parse(R"(["town_opened", {"game_id": "services"}])"));
  EXPECT_EQ(json::parse(calls[1].paramStr), json::parse(R"(["town_plain", {}])"));
  EXPECT_EQ(calls[0].blockID, "");
}

TEST_F(ScriptServicesTest, TheEnvironmentAndTheProgressCounter) {
  EXPECT_EQ(
      Services("Environment"),
      "http://127.0.0.1:1/town_services/windows -> http://other/town_services/windows mod town_services "
      "target windows raw True");
  // The script's change reaches the native setting itself, which is why TearDown has to restore
  // it.
  EXPECT_EQ(Env::host, "http://other");
  EXPECT_EQ(Services("Progress"), "2 2/1");
  EXPECT_EQ(Heard(), "told 1,1,1|told 2,2,1");
  EXPECT_FALSE(ResLoader::lobbyDownloadProgress) << "a null callback unsets it";
}

TEST_F(ScriptServicesTest, QuickSavesAreTheLobbysStore) {
  NV::GameLobby::QuickSaveManager::Init();
  ASSERT_TRUE(NV::GameLobby::QuickSaveManager::IsOpen());
  EXPECT_EQ(Services("QuickSave"),
            R"(castle-3 {"apples":2} {} null dflt ArgumentException ArgumentNullException)");
  // Read from the native side, which shows that the script wrote to the lobby's own store and not
  // to a copy.
  EXPECT_EQ(NV::GameLobby::QuickSaveManager::Load("level", ""), "castle-3");
  EXPECT_EQ(NV::GameLobby::QuickSaveManager::LoadObject("bad"), json::object())
      << "refused text stores nothing";
  EXPECT_TRUE(fs::is_regular_file(fs::path(engine::Application::persistentDataPath()) / "TownBase.novexa"));
}

TEST_F(ScriptServicesTest, TheCipherMatchesTheLobbysAndFailsAsExceptions) {
  LogCapture log;
  // Text and key are fixed, so the expected cipher text is too; a change to the cipher's output
  // breaks this line even if encrypting and decrypting still agree with each other.
  EXPECT_EQ(Services("Cipher", {Text(R"({"game_items":[]})"), Text("0123456789abcdef")}),
            R"(KVZ7Y4cSu7xzd/o7KrVpfQMACutP9R0pGI+C5KFiofY= {"game_items":[]})");
  EXPECT_EQ(Services("CipherFailures"), "bad key,not base64,wrong key,null text");
  EXPECT_EQ(log.Count("0123456789abcdef"), 0) << "no key reaches the log";
}

TEST_F(ScriptServicesTest, RegularExpressionHelpers) {
  EXPECT_EQ(
      Services("Regular"),
      "spaces False/True; case False/True; english True/False; alnum True; chinese True/False; "
      "phone True/False; date True/False; search True 1,22,333; search False 0; "
      "replace a#b#c3 a#b#c# False abc; evaluator a11b22; ab town_a_town.novexa town_a_game.novexa null");
}

TEST_F(ScriptServicesTest, CsvTablesFromATownsTextAsset) {
  LogCapture log;
  // Traced from kTable: " Castle " loses its spaces, "1| 2.5 |3" becomes 1:2.5:3, and the empty
  // list of row 2 leaves nothing after "Forest/".
  EXPECT_EQ(Services("Table"),
            "rows 2; 1=Castle/Town/1:2.5:3; 2=Wood/Forest/; list 2; other key 0; "
            "vector (1.00, 2.50, -3.00) (0.00, 0.00, 0.00); split {1;2}|3; bad True");
  EXPECT_TRUE(log.Contains("Parse Error : seven, type: Int32"));
  EXPECT_EQ(Services("TableFailures"), "missing resource,null text");
}

TEST_F(ScriptServicesTest, ZipArchivesWithScriptCallbacks) {
  LogCapture log;
  const std::string folder = (tempDir() / "zip").string();
  EXPECT_EQ(Call("Game.Services.Archives", "RoundTrip", {Text(folder)}),
            "True True True True xx False False False dir a/ none True");
  // Taken once into a local, because a second call would find the record already emptied. The
  // checks search for parts since other entries may stand between them.
  const std::string heard = Heard();
  EXPECT_NE(heard.find("pre a/skip.txt"), std::string::npos) << heard;
  EXPECT_EQ(heard.find("post a/skip.txt"), std::string::npos) << "a refused entry is left out";
  EXPECT_NE(heard.find("zipped True"), std::string::npos) << heard;
  EXPECT_NE(heard.find("out a/x.txt 2|unzipped True"), std::string::npos) << heard;
  // A pre-callback that throws skips its entry, and the exception is logged.
  EXPECT_TRUE(log.Contains("[ZipHelper]"));
  EXPECT_EQ(Call("Game.Services.Archives", "Refused", {Text(folder)}), "False False False");
  EXPECT_EQ(Heard(), "unzipped False|unzipped False");
}

TEST_F(ScriptServicesTest, DownloadsReportOnLaterFrames) {
  const fs::path source = tempDir() / "source.txt";
  // The temporary stream closes at the end of this statement, so all 12 bytes are in the file
  // before the download starts; the expected "bytes 12" is that length.
  std::ofstream(source) << "twelve bytes";
  // Nothing here creates the "fetched" folder, so the download has to make it.
  const std::string dest = (tempDir() / "fetched" / "copy.txt").string();
  Call("Game.Services.Archives", "Download", {Text("file://" + source.string()), Text(dest)});
  EXPECT_EQ(StepUntilHeard(), "bytes 12|downloaded True copy.txt");
  Call("Game.Services.Archives", "Batch");
  EXPECT_EQ(StepUntilHeard(), "batch failed 2") << "no server at the town's host";
}

}  // namespace
