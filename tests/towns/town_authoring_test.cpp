// A town author's road with the content tool: a town folder made here (a copy of the authoring guide's
// example, with extra scripts and scene objects where a case needs them) is built by `lobby-content
// build`, and the guide's town is then delivered and played to "gohome" by the `lobby` program.
//
// Covered: the folder builds with no build file edited; field records are written without running any
// of the town's code (constructor, Awake, OnDestroy) and hold only the authored fields; references to
// scene objects, components and assets land in IL_OBJS; every authored value the build can't use fails
// with the script, field and value named; a malformed folder or command line fails clearly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/engine/media/media_test_util.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Slurps the file in binary, so line ends stay as written. A file that cannot be opened gives an
// empty string instead of an error; json::parse then throws on that empty text, which is why the
// tests assert the build's exit code before they parse what it wrote.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Makes the parent folders first, since ofstream creates none. Opening truncates, so writing to an
// existing path replaces the whole file; AddScripted and AddAssets rely on that when they write
// edited JSON back over the original.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A short mono 16-bit PCM WAV of silence.
std::string Wav() {
  // The frame count is tied to the play test, which expects this clip's length to be logged as
  // "0.1 s"; change one and the other has to follow.
  const media_test::Bytes wav = media_test::MakeWav({.frames = 800});
  return {wav.begin(), wav.end()};
}

struct Outcome {
  // Stays -1 when the command did not end by a normal exit, so a check for exactly 0 or exactly 1
  // fails in that case too.
  int exit = -1;
  std::string text;  // standard output and error
};

// Runs a command line made of single-quoted words (the test's own temporary paths carry no quotes).
Outcome RunQuoted(const std::vector<std::string>& words, const fs::path& out) {
  // {"tool", "a b"} becomes 'tool' 'a b' > 'out' 2>&1. The quotes keep spaces and shell characters
  // literal. The redirection to the file has to come before 2>&1, or standard error would still go
  // to the test's own output.
  std::string command;
  for (const std::string& w : words) command += "'" + w + "' ";
  command += "> '" + out.string() + "' 2>&1";
  // Blocks until the command has ended, so the output file is complete when it is read below.
  const int status = std::system(command.c_str());
  Outcome o;
  o.text = Read(out);
  // std::system returns a wait status, not the exit code, so it has to be unpacked first. A
  // program the shell cannot find shows up here as 127.
  if (WIFEXITED(status)) o.exit = WEXITSTATUS(status);
  return o;
}

// The probe's fields: one of each kind an author gives.
constexpr const char* kProbeScript = R"(using Engine;
using Engine.UI;
namespace Kite {
  public class Probe : MonoBehaviour {
    public float speed = 3f;
    public int untouched = 42;
    public string label = "from the constructor";
    public int[] steps;
    public GameObject target;
    public Transform anchor;
    public KiteFlight flight;
    public Image picture;
    public Sprite look;
    public AudioClip chirp;
    public TextAsset notes;
    public Texture2D cloth;
    public Object prefab;
    int hidden;
    public Vector3 offset;

    // None of these may run while the content is built.
    public Probe() { throw new System.Exception("the constructor ran at build time"); }
    void Awake() { throw new System.Exception("Awake ran at build time"); }
    void OnDestroy() { throw new System.Exception("OnDestroy ran at build time"); }
    public int Hidden() { return hidden; }
  }
}
)";

