// The engine's preferences: typed values, what reaches the disk and when, a restart of the engine, and
// damaged or unwritable files.
#include "platform/engine/player_prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

class PlayerPrefsTest : public testing_support::EngineTest {
 protected:
  // A new process for the engine: same folders, nothing in memory.
  void Restart() {
    engine::EngineSettings settings;
    settings.clock = std::make_shared<engine::ManualClock>();
    // The folders are read from the running engine and have to be copied before Reset replaces it.
    settings.persistent_path = engine::Application::persistentDataPath();
    settings.temporary_path = engine::Application::temporaryCachePath();
    // Reset does not save preferences by itself, so whatever was not written before is lost, as in
    // a killed process.
    engine::Engine::Reset(std::move(settings));
  }
  static fs::path File() {
    return fs::path(engine::Application::persistentDataPath()) / PlayerPrefs::kFileName;
  }
  static std::string ReadFile(const fs::path& p) {
    // Binary mode keeps line ends as they are, so the text can be compared byte for byte.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteFile(const fs::path& p, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // before a restart reads it.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }
};

TEST_F(PlayerPrefsTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
  ASSERT_TRUE(PlayerPrefs::SetInt("count", std::numeric_limits<int>::min()));
  ASSERT_TRUE(PlayerPrefs::SetFloat("volume", 0.3f));
  // JSON has no number for infinity or NaN, so these two need a form of their own in the file.
  ASSERT_TRUE(PlayerPrefs::SetFloat("far", std::numeric_limits<float>::infinity()));
  ASSERT_TRUE(PlayerPrefs::SetFloat("odd", std::numeric_limits<float>::quiet_NaN()));
  ASSERT_TRUE(PlayerPrefs::SetString("version", "2.12.8 — ünïcode"));
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_TRUE(PlayerPrefs::SetInt("unsaved", 1));
  // The saved file still holds the minimum, and the later 5 exists only in memory until the
  // restart.
  ASSERT_TRUE(PlayerPrefs::SetInt("count", 5));

  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("count"), std::numeric_limits<int>::min());
  // Exact equality is intended: a float must come back as the same value, not a rounded one.
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.3f);
  EXPECT_EQ(PlayerPrefs::GetFloat("far"), std::numeric_limits<float>::infinity());
  // NaN is not equal to itself, so it needs isnan.
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("odd")));
  EXPECT_EQ(PlayerPrefs::GetString("version"), "2.12.8 — ünïcode");
  EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
  // No temporary file may stay behind after a successful save. The operator += adds the ending to
  // the name without a path separator.
  EXPECT_FALSE(fs::exists(fs::path(File()) += ".tmp"));
}

TEST_F(PlayerPrefsTest, PauseAndQuitWriteButAResumeDoesNot) {
  ASSERT_TRUE(PlayerPrefs::SetInt("paused", 1));
  // false means resume. There is an unsaved value, yet no file appears.
  engine::Engine::Get().SendApplicationPause(false);
  EXPECT_FALSE(fs::exists(File()));
  engine::Engine::Get().SendApplicationPause(true);
  ASSERT_TRUE(fs::exists(File()));
  ASSERT_TRUE(PlayerPrefs::SetInt("quit", 2));
  // Save is never called in this test, so both values reach the disk through the pause and the
  // quit alone.
  engine::Engine::Get().SendApplicationQuit();
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("paused"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("quit"), 2);
}

TEST_F(PlayerPrefsTest, EachKeyHoldsOneTypedValue) {
  ASSERT_TRUE(PlayerPrefs::SetInt("k", 7));
  // An int is not converted for a float or string read. The caller gets its default, as if the key
  // were missing.
  EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
  // The new type replaces the int under the same key instead of standing beside it.
  ASSERT_TRUE(PlayerPrefs::SetString("k", "seven"));
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "seven");
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  EXPECT_TRUE(PlayerPrefs::HasKey("k"));
  PlayerPrefs::DeleteKey("k");
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));

  ASSERT_TRUE(PlayerPrefs::SetInt("a", 1));
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteAll();
  // The deletion is saved as well, since the file from the first Save still holds the key.
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

