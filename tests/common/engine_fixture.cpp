/*
 * Gives each test its own folders, manual clock and engine. SetUp fills in the settings, lets
 * Configure change them and only then hands them to the engine; TearDown resets the engine before
 * it deletes the folders.
 */
#include "tests/common/engine_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "platform/engine/log.h"

namespace testing_support {

void EngineTest::SetUp() {
  std::random_device rd;
  // The process id and a random number keep test processes that run side by side out of each
  // other's folders.
  temp_dir_ = std::filesystem::temp_directory_path() /
              ("lobby-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(temp_dir_ / "persistent");
  std::filesystem::create_directories(temp_dir_ / "cache");
  clock_ = std::make_shared<engine::ManualClock>();
  engine::EngineSettings settings;
  settings.clock = clock_;
  settings.persistent_path = (temp_dir_ / "persistent").string();
  settings.temporary_path = (temp_dir_ / "cache").string();
  if (const char* res = std::getenv("LOBBY_RESOURCES")) settings.packaged_path = res;
  Configure(settings);
  engine::Engine::Reset(std::move(settings));
  // LOBBY_TEST_LOG=1 echoes the engine log to standard error, to see what a failing test went through.
  if (const char* echo = std::getenv("LOBBY_TEST_LOG"); echo && std::string(echo) == "1")
    engine::Debug::SetConsoleEcho(true);
}

void EngineTest::TearDown() {
  engine::Engine::Reset();
  std::error_code ec;
  // With the error code overload a failed removal is ignored instead of throwing.
  std::filesystem::remove_all(temp_dir_, ec);
}

}  // namespace testing_support
