/*
 * Checks a process-wide settings store by writing JSON to a file in the fixture's temp directory,
 * loading it, and reading values back by dotted path and type. The store is static, so values
 * outlive a test object and the teardown clears them. The cases share one path for the file and
 * cover typed lookups, failed loads on top of a good one, and the packaged settings.
 */
#include "platform/engine/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

class SettingsTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    engine::Settings::Clear();
    EngineTest::TearDown();
  }
  std::string Write(const std::string& body) {
    const auto p = tempDir() / "settings.json";
    // The temporary stream closes at the end of this statement, so the body is on disk before a
    // caller hands the path to Load. Each call replaces the previous body.
    std::ofstream(p) << body;
    return p.string();
  }
};

TEST_F(SettingsTest, DottedLookupsByType) {
  ASSERT_TRUE(engine::Settings::Load(Write(R"({"a":{"b":"secret","n":7,"f":true}})")));
  EXPECT_EQ(engine::Settings::GetString("a.b"), "secret");
  EXPECT_EQ(engine::Settings::GetInt("a.n"), 7);
  EXPECT_EQ(engine::Settings::GetBool("a.f"), true);
  EXPECT_EQ(engine::Settings::GetString("a.n"), std::nullopt);
  // Here b holds a string, so the path cannot go on to c and the lookup gives nullopt.
  EXPECT_EQ(engine::Settings::GetString("a.b.c"), std::nullopt);
  EXPECT_EQ(engine::Settings::GetString("a..b"), std::nullopt);
  EXPECT_EQ(engine::Settings::GetString(""), std::nullopt);
}

TEST_F(SettingsTest, BadFilesKeepThePreviousSettingsAndNeverLogValues) {
  ASSERT_TRUE(engine::Settings::Load(Write(R"({"k":"topsecret"})")));
  testing_support::LogCapture log;
  for (const char* bad : {"", "{", "[1,2]", "\"text\"", "{\"k\":"}) {
    EXPECT_FALSE(engine::Settings::Load(Write(bad))) << bad;
  }
  EXPECT_FALSE(engine::Settings::Load((tempDir() / "missing.json").string()));
  EXPECT_EQ(engine::Settings::GetString("k"), "topsecret");
  // A missing required key gives an empty string, not an exception.
  EXPECT_EQ(engine::Settings::Require("nope"), "");
  for (const auto& l : log.lines()) EXPECT_EQ(l.text.find("topsecret"), std::string::npos);
}

TEST_F(SettingsTest, PackagedSettingsFileIsValid) {
  EXPECT_TRUE(engine::Settings::LoadPackaged());
}

}  // namespace
