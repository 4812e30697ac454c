// The one reader of outside JSON: the whole buffer by its length, nothing after the value, no NUL byte,
// nesting within the limit (the setting or a caller's smaller one); the same refusals when the value is
// read by its events.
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

// Writes each event as a short token, so a test can see what a reader by events was given; stops at the
// event numbered `stopAt` when that is set.
struct EventTrace {
  using json = nlohmann::json;
  std::string trace;
  int events = 0;
  int stopAt = -1;

  bool Note(const std::string& token) {
    trace += token + " ";
    return ++events != stopAt;
  }
  bool null() { return Note("null"); }
  bool boolean(bool v) { return Note(v ? "true" : "false"); }
  bool number_integer(json::number_integer_t v) { return Note("i" + std::to_string(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Note("u" + std::to_string(v)); }
  bool number_float(json::number_float_t, const json::string_t& text) { return Note("f" + text); }
  bool string(json::string_t& v) { return Note("s:" + v); }
  bool binary(json::binary_t&) { return Note("binary"); }
  bool key(json::string_t& v) { return Note("k:" + v); }
  bool start_object(std::size_t) { return Note("{"); }
  bool end_object() { return Note("}"); }
  bool start_array(std::size_t) { return Note("["); }
  bool end_array() { return Note("]"); }
};

// Whether the reader by events takes `text`, with its reason when it does not.
bool ReadsAsEvents(std::string_view text, std::string* why = nullptr, int maxDepth = 0) {
  EventTrace trace;
  return engine::ReadJsonEvents(text, trace, why, maxDepth);
}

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
    std::string eventsWhy;
    EXPECT_EQ(ReadsAsEvents(c.text, &eventsWhy), c.accepted) << eventsWhy;
    if (!c.accepted) {
      EXPECT_NE(eventsWhy.find(c.why), std::string::npos) << eventsWhy;
    }
  }
}

TEST_F(JsonReaderTest, EventsComeInTheTextsOrderAndAReaderMayStop) {
  const std::string text = R"({"a":[1,-2,2.5e0,"x",true,null,{}],"a":18446744073709551615})";
  EventTrace trace;
  ASSERT_TRUE(engine::ReadJsonEvents(text, trace));
  EXPECT_EQ(trace.trace, "{ k:a [ u1 i-2 f2.5e0 s:x true null { } ] k:a u18446744073709551615 } ");

  // A reader that stops: refused with its own reason, never taken for a parse error.
  EventTrace stopping;
  stopping.stopAt = 4;
  std::string why;
  EXPECT_FALSE(engine::ReadJsonEvents(text, stopping, &why));
  EXPECT_EQ(stopping.events, 4);
  EXPECT_NE(why.find("stopped by its reader"), std::string::npos) << why;

  // A text cut anywhere is refused, whatever events came before the cut.
  for (std::size_t cut = 0; cut < text.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(ReadsAsEvents(text.substr(0, cut), &why));
    EXPECT_NE(why.find("refused"), std::string::npos) << why;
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

  // The reader by events counts the same levels on its events.
  EXPECT_TRUE(ReadsAsEvents(Nested(64)));
  EXPECT_FALSE(ReadsAsEvents(Nested(65), &why));
  EXPECT_NE(why.find("deeper than 64"), std::string::npos) << why;
  EXPECT_FALSE(ReadsAsEvents(Nested(10000)));
  EXPECT_FALSE(ReadsAsEvents(std::string(200000, '[')));
  EXPECT_FALSE(ReadsAsEvents(std::string(200000, '{')));
  EXPECT_TRUE(ReadsAsEvents("{\"value\":\"" + std::string(1000, '[') + "\"}"));
  EXPECT_FALSE(ReadsAsEvents(Nested(5), nullptr, 4));
  EXPECT_TRUE(ReadsAsEvents(Nested(4), nullptr, 4));
  EXPECT_FALSE(ReadsAsEvents(Nested(65), nullptr, 1000));
}

TEST_F(JsonReaderTest, TheLimitIsASetting) {
  const auto file = tempDir() / "settings.json";
  std::ofstream(file) << R"({"limits":{"json_max_depth":8}})";
  ASSERT_TRUE(engine::Settings::Load(file.string()));
  EXPECT_EQ(engine::JsonMaxDepth(), 8);
  EXPECT_TRUE(engine::ReadJson(Nested(8)));
  EXPECT_FALSE(engine::ReadJson(Nested(9)));
  EXPECT_TRUE(ReadsAsEvents(Nested(8)));
  EXPECT_FALSE(ReadsAsEvents(Nested(9)));
  std::ofstream(file) << R"({"limits":{"json_max_depth":-3}})";
  ASSERT_TRUE(engine::Settings::Load(file.string()));
  EXPECT_EQ(engine::JsonMaxDepth(), 64);  // an unusable setting leaves the default
}

}  // namespace
