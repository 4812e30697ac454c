/*
 * Keeps the loaded catalogue, derives the shown list from it, and counts who holds each art
 * bundle. `SetTownItems` must come before `UpdateDivertStatus`, which filters the loaded items
 * into the shown ones. The tag sets only record holds: `TownItem` adds and removes them and
 * unloads the bundle itself when `CanReleaseAb` agrees.
 */
#include "towns/TownListDataSource.h"

#include <string_view>
#include <utility>

#include "lobby/ABTestManager.h"
#include "towns/ClientAssetsManager.h"

namespace NV::GameLobby {
namespace {

// The promotion art variant of a sub-package build.
constexpr std::string_view kSubpackageArt = "1";

}  // namespace

void TownListDataSource::SetTownItems(Items items, std::int32_t plus_switch) {
  _plus_switch = plus_switch;
  _oriItems = std::move(items);
  // The index is not cleared first, so codes from an earlier call stay findable unless replaced.
  // Null items remain in the list but are not indexed.
  for (const std::shared_ptr<TownItem>& item : _oriItems) {
    if (item) _townItemsDict[item->game_code] = item;
  }
}

void TownListDataSource::UpdateDivertStatus() {
  Items shown;
  std::int32_t n = 0;
  const auto show = [&](const std::shared_ptr<TownItem>& item) {
    // Counts shown items only: for a town, a promotion item that does not qualify and another
    // town, the towns get `index` 0 and 1 and `showIndex` 1 and 2. A hidden item keeps its former
    // numbers.
    item->index = n;
    item->showIndex = n + 1;
    shown.push_back(item);
    ++n;
  };
  for (const std::shared_ptr<TownItem>& item : _oriItems) {
    if (!item) continue;
    if (item->item_type == TownItem::kTown) {
      show(item);
    } else if (item->item_type == TownItem::kPromotion) {
      // Asked only here: the catalogue exists long before the lobby screen builds its list.
      if (ClientAssetsManager::Instance().isSubpackage) {
        item->divert_res_ab = std::string(kSubpackageArt);
        show(item);
      } else if (hasPromotion && hasPromotion(*item)) {
        item->divert_res_ab = ABTestManager::GetPolicy(kDivertResourceAbCode).value_or("");
        show(item);
      }
    }
  }
  // Replaced in one step at the end, so promotion rules called in the loop still see the previous
  // list.
  _townItems = std::move(shown);
}

std::shared_ptr<TownItem> TownListDataSource::ItemForGameID(const std::string& gameCode) const {
  const auto it = _townItemsDict.find(gameCode);
  return it != _townItemsDict.end() ? it->second : nullptr;
}

void TownListDataSource::SetItemForGameID(const std::shared_ptr<TownItem>& item) {
  // `emplace` keeps an existing entry, unlike the assignment in `SetTownItems`.
  if (item) _townItemsDict.emplace(item->game_code, item);
}

void TownListDataSource::UseAb(const std::string& gameCode, const std::string& tag) {
  if (tag.empty()) return;
  _abTagSets[gameCode].insert(tag);
}

void TownListDataSource::ReleaseAb(const std::string& gameCode, const std::string& tag) {
  if (tag.empty()) return;
  const auto it = _abTagSets.find(gameCode);
  if (it != _abTagSets.end()) it->second.erase(tag);
}

// A code that was never held counts as free.
bool TownListDataSource::CanReleaseAb(const std::string& gameCode) const {
  const auto it = _abTagSets.find(gameCode);
  return it == _abTagSets.end() || it->second.empty();
}

// Drops the holds without unloading; the bundle stays open until a later release finds no tag.
void TownListDataSource::ClearAb(const std::string& gameCode) {
  const auto it = _abTagSets.find(gameCode);
  if (it != _abTagSets.end()) it->second.clear();
}

void TownListDataSource::RemoveAbByTag(const std::string& tag) {
  if (tag.empty()) return;
  // Collected first: an unload changes the sets being walked.
  std::vector<std::string> codes;
  for (const auto& [code, tags] : _abTagSets) {
    if (tags.count(tag) != 0) codes.push_back(code);
  }
  for (const std::string& code : codes) {
    // The tag leaves the set inside `Unload`, possibly frames later. A code without an indexed
    // item keeps its tag.
    if (std::shared_ptr<TownItem> item = ItemForGameID(code)) item->Unload(tag);
  }
}

std::set<std::string> TownListDataSource::TagsOf(const std::string& gameCode) const {
  const auto it = _abTagSets.find(gameCode);
  return it != _abTagSets.end() ? it->second : std::set<std::string>{};
}

}  // namespace NV::GameLobby
