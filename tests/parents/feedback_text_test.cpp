// The feedback form's character cut and count: whole UTF-8 characters only, and always valid UTF-8 out,
// whatever bytes came in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "parents/EvaluateRoastAlertUI.h"

namespace {

using NV::GameLobby::EvaluateRoastAlertUI;

TEST(FeedbackTextTest, TheCutKeepsWholeCharactersAndMendsBrokenBytes) {
  struct Row {
    const char* what;
    std::string text;
    std::size_t count;
    std::string cut;
    std::size_t characters;  // of `text`
  };
  const std::string kReplacement = "\xEF\xBF\xBD";
  const std::vector<Row> rows = {
      {"ascii shorter than the cut", "abc", 5, "abc", 3},
      {"ascii cut", "abcdef", 4, "abcd", 6},
      {"two-byte letters", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9", 3},
      {"three-byte at the edge", "ab\xE2\x98\x85", 3, "ab\xE2\x98\x85", 3},
      {"four-byte emoji", "\xF0\x9F\x90\xBB\xF0\x9F\x90\xBB", 1, "\xF0\x9F\x90\xBB", 2},
      {"zero characters", "abc", 0, "", 3},
      {"empty", "", 10, "", 0},
      {"truncated sequence at the end", "a\xE2\x98", 5, "a" + kReplacement + kReplacement, 3},
      {"stray continuation byte", "\x80z", 2, kReplacement + "z", 2},
      {"overlong form", "\xC0\xAF", 2, kReplacement + kReplacement, 2},
      {"surrogate", "\xED\xA0\x80", 1, kReplacement, 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 4, kReplacement + kReplacement + kReplacement + kReplacement, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string cut = EvaluateRoastAlertUI::CutToCharacters(row.text, row.count);
    EXPECT_EQ(cut, row.cut);
    EXPECT_EQ(EvaluateRoastAlertUI::CountCharacters(row.text), row.characters);
    // What is cut goes out as JSON text: it must always be valid UTF-8.
    EXPECT_NO_THROW((void)nlohmann::json(cut).dump());
  }
}

}  // namespace