// Every test gets a private copy of the guide's town and changes it before Build. Build turns
// `town` into work/out, and both Play and Built read from there, so neither can be used before a
// build has succeeded.
class TownAuthoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders. An
    // earlier process may have had the same id and left its folder behind, hence the removal that
    // follows.
    work = fs::temp_directory_path() / ("lobby-authoring-test-" + std::to_string(::getpid()));
    fs::remove_all(work);
    town = work / "town_kite";
    fs::create_directories(work);
    // The copy makes `town` itself but not its parent, so `work` has to exist by now. Working on a
    // copy leaves the guide's folder untouched by the edits the tests make.
    fs::copy(LOBBY_GUIDE_TOWN_DIR, town, fs::copy_options::recursive);
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing. The rejected-value test also
    // calls this between its rows, so it runs more than once there.
    std::error_code ec;
    fs::remove_all(work, ec);
  }

  // The scene as authored, which the helpers edit. The scene as built is a different file under
  // work/out, found by Built.
  fs::path Scene() const { return town / "v1/bundles/main/Main.scene.json"; }

  // Adds to the scene an object named `name` (with the id `id` unless it is empty) carrying the town's
  // script class Kite.<name> from "Scripts/<name>.cs", authored with `author`.
  void AddScripted(const std::string& name, const std::string& id, const json& author) {
    // nlohmann::json turns a braced list into an object when all its items are pairs led by a
    // string, and into an array otherwise. The additional brace layer after "components" therefore
    // makes an array holding one component; without it the component's members would sit directly
    // under "components".
    json object = {
        {"name", name},
        {"components",
         {{{"type", "ILBehaviour"},
           {"fields", {{"IL_TYPE", "Kite." + name}, {"IL_FILE", "Scripts/" + name + ".cs"}, {"IL_GUID", ""}}},
           {"author", author}}}}};
    // An object added without an id cannot be named by a "$ref" from an authored field.
    if (!id.empty()) object["id"] = id;
    // The scene is read, extended and written back, so repeated calls add up and the guide's own
    // objects, such as the one with the id "kite", stay available as reference targets.
    json scene = json::parse(Read(Scene()));
    scene["objects"].push_back(object);
    Write(Scene(), scene.dump(1));
  }
  // Adds the probe script and an object carrying it, authored with `author`.
  void AddProbe(const json& author) {
    // The script has to be in the folder because the scene object names it by path. The id "probe"
    // lets a case point a field at the probe's own object, which lacks the components those cases
    // ask for.
    Write(town / "scripts/Probe.cs", kProbeScript);
    AddScripted("Probe", "probe", author);
  }
  // Adds the bundle of assets the probe's asset fields name.
  void AddAssets() {
    const fs::path b = town / "v1/bundles/assets";
    // The prefix plus the file name is the path an author writes: notes.txt is named as
    // Assets/Town/Kite/Things/notes.txt, and Ribbon.prefab.json as Ribbon.prefab, without its
    // .json ending.
    Write(b / "bundle.json", R"({"name": "bundles/assets.bundle", "prefix": "Assets/Town/Kite/Things"})");
    Write(b / "notes.txt", "a line of notes");
    Write(b / "Ribbon.prefab.json", R"({"objects": [{"name": "Ribbon"}]})");
    Write(b / "chirp.wav", Wav());
    json main = json::parse(Read(town / "v1/bundles/main/bundle.json"));
    // The scene lives in the main bundle, so that bundle has to declare this one as a dependency
    // for the scene's fields to use its assets.
    main["dependencies"].push_back("bundles/assets.bundle");
    Write(town / "v1/bundles/main/bundle.json", main.dump());
  }

  Outcome Build() {
    // The captured output goes beside `out`, not into it, so the folder the tool writes holds
    // nothing of the test's.
    return RunQuoted({LOBBY_CONTENT_TOOL, "build", town.string(), (work / "out").string()},
                     work / "build.txt");
  }
  // Plays the built town in the `lobby` program with `extra` options, for at most a minute.
  Outcome Play(const std::vector<std::string>& extra) {
    // Takes the package and the content from the last Build. Options in `extra` go before the time
    // limit, and the program's report comes back in the outcome's text.
    std::vector<std::string> words = {LOBBY_PROGRAM, "--no-pacing",
                                      "--town",      "town_kite",
                                      "--package",   (work / "out/package").string(),
                                      "--content",   (work / "out/content").string()};
    words.insert(words.end(), extra.begin(), extra.end());
    words.insert(words.end(), {"--max-seconds", "60"});
    return RunQuoted(words, work / "run.txt");
  }

  // The authored component of the object named `object` in the scene as built.
  json Built(const std::string& object) const {
    // Searches by file and folder name, so the layout below town_kite can change without breaking
    // the tests. The iterator throws when the folder does not exist, so a build has to come first.
    for (const auto& entry : fs::recursive_directory_iterator(work / "out/work/town_kite")) {
      if (entry.path().filename() != "Main.scene.json" || entry.path().parent_path().filename() != "main")
        continue;
      const json scene = json::parse(Read(entry.path()));
      // A stack of pointers replaces recursion over nested objects. The pointers stay valid
      // because `scene` is const and outlives the loop.
      std::vector<const json*> todo;
      for (const json& o : scene["objects"]) todo.push_back(&o);
      while (!todo.empty()) {
        // The reference is to the object inside `scene`, not to the slot in the vector, so popping
        // that slot on the next line does not invalidate it.
        const json& o = *todo.back();
        todo.pop_back();
        // An object without a name counts as having an empty one. A match without an ILBehaviour
        // component does not end the search; its children and the remaining objects are still
        // visited.
        if (o.value("name", "") == object)
          for (const json& c : o["components"])
            if (c["type"] == "ILBehaviour") return c;
        // Asked first because operator[] on a const json must not be given a key that is absent.
        if (o.contains("children"))
          for (const json& child : o["children"]) todo.push_back(&child);
      }
    }
    // Becomes a JSON null, which the callers test with is_null before they index into the result.
    return nullptr;
  }

  fs::path work, town;
};

