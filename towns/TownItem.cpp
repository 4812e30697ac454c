#include "towns/TownItem.h"

#include <cmath>
#include <limits>

#include "lobby/AppRunningEnvironment.h"
#include "towns/FileManager.h"

namespace NV::GameLobby {
namespace {

using nlohmann::json;

std::string Text(const json& object, const char* member) {
  const auto it = object.find(member);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A number member truncated toward zero and held to T's range; 0 when missing or not a number.
template <typename T>
T Number(const json& object, const char* member) {
  const auto it = object.find(member);
  if (it == object.end() || !it->is_number()) return 0;
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    return v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                         : static_cast<T>(v);
  }
  if (it->is_number_integer()) {
    const auto v = it->get<std::int64_t>();
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
  }
  const double v = std::trunc(it->get<double>());
  // Compared as doubles: the bounds of a 64-bit T are not all representable, so stay strictly inside.
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

}  // namespace

TownItem::Parsed TownItem::FromListElement(const json& element) {
  if (!element.is_object()) return {.refusal = "the element is not an object"};
  auto item = std::make_shared<TownItem>();
  item->game_code = Text(element, "game_code");
  if (item->game_code.empty()) return {.refusal = "the element has no game_code"};
  item->item_type = Number<std::int32_t>(element, "item_type");
  item->diverted_store_id = Text(element, "diverted_store_id");
  item->diverted_app_bundle_id = Text(element, "diverted_app_bundle_id");
  item->cartoon_resource_size = Number<std::int64_t>(element, "cartoon_resource_size");
  item->cartoon_resource_url = Text(element, "cartoon_resource_url");
  item->cartoon_resource_md5 = Text(element, "cartoon_resource_md5");
  item->game_resource_url = Text(element, "game_resource_url");
  item->game_json_md5 = Text(element, "game_json_md5");
  item->order_number = Number<std::int32_t>(element, "order_number");
  item->version = Text(element, "app_version");
  if (const auto video = element.find("introduction_video"); video != element.end() && video->is_object()) {
    item->introduction_video = IntroductionVideo{
        .show = Number<std::int32_t>(*video, "show"),
        .url = Text(*video, "url"),
    };
  }
  return {.item = std::move(item)};
}

const std::string& TownItem::asset_base_path() const {
  if (_asset_base_path.empty()) _asset_base_path = "Assets/App/res/game_list/" + game_code;
  return _asset_base_path;
}

std::optional<std::string> TownItem::CartoonCachePath() const {
  if (cartoon_resource_md5.empty()) return std::nullopt;
  return AppRunningEnvironment::GetCartoonCachePath(cartoon_resource_md5);
}

std::optional<std::string> TownItem::CartoonBundlePath() const {
  if (cartoon_resource_md5.empty()) return std::nullopt;
  return AppRunningEnvironment::GetCartoonBundlePath(cartoon_resource_md5);
}

bool TownItem::CartoonIsDownloaded() const {
  const std::optional<std::string> cached = CartoonCachePath();
  if (cached && FileManager::FileExists(*cached)) return true;
  const std::optional<std::string> packaged = CartoonBundlePath();
  return packaged && FileManager::FileExists(*packaged);
}

}  // namespace NV::GameLobby
