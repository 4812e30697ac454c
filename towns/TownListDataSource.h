#pragma once
// The process-wide holder of the town catalogue: every item as loaded, the list actually shown (towns,
// and the promotion items that qualify), an index by town code and the tags that hold each town's art
// bundle. The catalogue fills it once per start (`ClientAssetsManager::LoadTownItemList`); the lobby
// screen builds the shown list from it. Main thread only.
//
// Bundle tags in use: "TownListMono" (the town scroller and its cells), "ParentsCenter" (installed-town
// management), "Companion" (companion bubbles and sounds). An empty tag holds nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "towns/TownItem.h"

namespace NV::GameLobby {

class TownListDataSource : public RLFramework::Singleton<TownListDataSource> {
 public:
  using Items = std::vector<std::shared_ptr<TownItem>>;

  // The promotion rules' answer for a promotion item: whether it is promoted now. Filled at start-up by
  // the promotion service, which this folder may not link; unfilled, no promotion item is shown.
  static inline std::function<bool(const TownItem& item)> hasPromotion;

  // The A/B entry whose policy chooses a promotion item's art variant.
  static constexpr const char* kDivertResourceAbCode = "nuko_to_vims_new_resource1";

  // The shown list and the list's "plus_switch".
  const Items& TownItems() const { return _townItems; }
  std::int32_t PlusSwitch() const { return _plus_switch; }
  // Every item as loaded, in list order.
  const Items& OriItems() const { return _oriItems; }

  // Stores the items and the switch, and indexes every item by code (a later item with the same code
  // replaces the entry). The shown list is not changed.
  void SetTownItems(Items items, std::int32_t plus_switch);
  // Rebuilds the shown list: every town, and each promotion item that is shown (all of them in a
  // sub-package build, else those the promotion rules promote); `index` and `showIndex` follow the shown
  // order. Other item types are never shown.
  void UpdateDivertStatus();
  // The item with that code among all loaded items, or null.
  std::shared_ptr<TownItem> ItemForGameID(const std::string& gameCode) const;
  // Indexes `item` unless its code is indexed already.
  void SetItemForGameID(const std::shared_ptr<TownItem>& item);

  void UseAb(const std::string& gameCode, const std::string& tag);
  void ReleaseAb(const std::string& gameCode, const std::string& tag);
  // No tag holds the code's bundle.
  bool CanReleaseAb(const std::string& gameCode) const;
  void ClearAb(const std::string& gameCode);
  // Releases `tag` from every town that holds it (each item's `Unload`, so a release waits for that
  // item's loads in flight).
  void RemoveAbByTag(const std::string& tag);
  // The tags that hold the code's bundle now.
  std::set<std::string> TagsOf(const std::string& gameCode) const;

 private:
  friend class RLFramework::Singleton<TownListDataSource>;
  TownListDataSource() = default;

  Items _oriItems;
  Items _townItems;
  std::map<std::string, std::shared_ptr<TownItem>> _townItemsDict;
  std::map<std::string, std::set<std::string>> _abTagSets;
  std::int32_t _plus_switch = 1;
};

}  // namespace NV::GameLobby