TEST_F(TownAuthoringTest, AFreshTownFolderBuildsAndThenPlaysToGohome) {
  const Outcome built = Build();
  // Stops the test here with the tool's output, since the lines below parse files that a failed
  // build would not have written.
  ASSERT_EQ(built.exit, 0) << built.text;
  const json list = json::parse(Read(work / "out/content/api/client/game/v1/list.json"));
  ASSERT_EQ(list["result"]["game_items"].size(), 1u);
  EXPECT_EQ(list["result"]["game_items"][0]["game_code"], "town_kite");
  EXPECT_TRUE(fs::is_regular_file(work / "out/content/towns/town_kite/zip/resfile.zip"));
  EXPECT_TRUE(fs::is_regular_file(work / "out/package/game_config.txt"));
  // Only the authored fields are recorded.
  const json kite = Built("Kite");
  ASSERT_FALSE(kite.is_null());
  // The first record is the root: its type is the script class and its data the number of authored
  // fields, here "2" for rise and secondsBeforeHome. The field records follow in order, with
  // numbers stored as text. The comparison covers the whole array, so an additional record fails
  // it.
  EXPECT_EQ(kite["fields"]["IL_ARGS"],
            json::parse(R"([{"type": "Kite.KiteFlight", "name": "target", "data": "2"},
                            {"type": "System.Single", "name": "rise", "data": "140"},
                            {"type": "System.Single", "name": "secondsBeforeHome", "data": "2"}])"));
  // The "author" block is input for the build: its values have moved into IL_ARGS, and the block
  // must not reach the built scene.
  EXPECT_FALSE(kite.contains("author"));

  const fs::path shots = work / "shots";
  fs::create_directories(shots);
  const Outcome run = Play({"--shots", shots.string()});
  EXPECT_EQ(run.exit, 0) << run.text;
  // The fragments are matched literally, column spacing included. The delivery line is matched up
  // to its comma, leaving the rest of it free to vary.
  for (const char* line :
       {"town:            town_kite", "delivery:        zip, ", "gohome:          received",
        "cleared:         yes", "errors logged:   0", "result:          ok"})
    EXPECT_NE(run.text.find(line), std::string::npos) << line << "\nin:\n" << run.text;
}

