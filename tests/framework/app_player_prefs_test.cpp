// The app's prefixed preferences over the engine's preferences file.
#include "framework/AppPlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::PlayerPrefs;
using RLFramework::AppPlayerPrefs;

class AppPlayerPrefsTest : public testing_support::EngineTest {
 protected:
  // A new process: same folders, nothing in memory, no quit notice given.
  void Restart() {
    // Both folders are read from the running engine, so the settings must be complete before Reset
    // replaces it. Nothing is saved here on purpose: only values a setter has already written can
    // be found afterwards.
    engine::EngineSettings settings;
    settings.clock = std::make_shared<engine::ManualClock>();
    settings.persistent_path = engine::Application::persistentDataPath();
    settings.temporary_path = engine::Application::temporaryCachePath();
    engine::Engine::Reset(std::move(settings));
  }
};

// Reading through PlayerPrefs shows the stored keys as they are, prefix included; reading through
// AppPlayerPrefs hides the prefix.
TEST_F(AppPlayerPrefsTest, KeysCarryTheAppPrefixAndEverySetIsWrittenAtOnce) {
  ASSERT_TRUE(AppPlayerPrefs::SetString("latest_app_version", "2.12.8"));
  ASSERT_TRUE(AppPlayerPrefs::SetInt("launches", 3));
  ASSERT_TRUE(AppPlayerPrefs::SetFloat("volume", 0.5f));
  EXPECT_TRUE(PlayerPrefs::HasKey("com.plumio.rovodiza.app.latest_app_version"));
  EXPECT_FALSE(PlayerPrefs::HasKey("latest_app_version"));

  Restart();
  EXPECT_TRUE(AppPlayerPrefs::HasKey("latest_app_version"));
  EXPECT_EQ(AppPlayerPrefs::GetString("latest_app_version"), "2.12.8");
  EXPECT_EQ(AppPlayerPrefs::GetInt("launches"), 3);
  EXPECT_EQ(AppPlayerPrefs::GetFloat("volume"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("com.plumio.rovodiza.app.latest_app_version"), "2.12.8");

  // A deletion is written at once too: after the restart the key is still gone, while its
  // neighbour remains.
  AppPlayerPrefs::DeleteKey("launches");
  Restart();
  EXPECT_FALSE(AppPlayerPrefs::HasKey("launches"));
  EXPECT_TRUE(AppPlayerPrefs::HasKey("volume"));
}

// Without an explicit default a missing key gives 0 or an empty text, and asking for it does not
// create it.
TEST_F(AppPlayerPrefsTest, MissingKeysGiveTheDefaults) {
  EXPECT_EQ(AppPlayerPrefs::GetInt("never"), 0);
  EXPECT_EQ(AppPlayerPrefs::GetInt("never", 12), 12);
  EXPECT_EQ(AppPlayerPrefs::GetFloat("never", 1.5f), 1.5f);
  EXPECT_EQ(AppPlayerPrefs::GetString("never"), "");
  EXPECT_EQ(AppPlayerPrefs::GetString("never", "fallback"), "fallback");
  EXPECT_FALSE(AppPlayerPrefs::HasKey("never"));
}

TEST_F(AppPlayerPrefsTest, UnprefixedKeysOfOtherCodeAreNotVisible) {
  ASSERT_TRUE(PlayerPrefs::SetString("latest_app_version", "9.9.9"));
  EXPECT_FALSE(AppPlayerPrefs::HasKey("latest_app_version"));
  EXPECT_EQ(AppPlayerPrefs::GetString("latest_app_version", "none"), "none");
  // Deletes only the prefixed key, which does not exist, so the unprefixed value must survive.
  AppPlayerPrefs::DeleteKey("latest_app_version");
  EXPECT_EQ(PlayerPrefs::GetString("latest_app_version"), "9.9.9");
}

TEST_F(AppPlayerPrefsTest, SettersReportFailure) {
  testing_support::LogCapture log;
  // The byte 0xFF cannot occur in UTF-8, so the text is refused before any write is tried. That is
  // why the log shows one refusal but only two failed writes.
  EXPECT_FALSE(AppPlayerPrefs::SetString("name", "\xFF"));
  // A folder where the preferences file belongs: the value cannot be written.
  const auto file = std::filesystem::path(engine::Application::persistentDataPath()) / PlayerPrefs::kFileName;
  std::filesystem::create_directories(file);
  EXPECT_FALSE(AppPlayerPrefs::SetInt("launches", 1));
  EXPECT_FALSE(AppPlayerPrefs::SetFloat("volume", 1.0f));
  EXPECT_EQ(log.Count("refused a text that is not UTF-8"), 1);
  EXPECT_EQ(log.Count("cannot write the preferences"), 2);
  // With the folder gone, the next setter can create the file.
  std::filesystem::remove(file);
  EXPECT_TRUE(AppPlayerPrefs::SetString("name", "Nuko"));
  Restart();
  // A false result from SetInt does not undo the change.
  EXPECT_EQ(AppPlayerPrefs::GetInt("launches"), 1);  // kept in memory and written with the next write
}

}  // namespace
