/*
 * Sends text, objects and numbers through the three log levels and checks the lines that come out:
 * their wording, their type, and that none appear while the switch is off. The calls go through
 * the table from Levels() or straight to NVLog, and the fixture's LogCapture collects what was
 * written. The switch is static state shared by the whole process, so the fixture turns it on
 * again after each test.
 */
#include "core/NVLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/common/log_capture.h"

namespace {

using NV::Game::Core::NVLog;
using testing_support::LogCapture;

// Read during static initialisation, before any test can touch the switch.
const bool kEnableAtStart = NVLog::enable;

// Returns a text chosen by the test, so the object overloads can be checked against a known
// ToString() result.
class Named : public engine::Object {
 public:
  explicit Named(std::string text) : text_(std::move(text)) {}
  std::string ToString() const override { return text_; }

 private:
  std::string text_;
};

struct Level {
  const char* name;
  engine::LogType type;
  // An overloaded name can't be stored in a std::function by itself, so lambdas in the table fix
  // one overload per field.
  std::function<void(std::string_view)> text;
  std::function<void(const engine::Object*)> object;
  std::function<void(int)> number;
};

const std::vector<Level>& Levels() {
  static const std::vector<Level> levels = {
      {"Print", engine::LogType::Log, [](std::string_view s) { NVLog::Print(s); },
       [](const engine::Object* o) { NVLog::Print(o); }, [](int v) { NVLog::Print(v); }},
      {"Warning", engine::LogType::Warning, [](std::string_view s) { NVLog::Warning(s); },
       [](const engine::Object* o) { NVLog::Warning(o); }, [](int v) { NVLog::Warning(v); }},
      {"Error", engine::LogType::Error, [](std::string_view s) { NVLog::Error(s); },
       [](const engine::Object* o) { NVLog::Error(o); }, [](int v) { NVLog::Error(v); }},
  };
  return levels;
}

class NVLogTest : public ::testing::Test {
 protected:
  // Without this, later tests in the same process would capture no lines once the switch has been
  // turned off.
  void TearDown() override { NVLog::enable = true; }
  LogCapture log_;
};

TEST_F(NVLogTest, EnabledFromProcessStart) {
  EXPECT_TRUE(kEnableAtStart);
}

TEST_F(NVLogTest, EachLevelWritesTextObjectsAndNumbersUnchangedAtItsType) {
  const Named object("Panel(Clone)");
  for (const auto& level : Levels()) {
    SCOPED_TRACE(level.name);
    // Lines from the previous level would add to the count: the second level would see 8 instead
    // of 4.
    log_.Clear();
    level.text("AppRunningEnvironment Env: 2");
    level.object(&object);
    level.object(nullptr);
    level.number(-7);
    const auto lines = log_.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "AppRunningEnvironment Env: 2");
    EXPECT_EQ(lines[1].text, "Panel(Clone)");
    EXPECT_EQ(lines[2].text, "Null");
    EXPECT_EQ(lines[3].text, "-7");
    for (const auto& line : lines) EXPECT_EQ(line.type, level.type);
  }
}

TEST_F(NVLogTest, DisabledWritesNothingAtAnyLevel) {
  NVLog::enable = false;
  const Named object("x");
  for (const auto& level : Levels()) {
    level.text("text");
    level.object(&object);
    level.object(nullptr);
    level.number(1);
  }
  // The table has no owned string or float, so both are tried on Print alone.
  NVLog::Print(std::string("owned text"));
  NVLog::Print(0.5f);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(NVLogTest, ValuesUseTheirDefaultTextForm) {
  const std::string owned = "收到native消息: {}";
  NVLog::Print(owned);
  NVLog::Print("vtdebug load video url: ");
  NVLog::Print(0.5f);
  NVLog::Print(2.0);
  NVLog::Print(true);
  NVLog::Print('c');
  const auto lines = log_.lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].text, owned);
  EXPECT_EQ(lines[1].text, "vtdebug load video url: ");
  EXPECT_EQ(lines[2].text, "0.5");
  EXPECT_EQ(lines[3].text, "2");
  EXPECT_EQ(lines[4].text, "True");
  EXPECT_EQ(lines[5].text, "c");
}

}  // namespace