TEST_F(TownAuthoringTest, FieldRecordsAreWrittenWithoutRunningTheTownsCode) {
  AddAssets();
  // Ten fields are authored, counting the null given to `cloth`; `untouched` and others are left
  // out on purpose. `notes` and `prefab` name files from AddAssets, so that call has to come
  // before the build.
  AddProbe({{"speed", 2.5},
            {"label", "authored"},
            {"steps", {1, 2, 3}},
            {"target", {{"$ref", "kite"}}},
            {"flight", {{"$ref", "kite"}}},
            {"picture", {{"$ref", "kite"}}},
            {"look", {{"$asset", "Assets/Town/Kite/Art/kite.png"}}},
            {"notes", {{"$asset", "Assets/Town/Kite/Things/notes.txt"}}},
            {"prefab", {{"$asset", "Assets/Town/Kite/Things/Ribbon.prefab"}}},
            {"cloth", nullptr}});
  const Outcome built = Build();
  ASSERT_EQ(built.exit, 0) << built.text;
  // The probe's constructor, Awake and OnDestroy all throw messages ending in these words, so
  // finding them in the output would show that the build had run the town's code.
  EXPECT_EQ(built.text.find("at build time"), std::string::npos) << built.text;
  const json probe = Built("Probe");
  ASSERT_FALSE(probe.is_null()) << built.text;
  const json& args = probe["fields"]["IL_ARGS"];
  const json& objs = probe["fields"]["IL_OBJS"];
  std::map<std::string, json> by_name;
  // The root record and the probe's own field are both named "target". The field's record comes
  // later in the array and overwrites the root's entry, so by_name["target"] is the field, and the
  // root has to be reached as args[0].
  for (const json& r : args) by_name[r["name"]] = r;
  EXPECT_EQ(args[0]["name"], "target");
  EXPECT_EQ(args[0]["type"], "Kite.Probe");
  // The root counts the authored fields: the constructor's values of the others stay the class's own.
  EXPECT_EQ(args[0]["data"], "10");
  // count is used because operator[] on the map would insert an empty record for a missing name.
  EXPECT_FALSE(by_name.count("untouched"));
  EXPECT_EQ(by_name["speed"]["data"], "2.5");
  EXPECT_EQ(by_name["label"]["data"], "authored");
  EXPECT_EQ(by_name["steps"]["data"], "3");
  // An authored null still gets a record, marked by its type, but takes no place in IL_OBJS.
  EXPECT_EQ(by_name["cloth"]["type"], "null");
  // The type recorded is the one the field declares, not that of the asset given: a prefab in an
  // Object field is "@Engine.Object". Engine types carry one @, the town's own script component
  // two.
  EXPECT_EQ(by_name["prefab"]["type"], "@Engine.Object");
  EXPECT_EQ(by_name["target"]["type"], "@Engine.GameObject");
  EXPECT_EQ(by_name["flight"]["type"], "@@Kite.KiteFlight");
  EXPECT_EQ(by_name["picture"]["type"], "@Engine.UI.Image");
  EXPECT_EQ(by_name["look"]["type"], "@Engine.Sprite");
  EXPECT_EQ(by_name["notes"]["type"], "@Engine.TextAsset");
  // One entry for each of target, flight, picture, look, notes and prefab. `target` and `flight`
  // name the same object and still take separate entries, while the null `cloth` adds none.
  ASSERT_EQ(objs.size(), 6u);
  // For a reference field, data is an index into IL_OBJS written as text: "0" means the first
  // entry. at() throws on an index past the end, so a wrong record fails the test instead of
  // reading out of bounds.
  auto obj = [&](const char* field) { return objs.at(std::stoi(by_name[field]["data"].get<std::string>())); };
  EXPECT_EQ(obj("target"), json::parse(R"({"$ref": "kite"})"));
  EXPECT_EQ(obj("flight"), json::parse(R"({"$ref": "kite"})"));
  // The Image component got an id of its own for the reference.
  ASSERT_TRUE(obj("picture").contains("$ref"));
  // The reference has to lead to the component, so it cannot reuse the id of the object that
  // carries it.
  EXPECT_NE(obj("picture")["$ref"], "kite");
  EXPECT_EQ(obj("look"), json::parse(R"({"$asset": "Assets/Town/Kite/Art/kite.png", "type": "Sprite"})"));
  EXPECT_EQ(obj("notes"),
            json::parse(R"({"$asset": "Assets/Town/Kite/Things/notes.txt", "type": "TextAsset"})"));
}

// Each kind of asset a field can hold, from the scene's own bundle and from those it depends on, as the
// town sees it when it plays.
TEST_F(TownAuthoringTest, AssetFieldsArriveFromTheTownsBundlesWhenItPlays) {
  AddAssets();
  // The script checks for null before it uses a field, so an asset that did not arrive appears as
  // "none", "0 s" or "no copy" in the one log line instead of ending Start with an exception. A
  // failing run then shows which field was lost.
  Write(town / "scripts/Things.cs", R"(using Engine;
namespace Kite {
  public class Things : MonoBehaviour {
    public Sprite look;
    public Texture2D cloth;
    public AudioClip chirp;
    public TextAsset notes;
    public Object prop;

    void Start() {
      GameObject copy = prop == null ? null : Instantiate(prop) as GameObject;
      Debug.Log("[town_kite] things: " + Say(look) + ", " + Say(cloth) + ", " + Say(chirp) + " " +
                (chirp == null ? 0f : chirp.length) + " s, '" + (notes == null ? "none" : notes.text) + "', " +
                (copy == null ? "no copy" : copy.name));
    }

    static string Say(Object o) { return o == null ? "none" : "a " + o.GetType().Name; }
  }
}
)");
  // Nothing refers to this object, so it gets no id. The Art files come with the guide's town, the
  // Things files from AddAssets.
  AddScripted("Things", "",
              {{"look", {{"$asset", "Assets/Town/Kite/Art/kite.png"}}},
               {"cloth", {{"$asset", "Assets/Town/Kite/Art/backdrop.png"}}},
               {"chirp", {{"$asset", "Assets/Town/Kite/Things/chirp.wav"}}},
               {"notes", {{"$asset", "Assets/Town/Kite/Things/notes.txt"}}},
               {"prop", {{"$asset", "Assets/Town/Kite/Things/Ribbon.prefab"}}}});
  const Outcome built = Build();
  ASSERT_EQ(built.exit, 0) << built.text;
  const fs::path log = work / "lobby.log";
  const Outcome run = Play({"--log", log.string()});
  EXPECT_EQ(run.exit, 0) << run.text;
  const std::string logged = Read(log);
  // One literal match covers all five fields. "Ribbon(Clone)" is the name of the instantiated
  // copy, so it shows that the prefab could be instantiated, not merely that the field was set.
  EXPECT_NE(logged.find("[town_kite] things: a Sprite, a Texture2D, a AudioClip 0.1 s, 'a line of notes', "
                        "Ribbon(Clone)"),
            std::string::npos)
      << logged;
}

