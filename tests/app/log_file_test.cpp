// The run's log file and the log's echo: every line once with its stack once, a town script's lines
// marked with the town, lines from other threads whole, and a file that cannot be written reported.
#include "app/lobby_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "tests/app/program_runs.h"
#include "tests/common/engine_fixture.h"

namespace {

using app_testing::ReadAll;

// Counts matches that don't overlap, as the search resumes behind each one: "aa" is found once in
// "aaa". `part` must not be empty, or the search would stay on the same spot.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class LogFileTest : public testing_support::EngineTest {
 protected:
  // The labeler is shared by the whole process, so it is cleared here, even after a test that an
  // ASSERT ended early. Left in place, it would mark script lines of later tests with
  // `town_harbor`.
  void TearDown() override {
    engine::Debug::SetScriptLabeler(nullptr);
    EngineTest::TearDown();
  }
};

TEST_F(LogFileTest, WritesEveryLineWithItsStackOnceAndMarksTownLines) {
  lobby_app::LogFile log;
  std::string error;
  const auto path = tempDir() / "logs" / "lobby.log";
  ASSERT_TRUE(log.Open(path.string(), error)) << error;
  engine::Debug::Log("engine line");
  // A script's Log line carries its stack in its text as well.
  engine::Debug::Write(engine::LogType::Log, "lamp lit\n  at Harbor.Lamp.Start ()",
                       "  at Harbor.Lamp.Start ()", engine::LogOrigin::Script);
  // Set only now: the lamp line above was written without a labeler and gets the plain `[script]`
  // mark, the boat line below gets the town's name.
  engine::Debug::SetScriptLabeler([] { return std::string("town_harbor"); });
  engine::Debug::Write(engine::LogType::Exception, "NullReferenceException: boat", "  at Harbor.Boat.Sail ()",
                       engine::LogOrigin::Script);
  // Joined at once, so the worker's line is written before `Close`.
  std::thread([] { engine::Debug::LogWarning("from a worker"); }).join();
  log.Close();
  engine::Debug::Log("after the close");

  const std::string text = ReadAll(path);
  EXPECT_NE(text.find("[Log] engine line\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Log] [script] lamp lit\n  at Harbor.Lamp.Start ()\n"), std::string::npos) << text;
  // The lamp's stack was passed twice, in the text and as the stack argument, and may stand in the
  // file once.
  EXPECT_EQ(Count(text, "at Harbor.Lamp.Start"), 1u) << text;
  EXPECT_NE(text.find("[Exception] [town_harbor] NullReferenceException: boat\n  at Harbor.Boat.Sail ()\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[Warning] from a worker\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("after the close"), std::string::npos) << text;
  // One mark for the lamp line and one for the boat line; a third would mean that an engine line
  // was marked too.
  EXPECT_EQ(Count(text, "[town_harbor]") + Count(text, "[script]"), 2u) << "only script lines are marked";

  // A second run starts the file afresh.
  ASSERT_TRUE(log.Open(path.string(), error)) << error;
  engine::Debug::Log("second run");
  log.Close();
  EXPECT_EQ(ReadAll(path).find("engine line"), std::string::npos);
}

TEST_F(LogFileTest, TheEchoPrintsAStackOnce) {
  const bool echo = engine::Debug::ConsoleEcho();
  engine::Debug::SetConsoleEcho(true);
  testing::internal::CaptureStderr();
  engine::Debug::Write(engine::LogType::Log, "hello\n  at Town.Start ()", "  at Town.Start ()",
                       engine::LogOrigin::Script);
  engine::Debug::Write(engine::LogType::Error, "broken", "  at Town.Update ()");
  const std::string err = testing::internal::GetCapturedStderr();
  // The echo setting outlives the test, so the earlier value is put back before the check.
  engine::Debug::SetConsoleEcho(echo);
  // The two lines cover both cases: a stack already inside the message is not repeated, and one
  // given only as an argument is added below it.
  EXPECT_EQ(err, "[Log] [script] hello\n  at Town.Start ()\n[Error] broken\n  at Town.Update ()\n");
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenIsReported) {
  // A plain file stands where the path needs a folder, so opening fails whatever rights the user
  // has. The temporary stream closes at the end of this statement.
  std::ofstream(tempDir() / "plain") << "a file, not a folder";
  lobby_app::LogFile log;
  std::string error;
  EXPECT_FALSE(log.Open((tempDir() / "plain" / "lobby.log").string(), error));
  EXPECT_NE(error.find("can't write the log"), std::string::npos) << error;
  EXPECT_FALSE(log.isOpen());
  // Logging after a failed `Open` must do no harm; getting past this line is the check.
  engine::Debug::Log("nothing listens");
}

}  // namespace
