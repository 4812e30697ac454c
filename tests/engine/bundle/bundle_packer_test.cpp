// The bundle packer end to end: a fixture folder packed, loaded back and used; its command line; and the
// folders it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_packer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/scene.h"
#include "platform/engine/text_asset.h"
#include "tests/common/log_capture.h"
#include "tests/engine/bundle/bundle_test_support.h"

namespace {

namespace fs = std::filesystem;
using bundle_tests::AssetHolder;
using bundle_tests::HolderPrefab;
using engine::AssetBundle;
using engine::PackFolder;
using engine::PackOptions;
using engine::PackReport;

// A 1 x 2 RGBA PNG.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x02\x08\x06"
    "\x00\x00\x00\x99\x81\xb6\x27\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x44\x0c\xff\xff"
    "\x03\x00\x11\xf8\x03\xfd\x75\x02\x2e\x48\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    74);

// A mono 16-bit PCM WAV of `frames` silent frames at 8000 Hz.
std::string Wav(std::uint32_t frames) {
  auto u32 = [](std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return s;
  };
  // The braces matter: they build a string of the two listed chars, low byte first. With
  // parentheses the first value would be taken as a repeat count.
  auto u16 = [](std::uint16_t v) {
    return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  };
  // One mono frame of 16 bits is 2 bytes, so 800 frames give 1600 bytes of data, a tenth of a
  // second at 8000 Hz.
  const std::uint32_t data = frames * 2;
  // The RIFF size leaves out its own 8-byte chunk header: 4 bytes for "WAVE", 24 for the fmt chunk
  // and 8 for the data header make 36, plus the samples. For 800 frames that is 1636, in a file of
  // 1644 bytes. In the fmt chunk, 16000 is the byte rate (8000 frames of 2 bytes), followed by 2
  // bytes per frame and 16 bits per sample.
  return "RIFF" + u32(36 + data) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) +
         u16(2) + u16(16) + "data" + u32(data) + std::string(data, '\0');
}

class BundlePackerTest : public bundle_tests::BundleTest {
 protected:
  // The folder holds seven files that become assets and one that becomes a scene. The tests rely
  // on these counts, so a file added here changes the expected list, the 7 in the output test and
  // the command line's summary. The two dot entries must be skipped, and bundle.json is read as
  // settings instead of being packed.
  void SetUp() override {
    BundleTest::SetUp();
    source = tempDir() / "town_src";
    Put("bundle.json",
        R"({"name": "town_sample.bundle", "prefix": "Assets/Town", "dependencies": ["shared.bundle"]})");
    Put("Art/Hero.prefab.json",
        HolderPrefab("Hero", R"({"text": {"$asset": "Assets/Town/Data/lines.txt", "type": "TextAsset"}})"));
    Put("Art/icon.png", kPng);
    Put("Sounds/beep.wav", Wav(800));
    Put("Data/lines.txt", "hello, town");
    Put("Data/table.csv", "id,name\n1,castle\n");
    Put("Data/config.json", R"({"speed": 2})");
    // The explicit length is needed because the first byte is NUL: built from the bare literal,
    // the string would be empty. The upper-case extension checks that the kind of a file is
    // recognised whatever its case.
    Put("Data/blob.BYTES", std::string("\x00\x01\x02", 3));
    Put("Scenes/Main.scene.json",
        R"({"objects": [{"name": "Stage", "components": [{"type": "AssetHolder",
            "fields": {"prefab": {"$asset": "Assets/Town/Art/Hero.prefab", "type": "Prefab"}}}]}]})");
    Put(".DS_Store", "junk");
    Put(".git/config", "junk");
  }
  // Creates the parent folders as needed and replaces a file that is already there, which the
  // refusal test uses to swap bundle.json. The stream is a temporary, so the file is flushed and
  // closed when the statement ends and a pack right after it sees all the bytes.
  void Put(const std::string& relative, const std::string& bytes) {
    const fs::path file = source / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // The output lies outside the source folder, in a folder "out" that SetUp doesn't create. The
  // tests that pack without creating it therefore also expect PackFolder to do so.
  PackOptions Options() const { return {.source = source, .output = tempDir() / "out" / "town.bundle"}; }
  // Reads in binary mode so that the bytes compare exactly. A file that can't be opened yields an
  // empty string.
  static std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path source;
};

