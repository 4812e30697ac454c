#pragma once
// The one reader of outside JSON (host replies, heads, town lists, records on disk): the whole buffer is
// parsed by its length, as one value, and is refused when
//   - it holds a NUL byte anywhere (a C-string reader would stop there and take the rest for nothing),
//   - anything but white space follows the value,
//   - arrays and objects nest deeper than the limit, counted on the raw text before the parser sees it,
//     so that no later copy, comparison or dump of the value recurses deeper than the limit allows.
// The limit is the setting "limits.json_max_depth" (64 when unset or not positive) unless a caller
// passes a smaller one. Any thread.
//
//   std::string why;
//   if (std::optional<nlohmann::json> reply = engine::ReadJson(text, &why)) { ... } else { log(why); }
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The nesting limit in force: the setting, else 64.
int JsonMaxDepth();

// The value, or nothing with the reason in `error` (when given). `maxDepth` 0 takes `JsonMaxDepth()`;
// a positive one is used when smaller.
std::optional<nlohmann::json> ReadJson(std::string_view text, std::string* error = nullptr, int maxDepth = 0);
// The value, or a discarded value (`is_discarded()` true) when refused: for readers that go on to test
// the value's kind.
nlohmann::json ReadJsonOrDiscarded(std::string_view text);

// The same, keeping the members of every object in the order the text gives them.
std::optional<nlohmann::ordered_json> ReadOrderedJson(std::string_view text, std::string* error = nullptr,
                                                      int maxDepth = 0);

}  // namespace engine