TEST_F(PlayerPrefsTest, TextThatIsNotUtf8IsRefusedAndDoesNotBlockSaving) {
  testing_support::LogCapture log;
  // C3 opens a two-byte character, but 28 is not a valid second byte.
  EXPECT_FALSE(PlayerPrefs::SetString("name", "\xC3\x28"));
  EXPECT_FALSE(PlayerPrefs::SetString("name", "\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(PlayerPrefs::SetString("name", "\xE2\x82"));      // cut short
  // Keys have to be UTF-8 too, not just values.
  EXPECT_FALSE(PlayerPrefs::SetInt("\xFF", 1));
  EXPECT_FALSE(PlayerPrefs::HasKey("name"));
  EXPECT_EQ(log.Count(engine::LogType::Error), 4);
  ASSERT_TRUE(PlayerPrefs::SetString("name", "\xF0\x9F\x90\xB1"));
  // Refused text was never stored, so nothing is left that could make the save fail.
  EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PlayerPrefsTest, ADamagedFileIsReportedKeptAsideAndReplacedByTheNextSave) {
  // This file is accepted at the end, which shows that pin is missing in the loop because of the
  // damage and not because of how the entry is written.
  const std::string valid_secret =
      R"({"format":"player-prefs","version":1,"values":{"pin":{"type":"string","value":"s3cr3t"}}})";
  // The list goes from text that is not JSON, through a wrong format, version or missing values,
  // to single bad entries. 4294967296 is 2 to the power of 32 and does not fit an int. One bad
  // entry rejects the whole file, including a good pin next to it.
  const char* damaged[] = {
      "",
      "{",
      "[1,2]",
      R"({"format":"other","version":1,"values":{}})",
      R"({"format":"player-prefs","version":2,"values":{}})",
      R"({"format":"player-prefs","version":1})",
      R"({"format":"player-prefs","version":1,"values":{"pin":{"type":"string","value":"s3cr3t"},"n":{"type":"int","value":1.5}}})",
      R"({"format":"player-prefs","version":1,"values":{"pin":{"type":"string","value":"s3cr3t"},"n":{"type":"int","value":4294967296}}})",
      R"({"format":"player-prefs","version":1,"values":{"pin":{"type":"string","value":"s3cr3t"},"n":{"type":"blob","value":"x"}}})",
      R"({"format":"player-prefs","version":1,"values":{"pin":{"type":"string","value":"s3cr3t"},"n":{"type":"float","value":"big"}}})",
      R"({"format":"player-prefs","version":1,"values":{"pin":{"type":"string","value":7}}})",
      R"({"format":"player-prefs","version":1,"values":{"pin":"s3cr3t"}})",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    WriteFile(File(), text);
    Restart();
    testing_support::LogCapture log;
    // The capture starts after the restart and still sees the report, so the file is read on first
    // use.
    EXPECT_FALSE(PlayerPrefs::HasKey("pin"));
    EXPECT_EQ(log.Count(File().string() + ": damaged preferences file"), 1);
    // The report may name the file but must not repeat stored values, which can be private.
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos);
    // The copy is exact, and each round replaces the one left by the round before.
    EXPECT_EQ(ReadFile(fs::path(File()) += ".damaged"), text);
    ASSERT_TRUE(PlayerPrefs::SetInt("fresh", 1));
    ASSERT_TRUE(PlayerPrefs::Save());
  }
  WriteFile(File(), valid_secret);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("pin"), "s3cr3t");
}

TEST_F(PlayerPrefsTest, AFailedWriteIsReportedAndRetriedLater) {
  fs::create_directories(File());  // a folder where the file belongs: the rename cannot replace it
  ASSERT_TRUE(PlayerPrefs::SetInt("k", 3));
  testing_support::LogCapture log;
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(log.Count("cannot write the preferences"), 1);
  // A failed save leaves the values in memory untouched.
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
  fs::remove(File());
  // Nothing was set since the failure, so the store must still know that it has unwritten changes.
  EXPECT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
}

TEST_F(PlayerPrefsTest, DestroyingTheListenerObjectLosesNothing) {
  ASSERT_TRUE(PlayerPrefs::SetInt("k", 3));
  // The store keeps an object in the scene to hear about pause and quit, and game code can destroy
  // it like any other.
  engine::GameObject* holder = engine::GameObject::Find("[PlayerPrefs]");
  ASSERT_NE(holder, nullptr);
  engine::Object::DestroyImmediate(holder);
  // The values do not live in that object, so they outlast it.
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
  engine::Engine::Get().SendApplicationQuit();  // a new listener carries the quit
  Restart();
  // Neither Save nor another Set was called, so a quit that nobody heard would have lost the value
  // here.
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
}

}  // namespace