TEST_F(TownAuthoringTest, AnAuthoredValueTheBuildCannotUseIsNamedWithItsScriptFieldAndValue) {
  struct Row {
    const char* what;
    json author;
    // The value is expected as compact JSON, {"$ref":"kite"} with no space after the colon,
    // however the row's author spelled it.
    std::string named;   // the script, field and value as the message gives them
    std::string reason;  // why
  };
  const std::string at = "script Kite.Probe: field ";
  // A row authors a single field, so the failure can come from nothing else in the probe.
  const Row rows[] = {
      {"a Transform given an object",
       {{"anchor", {{"$ref", "kite"}}}},
       at + R"(anchor = {"$ref":"kite"})",
       "a Transform field cannot be authored with {\"$ref\": id}; give the field a GameObject"},
      {"an id the document lacks",
       {{"target", {{"$ref", "nowhere"}}}},
       at + R"(target = {"$ref":"nowhere"})",
       "no object with id \"nowhere\" in the document"},
      {"a script component the object lacks",
       {{"flight", {{"$ref", "probe"}}}},
       at + R"(flight = {"$ref":"probe"})",
       "object \"Probe\" carries no script component Kite.KiteFlight"},
      {"an engine component the object lacks",
       {{"picture", {{"$ref", "probe"}}}},
       at + R"(picture = {"$ref":"probe"})",
       "object \"Probe\" has no Image component"},
      {"a field the class lacks", {{"nothing", 1}}, at + "nothing = 1", "no field nothing"},
      {"a field that is not saved", {{"hidden", 1}}, at + "hidden = 1", "is not saved"},
      {"a number that is no number", {{"speed", "fast"}}, at + R"(speed = "fast")", "speed:"},
      {"a prefab for a GameObject field",
       {{"target", {{"$asset", "Assets/Town/Kite/Things/Ribbon.prefab"}}}},
       at + R"(target = {"$asset":"Assets/Town/Kite/Things/Ribbon.prefab"})",
       "a GameObject field takes a scene object; a prefab goes in an Engine.Object field"},
      {"a picture for a prefab field",
       {{"prefab", {{"$asset", "Assets/Town/Kite/Art/kite.png"}}}},
       at + R"(prefab = {"$asset":"Assets/Town/Kite/Art/kite.png"})",
       "an Engine.Object field takes a prefab"},
      {"a prefab the bundles lack",
       {{"prefab", {{"$asset", "Assets/Town/Kite/Art/Nothing.prefab"}}}},
       at + R"(prefab = {"$asset":"Assets/Town/Kite/Art/Nothing.prefab"})",
       "no bundle of the town holds Assets/Town/Kite/Art/Nothing.prefab as a Prefab"},
      {"an asset for a script component field",
       {{"flight", {{"$asset", "Assets/Town/Kite/Art/kite.png"}}}},
       at + R"(flight = {"$asset":"Assets/Town/Kite/Art/kite.png"})",
       "takes a scene object, not an asset"},
      {"an object for an asset field",
       {{"look", {{"$ref", "kite"}}}},
       at + R"(look = {"$ref":"kite"})",
       "takes an asset"},
      {"an asset path leaving the bundles",
       {{"look", {{"$asset", "../../etc/passwd"}}}},
       at + R"(look = {"$asset":"../../etc/passwd"})",
       "not a safe asset path"},
      {"an asset the bundles lack",
       {{"look", {{"$asset", "Assets/Town/Kite/Art/none.png"}}}},
       at + R"(look = {"$asset":"Assets/Town/Kite/Art/none.png"})",
       "no bundle of the town holds"},
      {"an asset of another type",
       {{"chirp", {{"$asset", "Assets/Town/Kite/Art/kite.png"}}}},
       at + R"(chirp = {"$asset":"Assets/Town/Kite/Art/kite.png"})",
       "AudioClip"},
      {"a value of no authored form",
       {{"offset", {{"x", 1}}}},
       at + R"(offset = {"x":1})",
       "unsupported authored value"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Rebuilds the folder for the row. Without this, AddProbe would append a second object with
    // the id "probe" to the scene, beside the rejected value of the row before. The framework's
    // own TearDown afterwards clears the last row's folder.
    TearDown();
    SetUp();
    // AddAssets is not called, so Things/Ribbon.prefab is in no bundle here. The GameObject row
    // still expects the message about the kind of field, not one about a missing asset.
    AddProbe(row.author);
    const Outcome built = Build();
    EXPECT_NE(built.exit, 0) << built.text;
    EXPECT_NE(built.text.find("Main.scene.json: Probe: " + row.named), std::string::npos) << built.text;
    EXPECT_NE(built.text.find(row.reason), std::string::npos) << row.reason << "\nin:\n" << built.text;
    // A rejected value must not lead to the town's code being run either.
    EXPECT_EQ(built.text.find("at build time"), std::string::npos) << built.text;
    // A failed build must leave no content folder that could be taken for a deliverable town.
    EXPECT_FALSE(fs::exists(work / "out/content")) << built.text;
  }
}

TEST_F(TownAuthoringTest, AFolderOrCommandLineThatIsNoTownFailsClearly) {
  struct Row {
    const char* what;
    std::vector<std::string> args;  // after the tool; "TOWN" and "OUT" stand for the test's folders
    std::string said;
  };
  const Row rows[] = {
      {"no folders", {"build"}, "usage: lobby-content build TOWN_DIR OUT_DIR"},
      {"a folder without town.json",
       {"build", "EMPTY", "OUT"},
       "not a town folder (it needs town.json and scripts/)"},
      {"a hostile code", {"build", "HOSTILE", "OUT"}, "\"code\" is not a safe name"},
      {"scripts that do not compile", {"build", "BROKEN", "OUT"}, "the town's scripts do not compile"},
      {"a malformed scene", {"build", "MALFORMED", "OUT"}, "Main.scene.json: malformed JSON"},
  };
  fs::create_directories(work / "empty");
  // The broken folders start as copies of a town that builds and get one fault apiece, so the
  // message a row expects can be put down to that fault.
  fs::copy(town, work / "hostile", fs::copy_options::recursive);
  Write(work / "hostile/town.json", R"({"code": "../../town_x", "scene": "Main", "versions": []})");
  fs::copy(town, work / "broken", fs::copy_options::recursive);
  Write(work / "broken/scripts/Broken.cs", "namespace Kite { class Broken { int x = ; } }");
  fs::copy(town, work / "malformed", fs::copy_options::recursive);
  // The text ends after a comma inside an object, so the parser meets the end of input where a
  // member should follow.
  Write(work / "malformed/v1/bundles/main/Main.scene.json", R"({"objects": [{"name": "Kite", )");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> words = {LOBBY_CONTENT_TOOL};
    // Taken by value, because the placeholder is overwritten with a real path while the rows are
    // const.
    for (std::string a : row.args) {
      if (a == "OUT") a = (work / "out").string();
      if (a == "EMPTY" || a == "HOSTILE" || a == "BROKEN" || a == "MALFORMED") {
        std::string lower = a;
        // tolower is undefined for negative values, which a plain char can hold, hence the cast.
        // "EMPTY" becomes "empty", the name of the folder made above.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        a = (work / lower).string();
      }
      words.push_back(a);
    }
    const Outcome o = RunQuoted(words, work / "tool.txt");
    // Exactly 1, so a crash or a tool the shell could not start (127) does not pass for a clear
    // refusal.
    EXPECT_EQ(o.exit, 1) << o.text;
    EXPECT_NE(o.text.find(row.said), std::string::npos) << row.said << "\nin:\n" << o.text;
    // The rows share one `out` folder, so content left by one of them would make the later rows
    // fail as well.
    EXPECT_FALSE(fs::exists(work / "out/content")) << o.text;
  }
  // Joined to work/out, the code "../../town_x" would climb past `work` and land beside it; this
  // checks that nothing was created there.
  EXPECT_FALSE(fs::exists(work.parent_path() / "town_x"));
}

}  // namespace
