// The one reader of outside JSON: the whole buffer by its length, nothing after the value, no NUL byte,
// nesting within the limit (the setting or a caller's smaller one).
#include "platform/engine/json_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/engine/settings.h"
#include "tests/common/engine_fixture.h"

namespace {

using namespace std::string_literals;

class JsonReaderTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    engine::Settings::Clear();
    EngineTest::TearDown();
  }
};

std::string Nested(int depth) {
  return "{\"value\":" + std::string(static_cast<std::size_t>(depth - 1), '[') + "1" +
         std::string(static_cast<std::size_t>(depth - 1), ']') + "}";
}

TEST_F(JsonReaderTest, TheWholeBufferIsOneValue) {
  struct Case {
    std::string text;
    bool accepted;
    const char* why;  // a word of the refusal
  };
  const Case cases[] = {
      {R"({"value":1})", true, ""},
      {" \n\t{\"value\":[1,2,{\"a\":\"b\\u0000c\"}]}\r\n ", true, ""},  // an escaped NUL is text
      {"{\"value\":1}\0anything"s, false, "NUL"},
      {"{\"value\":\"a\0b\"}"s, false, "NUL"},
      {"\0"s, false, "NUL"},
      {R"({"value":1}{"value":2})", false, "refused"},
      {R"({"value":1} x)", false, "refused"},
      {R"({"value":1)", false, "refused"},
      {"", false, "refused"},
      {"   ", false, "refused"},
      {"{\"value\":1}\xef\xbb\xbf", false, "refused"},
      {"nul", false, "refused"},
      {"[1,]", false, "refused"},
      {"{\"a\":1,}", false, "refused"},
      {"// c\n1", false, "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    std::string why;
    const auto value = engine::ReadJson(c.text, &why);
    EXPECT_EQ(value.has_value(), c.accepted) << why;
    if (!c.accepted) {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    EXPECT_EQ(engine::ReadOrderedJson(c.text).has_value(), c.accepted);
  }
}

TEST_F(JsonReaderTest, NestingIsHeldToTheLimit) {
  EXPECT_EQ(engine::JsonMaxDepth(), 64);
  EXPECT_TRUE(engine::ReadJson(Nested(64)));
  std::string why;
  EXPECT_FALSE(engine::ReadJson(Nested(65), &why));
  EXPECT_NE(why.find("deeper than 64"), std::string::npos) << why;
  // Ten thousand levels in a host reply: refused before any parser recursion.
  EXPECT_FALSE(engine::ReadJson(Nested(10000)));
  EXPECT_FALSE(engine::ReadJson(std::string(200000, '[')));
  // Brackets inside strings are text.
  EXPECT_TRUE(engine::ReadJson("{\"value\":\"" + std::string(1000, '[') + "\"}"));
  // A caller may ask for less, never for more.
  EXPECT_FALSE(engine::ReadJson(Nested(5), nullptr, 4));
  EXPECT_TRUE(engine::ReadJson(Nested(4), nullptr, 4));
  EXPECT_FALSE(engine::ReadJson(Nested(65), nullptr, 1000));
}

TEST_F(JsonReaderTest, TheLimitIsASetting) {
  const auto file = tempDir() / "settings.json";
  std::ofstream(file) << R"({"limits":{"json_max_depth":8}})";
  ASSERT_TRUE(engine::Settings::Load(file.string()));
  EXPECT_EQ(engine::JsonMaxDepth(), 8);
  EXPECT_TRUE(engine::ReadJson(Nested(8)));
  EXPECT_FALSE(engine::ReadJson(Nested(9)));
  std::ofstream(file) << R"({"limits":{"json_max_depth":-3}})";
  ASSERT_TRUE(engine::Settings::Load(file.string()));
  EXPECT_EQ(engine::JsonMaxDepth(), 64);  // an unusable setting leaves the default
}

}  // namespace
