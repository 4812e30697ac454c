#pragma once
// One entry of the town catalogue: a town (a downloadable game) or a sister-app promotion item, with
// the members of its town-list element, the download figures the lobby copies in, and the paths of its
// art bundle. Items are made from the town list, shared by every screen through `std::shared_ptr` and
// live for the process. Main thread only.
//
// Everything here comes from the server: the code and the digests name local files only through the
// checked path builders, so a hostile name gives no path rather than one outside the app's folders.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/IDisposable.h"

namespace NV::GameLobby {

class TownItem : public RLFramework::IDisposable {
 public:
  // What `item_type` says.
  static constexpr std::int32_t kTown = 0;
  static constexpr std::int32_t kPromotion = 1;

  struct IntroductionVideo {
    std::int32_t show = 0;  // 1: show the video
    std::string url{};      // its web address
    std::string fileUrl{};  // the packaged copy's address, or ""
    bool HasVideo() const { return show == 1 && !url.empty(); }
  };

  // The outcome of reading one town-list element: an item, or why there is none.
  struct Parsed {
    std::shared_ptr<TownItem> item{};
    std::string refusal{};
  };

  // Reads one element of the town list's "game_items". An element that is not an object, or whose
  // "game_code" is missing or empty, gives no item. Members are read only with their own JSON type: a
  // text member of another type reads as "", a number member as 0 (numbers are truncated toward zero
  // and held to the field's range), "introduction_video" only when it is an object. "app_version"
  // becomes `version`; whether the app is new enough for the item is the catalogue's decision.
  static Parsed FromListElement(const nlohmann::json& element);

  // The folder of the town's assets inside its art bundle: "Assets/App/res/game_list/" + code.
  const std::string& asset_base_path() const;
  // The art bundle's file in the cache (P/"CartoonDatas"/md5) and in the package (S/...); nothing when
  // the item names no bundle or its name is not a safe file name.
  std::optional<std::string> CartoonCachePath() const;
  std::optional<std::string> CartoonBundlePath() const;
  // The art bundle is in the cache or in the package.
  bool CartoonIsDownloaded() const;

  void Dispose() override {}

  // List fields, in the order of the catalogue's record.
  std::string game_code{};
  std::int32_t item_type = kTown;
  std::string diverted_store_id{};
  std::string diverted_app_bundle_id{};
  std::int64_t cartoon_resource_size = 0;  // bytes
  std::string cartoon_resource_url{};
  std::string cartoon_resource_md5{};  // the art bundle's file name
  std::string game_resource_url{};     // base URL of the town package
  std::string game_json_md5{};         // file name of the current remote manifest (head)
  std::optional<IntroductionVideo> introduction_video{};
  std::int32_t order_number = 0;  // stored only; the list keeps the document's order
  // Position in the shown list (0-based) and that position + 1, set when the shown list is built.
  std::int32_t index = 0;
  std::int32_t showIndex = 0;
  // The lowest resource version that shows the item ("app_version"); "" for every version.
  std::string version{};
  // The promotion art variant: "1" selects the item's "_b" art.
  std::string divert_res_ab{};
  // The running package download, copied in by the lobby.
  double TotalBytes = 0;
  double DownloadedBytes = 0;
  float DownloadProgress = 0;  // 0..1

 private:
  mutable std::string _asset_base_path{};
};

}  // namespace NV::GameLobby
