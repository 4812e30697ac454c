#pragma once
// Reading a town-list document straight into town items, without a JSON value for the whole list.
// Internal to the catalogue and its tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "towns/TownItem.h"

namespace NV::GameLobby::detail {

struct TownListDocument {
  // One item for every element of "game_items" that is an object with a non-empty "game_code", in the
  // document's order, read member by member as `TownItem::FromListElement` reads it. Whether an item
  // is shown (its code, its version) is the catalogue's decision.
  std::vector<std::shared_ptr<TownItem>> items;
  // The document's "play_time_items" when it is an array, else null.
  nlohmann::json play_time_items;
  // The document's "plus_switch" as `ListInt32` reads it; 1 when absent or not a number.
  std::int32_t plus_switch = 1;
};

// The town list in `text`. A member given twice counts as its last value, as in a parsed JSON object.
// Nothing, with the reason in `error` (when given), for text that `engine::ReadJson` refuses (NUL bytes,
// trailing bytes, nesting past the limit, no JSON), for a document that is not an object, and for one
// whose "game_items" is missing or not an array. Any thread.
std::optional<TownListDocument> ReadTownList(std::string_view text, std::string* error = nullptr);

}  // namespace NV::GameLobby::detail
