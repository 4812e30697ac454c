#include "towns/detail/town_list_reader.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine/json_reader.h"
#include "towns/detail/catalogue_version.h"

namespace NV::GameLobby::detail {
namespace {

using nlohmann::json;

// A list number held to T's range, truncated toward zero, as a parsed element's number member reads.
template <typename T>
T FromInteger(std::int64_t v) {
  if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}
template <typename T>
T FromUnsigned(std::uint64_t v) {
  return v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                       : static_cast<T>(v);
}
template <typename T>
T FromFloat(double value) {
  const double v = std::trunc(value);
  if (std::isnan(v)) return 0;
  // Compared as doubles: the bounds of a 64-bit T are not all representable, so stay strictly inside.
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

// The members the catalogue reads, at each level of the document.
enum class Member {
  kOther,
  // The document.
  kGameItems,
  kPlayTimeItems,
  kPlusSwitch,
  // An element: text members, then number members, then the video.
  kGameCode,
  kDivertedStoreId,
  kDivertedAppBundleId,
  kCartoonResourceUrl,
  kCartoonResourceMd5,
  kGameResourceUrl,
  kGameJsonMd5,
  kAppVersion,
  kItemType,
  kCartoonResourceSize,
  kOrderNumber,
  kIntroductionVideo,
  // The video.
  kShow,
  kUrl,
};

Member DocumentMember(std::string_view key) {
  if (key == "game_items") return Member::kGameItems;
  if (key == "play_time_items") return Member::kPlayTimeItems;
  if (key == "plus_switch") return Member::kPlusSwitch;
  return Member::kOther;
}

Member ElementMember(std::string_view key) {
  static constexpr std::pair<std::string_view, Member> kMembers[] = {
      {"game_code", Member::kGameCode},
      {"item_type", Member::kItemType},
      {"diverted_store_id", Member::kDivertedStoreId},
      {"diverted_app_bundle_id", Member::kDivertedAppBundleId},
      {"cartoon_resource_size", Member::kCartoonResourceSize},
      {"cartoon_resource_url", Member::kCartoonResourceUrl},
      {"cartoon_resource_md5", Member::kCartoonResourceMd5},
      {"game_resource_url", Member::kGameResourceUrl},
      {"game_json_md5", Member::kGameJsonMd5},
      {"order_number", Member::kOrderNumber},
      {"app_version", Member::kAppVersion},
      {"introduction_video", Member::kIntroductionVideo},
  };
  for (const auto& [name, member] : kMembers)
    if (key == name) return member;
  return Member::kOther;
}

Member VideoMember(std::string_view key) {
  if (key == "show") return Member::kShow;
  if (key == "url") return Member::kUrl;
  return Member::kOther;
}

// The parser's events for one document. The levels it reads are the document (depth 1), the
// "game_items" array (2), an element (3) and its video (4); "play_time_items" is built as a JSON value,
// and every other container is passed over. Each member is set back to its missing value when its key
// comes, so that a member given twice takes its last value whatever the types.
class TownListEvents {
 public:
  // Outside the play times no member the catalogue reads is a null or a boolean.
  bool null() { return !building() || Build(json(nullptr)); }
  bool boolean(bool value) { return !building() || Build(json(value)); }
  bool number_integer(json::number_integer_t value) {
    if (building()) return Build(json(value));
    return Number(json(value), FromInteger<std::int32_t>(value), FromInteger<std::int64_t>(value));
  }
  bool number_unsigned(json::number_unsigned_t value) {
    if (building()) return Build(json(value));
    return Number(json(value), FromUnsigned<std::int32_t>(value), FromUnsigned<std::int64_t>(value));
  }
  bool number_float(json::number_float_t value, const json::string_t&) {
    if (building()) return Build(json(value));
    return Number(json(value), FromFloat<std::int32_t>(value), FromFloat<std::int64_t>(value));
  }
  bool string(json::string_t& value) {
    if (building()) return Build(json(value));
    if (skip_ > 0 || member_ == Member::kOther) return true;
    // Copied rather than moved: the parser reuses its buffer for the next token.
    if (depth_ == 3 && element_) {
      if (std::string* field = TextField(*element_, member_)) field->assign(value);
    } else if (depth_ == 4 && element_ && element_->introduction_video && member_ == Member::kUrl) {
      element_->introduction_video->url.assign(value);
    }
    return true;
  }
  bool binary(json::binary_t&) { return true; }  // never in JSON text

  bool key(json::string_t& value) {
    if (building()) {
      buildKey_ = value;
      return true;
    }
    if (skip_ > 0) return true;
    switch (depth_) {
      case 1:
        member_ = DocumentMember(value);
        // Reset: a later "game_items" replaces an earlier one, and so on.
        if (member_ == Member::kGameItems) {
          document_.items.clear();
          haveItems_ = false;
        } else if (member_ == Member::kPlayTimeItems) {
          document_.play_time_items = nullptr;
        } else if (member_ == Member::kPlusSwitch) {
          document_.plus_switch = 1;
        }
        break;
      case 3:
        member_ = ElementMember(value);
        if (element_) ResetField(*element_, member_);
        break;
      case 4:
        member_ = VideoMember(value);
        if (element_ && element_->introduction_video) {
          if (member_ == Member::kShow) element_->introduction_video->show = 0;
          if (member_ == Member::kUrl) element_->introduction_video->url.clear();
        }
        break;
      default:
        member_ = Member::kOther;
    }
    return true;
  }

  bool start_object(std::size_t) {
    if (building()) return BuildOpen(json::object());
    if (skip_ > 0) return ++skip_, true;
    if (depth_ == 0) {
      depth_ = 1;
      isObject_ = true;
      member_ = Member::kOther;
      return true;
    }
    if (depth_ == 2) {
      depth_ = 3;
      element_ = std::make_shared<TownItem>();
      member_ = Member::kOther;
      return true;
    }
    if (depth_ == 3 && element_ && member_ == Member::kIntroductionVideo) {
      depth_ = 4;
      element_->introduction_video = TownItem::IntroductionVideo{};
      member_ = Member::kOther;
      return true;
    }
    skip_ = 1;
    return true;
  }
  bool end_object() {
    if (building()) return BuildClose();
    if (skip_ > 0) return --skip_, true;
    if (depth_ == 4) {
      depth_ = 3;
      member_ = Member::kOther;
    } else if (depth_ == 3) {
      depth_ = 2;
      if (element_ && !element_->game_code.empty()) document_.items.push_back(std::move(element_));
      element_.reset();
    } else {
      depth_ = 0;
    }
    return true;
  }
  bool start_array(std::size_t) {
    if (building()) return BuildOpen(json::array());
    if (skip_ > 0) return ++skip_, true;
    if (depth_ == 0) {
      // No town list: there is nothing more to read.
      notObject_ = true;
      return false;
    }
    if (depth_ == 1 && member_ == Member::kGameItems) {
      depth_ = 2;
      haveItems_ = true;
      return true;
    }
    if (depth_ == 1 && member_ == Member::kPlayTimeItems) {
      document_.play_time_items = json::array();
      build_.push_back(&document_.play_time_items);
      return true;
    }
    skip_ = 1;
    return true;
  }
  bool end_array() {
    if (building()) return BuildClose();
    if (skip_ > 0) return --skip_, true;
    // Only the items array is read as an array at this level.
    depth_ = 1;
    member_ = Member::kOther;
    return true;
  }

  bool isObject() const { return isObject_; }
  bool notObject() const { return notObject_; }
  bool haveItems() const { return haveItems_; }
  TownListDocument& document() { return document_; }

 private:
  static std::string* TextField(TownItem& item, Member member) {
    switch (member) {
      case Member::kGameCode:
        return &item.game_code;
      case Member::kDivertedStoreId:
        return &item.diverted_store_id;
      case Member::kDivertedAppBundleId:
        return &item.diverted_app_bundle_id;
      case Member::kCartoonResourceUrl:
        return &item.cartoon_resource_url;
      case Member::kCartoonResourceMd5:
        return &item.cartoon_resource_md5;
      case Member::kGameResourceUrl:
        return &item.game_resource_url;
      case Member::kGameJsonMd5:
        return &item.game_json_md5;
      case Member::kAppVersion:
        return &item.version;
      default:
        return nullptr;
    }
  }
  static void ResetField(TownItem& item, Member member) {
    if (std::string* field = TextField(item, member)) field->clear();
    switch (member) {
      case Member::kItemType:
        item.item_type = 0;
        break;
      case Member::kCartoonResourceSize:
        item.cartoon_resource_size = 0;
        break;
      case Member::kOrderNumber:
        item.order_number = 0;
        break;
      case Member::kIntroductionVideo:
        item.introduction_video.reset();
        break;
      default:
        break;
    }
  }

  // A number: `value` for the document's switch, `i32` and `i64` for an element's members.
  bool Number(const json& value, std::int32_t i32, std::int64_t i64) {
    if (skip_ > 0) return true;
    if (depth_ == 1 && member_ == Member::kPlusSwitch) {
      document_.plus_switch = ListInt32(value).value_or(1);
    } else if (depth_ == 3 && element_) {
      if (member_ == Member::kItemType) element_->item_type = i32;
      if (member_ == Member::kOrderNumber) element_->order_number = i32;
      if (member_ == Member::kCartoonResourceSize) element_->cartoon_resource_size = i64;
    } else if (depth_ == 4 && element_ && element_->introduction_video && member_ == Member::kShow) {
      element_->introduction_video->show = i32;
    }
    return true;
  }

  // --- Building "play_time_items".

  bool building() const { return !build_.empty(); }
  json& Place(json&& value) {
    json& top = *build_.back();
    if (top.is_array()) {
      top.push_back(std::move(value));
      return top.back();
    }
    // As a parsed object: a key given twice keeps its last value.
    json& slot = top[buildKey_];
    slot = std::move(value);
    return slot;
  }
  bool Build(json&& value) {
    Place(std::move(value));
    return true;
  }
  bool BuildOpen(json&& container) {
    build_.push_back(&Place(std::move(container)));
    return true;
  }
  bool BuildClose() {
    build_.pop_back();
    return true;
  }

  TownListDocument document_;
  int depth_ = 0;  // the level read: 0 outside, 1 the document, 2 the items, 3 an element, 4 its video
  int skip_ = 0;   // nesting of a container being passed over
  Member member_ = Member::kOther;
  std::shared_ptr<TownItem> element_;
  bool isObject_ = false;
  bool notObject_ = false;
  bool haveItems_ = false;
  // The open containers of "play_time_items", innermost last, and the key of the next member.
  std::vector<json*> build_;
  std::string buildKey_;
};

}  // namespace

std::optional<TownListDocument> ReadTownList(std::string_view text, std::string* error) {
  TownListEvents events;
  std::string why;
  if (!engine::ReadJsonEvents(text, events, &why)) {
    if (error) *error = events.notObject() ? "the town list is not a JSON object" : std::move(why);
    return std::nullopt;
  }
  if (!events.isObject()) {
    if (error) *error = "the town list is not a JSON object";
    return std::nullopt;
  }
  if (!events.haveItems()) {
    if (error) *error = "the town list has no \"game_items\" array";
    return std::nullopt;
  }
  return std::move(events.document());
}

}  // namespace NV::GameLobby::detail