TEST_F(BundlePackerTest, AFolderPacksIntoABundleThatLoadsBackWhole) {
  PackReport report;
  std::string error;
  ASSERT_TRUE(PackFolder(Options(), &report, &error)) << error;
  EXPECT_EQ(report.name, "town_sample.bundle");
  EXPECT_EQ(report.dependencies, std::vector<std::string>{"shared.bundle"});
  EXPECT_EQ(report.scenes, std::vector<std::string>{"Assets/Town/Scenes/Main.scene"});

  // Capturing from before the load lets the final check cover loading, decoding and building
  // alike. "shared.bundle" is declared but never loaded; that causes no error here because nothing
  // in the folder names an asset of it.
  testing_support::LogCapture log;
  auto bundle = AssetBundle::LoadFromFile((tempDir() / "out" / "town.bundle").string());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "town_sample.bundle");
  EXPECT_EQ(bundle->GetAllDependencies(), std::vector<std::string>{"shared.bundle"});
  // Paths carry the prefix from bundle.json, joined with a slash. "Hero.prefab.json" loses its
  // ".json" and becomes "Hero.prefab", while the plain "config.json" keeps its name. The scene
  // isn't in this list; it is reported among the scene paths.
  const std::vector<std::string> expected = {"Assets/Town/Art/Hero.prefab", "Assets/Town/Art/icon.png",
                                             "Assets/Town/Data/blob.BYTES", "Assets/Town/Data/config.json",
                                             "Assets/Town/Data/lines.txt",  "Assets/Town/Data/table.csv",
                                             "Assets/Town/Sounds/beep.wav"};
  EXPECT_EQ(bundle->GetAllAssetNames(), expected) << "sorted, hidden files and bundle.json left out";
  EXPECT_EQ(report.assets, expected);
  EXPECT_EQ(bundle->GetAllScenePaths(), report.scenes);

  // Each kind decodes through its registered type.
  struct Kind {
    const char* path;
    const char* type;
  };
  // The image appears twice because one path serves two types, Texture2D and Sprite. The type
  // asked for decides which one is returned.
  for (const Kind& k :
       {Kind{"Assets/Town/Art/Hero.prefab", "Prefab"}, Kind{"Assets/Town/Art/icon.png", "Texture2D"},
        Kind{"Assets/Town/Art/icon.png", "Sprite"}, Kind{"Assets/Town/Sounds/beep.wav", "AudioClip"},
        Kind{"Assets/Town/Data/config.json", "TextAsset"}, Kind{"Assets/Town/Data/table.csv", "TextAsset"},
        Kind{"Assets/Town/Data/blob.BYTES", "TextAsset"}}) {
    auto asset = bundle->LoadAsset(k.path, k.type);
    ASSERT_TRUE(asset) << k.path << " as " << k.type;
    EXPECT_EQ(asset->TypeName(), k.type);
  }
  // Asked for without a type, the same path has to give one fixed answer.
  EXPECT_EQ(bundle->LoadAsset("Assets/Town/Art/icon.png")->TypeName(), "Texture2D") << "an image's main type";
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("Assets/Town/Data/blob.BYTES")->text(),
            std::string("\x00\x01\x02", 3));

  // The scene builds with its prefab, and the prefab with its text.
  engine::SceneManager::LoadScene("Main");
  // The scene load takes effect only at the end of a frame, so the roots can't be read before this
  // step.
  Step();
  auto roots = engine::SceneManager::GetActiveScene().GetRootGameObjects();
  ASSERT_EQ(roots.size(), 1u);
  auto* stage = roots[0]->GetComponent<AssetHolder>();
  ASSERT_TRUE(stage && stage->prefab);
  engine::GameObject* hero = engine::Instantiate(*stage->prefab);
  ASSERT_TRUE(hero);
  ASSERT_TRUE(hero->GetComponent<AssetHolder>()->text);
  EXPECT_EQ(hero->GetComponent<AssetHolder>()->text->text(), "hello, town");
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(BundlePackerTest, PackingIsDeterministicAndOptionsOverrideBundleJson) {
  // Report and error are optional; null is passed for both here.
  ASSERT_TRUE(PackFolder(Options(), nullptr, nullptr));
  const std::string first = Slurp(tempDir() / "out" / "town.bundle");
  // Packs over the existing output and must reproduce it byte for byte. Anything that varies
  // between runs, such as a time or the order of a directory listing, would show up here.
  ASSERT_TRUE(PackFolder(Options(), nullptr, nullptr));
  EXPECT_EQ(Slurp(tempDir() / "out" / "town.bundle"), first);

  // The name and prefix given here win over bundle.json, and a trailing slash in the prefix isn't
  // doubled. "shared.bundle" is named both in bundle.json and in the options, yet comes out once.
  // The hero still refers to "Assets/Town/Data/lines.txt", a path that no longer exists under the
  // new prefix: packing doesn't require references to resolve.
  PackOptions o = Options();
  o.name = "renamed.bundle";
  o.prefix = "Other/";
  o.dependencies = {"shared.bundle", "extra/more.bundle"};
  PackReport report;
  ASSERT_TRUE(PackFolder(o, &report, nullptr));
  EXPECT_EQ(report.name, "renamed.bundle");
  EXPECT_EQ(report.dependencies, (std::vector<std::string>{"shared.bundle", "extra/more.bundle"}));
  EXPECT_EQ(report.assets.front(), "Other/Art/Hero.prefab");

  // Without bundle.json: named after the output file, no prefix, no dependencies.
  fs::remove(source / "bundle.json");
  ASSERT_TRUE(PackFolder(Options(), &report, nullptr));
  EXPECT_EQ(report.name, "town.bundle");
  EXPECT_TRUE(report.dependencies.empty());
  EXPECT_EQ(report.assets.front(), "Art/Hero.prefab");
}

