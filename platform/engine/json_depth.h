#pragma once
// How deeply a JSON text nests, counted on the raw text before any parser sees it, so that hostile input
// (a file of ten thousand '[') can't drive a recursive parser past its limits. Every reader of outside
// JSON checks it first.
#include <string_view>

namespace engine {

// Depth of the deepest array or object in `text` (0 for a scalar or an empty text); brackets inside
// strings, escaped quotes included, don't count. Stops counting once past `limit` and answers a depth
// above it.
int JsonNestingDepth(std::string_view text, int limit);

}  // namespace engine
