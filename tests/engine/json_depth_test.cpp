// The raw-text depth count every reader of outside JSON runs before parsing.
#include "platform/engine/json_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonNestingDepth, CountsArraysAndObjectsButNotWhatStringsHold) {
  struct Case {
    std::string text;
    int depth;
  };
  const Case cases[] = {
      {"", 0},
      {"42", 0},
      {"[]", 1},
      {R"({"a": [1, {"b": []}]})", 4},
      {R"(["[[[", "{{{"])", 1},
      {R"(["a \" [[[ \\", [2]])", 2},  // an escaped quote does not end the string; an escaped backslash does
      {"[[[", 3},                      // truncated text still counts what it opened
      {"]]][", 0},                     // closers first never count below the top
  };
  for (const Case& c : cases) EXPECT_EQ(engine::JsonNestingDepth(c.text, 100), c.depth) << c.text;
}

TEST(JsonNestingDepth, StopsOncePastItsLimit) {
  const std::string hostile(1 << 20, '[');
  const int depth = engine::JsonNestingDepth(hostile, 16);
  EXPECT_GT(depth, 16);
  EXPECT_LE(depth, 17);
}

}  // namespace