TEST_F(BundlePackerTest, AnOutputInsideTheFolderIsNotPackedIntoTheNextBundle) {
  PackOptions o = Options();
  // The first pack leaves its output among the source files. The second must pass over it, neither
  // adding it as an eighth asset nor refusing it as an unknown kind of file.
  o.output = source / "town.bundle";
  ASSERT_TRUE(PackFolder(o, nullptr, nullptr));
  PackReport report;
  std::string error;
  ASSERT_TRUE(PackFolder(o, &report, &error)) << error;
  EXPECT_EQ(report.assets.size(), 7u);
}

TEST_F(BundlePackerTest, UnusableFoldersAreRefusedNamingTheCauseAndLeaveTheOutputAlone) {
  struct Case {
    const char* label;
    std::string file;  // written before packing ("" for none)
    std::string bytes;
    std::string error;  // a part of the message
  };
  // Each case adds or replaces one file in the otherwise valid fixture, so the refusal can only
  // come from that file. Some clash with a fixture file: "Other/Main.scene.json" differs from
  // "Scenes/Main.scene.json" in its folder, but scenes are also found by bare name, and "Main"
  // would be ambiguous.
  const std::vector<Case> cases = {
      {"unknown kind of file", "Art/model.fbx", "?", "model.fbx: don't know how to pack"},
      {"malformed prefab", "Art/Bad.prefab.json", "{\"objects\": [", "Bad.prefab.json: malformed JSON"},
      {"prefab with two roots", "Art/Two.prefab.json", R"({"objects": [{"name": "a"}, {"name": "b"}]})",
       "exactly one root"},
      {"scene that is not an object list", "Scenes/Bad.scene.json", R"({"things": []})",
       "not a document of objects"},
      {"scene nested deeply", "Scenes/Deep.scene.json", std::string(300, '[') + std::string(300, ']'),
       "nested deeper"},
      {"two scenes of one name", "Other/Main.scene.json", R"({"objects": []})", "scene name 'Main' is taken"},
      {"two assets differing in case", "Data/LINES.txt", "x", "is taken"},
      {"malformed bundle.json", "bundle.json", "{", "bundle.json: malformed JSON"},
      {"unknown member in bundle.json", "bundle.json", R"({"nmae": "x"})", "unknown member \"nmae\""},
      {"dependency that is not a name", "bundle.json", R"({"dependencies": ["../up.bundle"]})",
       "dependency '../up.bundle' is not a bundle name"},
      {"prefix leaving the root", "bundle.json", R"({"prefix": "../up"})", "is not a relative asset path"},
  };
  const fs::path output = tempDir() / "out" / "town.bundle";
  fs::create_directories(output.parent_path());
  // A known content stands in the output beforehand. Finding it unchanged after each failure shows
  // that the packer doesn't truncate or replace the file before the whole folder has been
  // accepted.
  std::ofstream(output, std::ios::binary) << "previous";
  const std::string original_config = Slurp(source / "bundle.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Put(c.file, c.bytes);
    std::string error;
    EXPECT_FALSE(PackFolder(Options(), nullptr, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(Slurp(output), "previous");
    // Brings the fixture back to its valid state, or the next case would fail for this one's
    // reason. bundle.json belongs to the fixture and is rewritten from the saved copy; the other
    // files were added by the case and are deleted.
    if (c.file == "bundle.json")
      Put("bundle.json", original_config);
    else
      fs::remove(source / c.file);
  }

  std::string error;
  EXPECT_FALSE(PackFolder({.source = tempDir() / "nowhere", .output = output}, nullptr, &error));
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
  // The folder exists and isn't empty, but its only entry is hidden. That has to count as nothing
  // to pack, which is a different error from a missing folder.
  fs::create_directories(tempDir() / "empty/.hidden");
  EXPECT_FALSE(PackFolder({.source = tempDir() / "empty", .output = output}, nullptr, &error));
  EXPECT_NE(error.find("no files to pack"), std::string::npos) << error;
  EXPECT_FALSE(PackFolder({.source = source, .output = {}}, nullptr, &error));
  EXPECT_NE(error.find("no output file"), std::string::npos) << error;
}

TEST_F(BundlePackerTest, TheCommandLinePacksAndExplainsItsMistakes) {
  std::ostringstream out, err;
  const std::string output = (tempDir() / "cli.bundle").string();
  // The arguments start with the folder, without a program name. The --dep value is added to the
  // dependencies from bundle.json, so the summary lists both, while --name replaces the name given
  // there.
  EXPECT_EQ(engine::RunPackCommand({source.string(), "-o", output, "--dep", "extra.bundle", "--name", "cli"},
                                   out, err),
            0)
      << err.str();
  EXPECT_NE(
      out.str().find("wrote " + output + " (cli): 7 assets, 1 scenes, depends on shared.bundle extra.bundle"),
      std::string::npos)
      << out.str();
  auto bundle = AssetBundle::LoadFromFile(output);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "cli");

  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // The status tells two kinds of failure apart: 2 for arguments that can't be used, and 1 when
  // the arguments are fine but packing fails, as with the folder that doesn't exist.
  const std::vector<Case> cases = {
      {{}, 2, "a folder and an output file are needed"},
      {{source.string()}, 2, "a folder and an output file are needed"},
      {{source.string(), "-o"}, 2, "-o needs a file"},
      {{source.string(), "-o", output, "--zip"}, 2, "unknown option --zip"},
      {{source.string(), "other", "-o", output}, 2, "one folder at a time"},
      {{(tempDir() / "nowhere").string(), "-o", output}, 1, "lobby-pack: error: "},
  };
  for (const Case& c : cases) {
    std::ostringstream o, e;
    EXPECT_EQ(engine::RunPackCommand(c.args, o, e), c.status) << c.message;
    EXPECT_NE(e.str().find(c.message), std::string::npos) << e.str();
  }
  // Help that was asked for is a success: it returns 0 and goes to the output stream, not the
  // error stream.
  std::ostringstream help, none;
  EXPECT_EQ(engine::RunPackCommand({"--help"}, help, none), 0);
  EXPECT_NE(help.str().find("usage: lobby-pack"), std::string::npos);
}

}  // namespace
