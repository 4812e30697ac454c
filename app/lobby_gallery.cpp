/*
 * Holds a fixed table of lobby panels, each with a way to open it and a time to settle, and writes
 * an HTML page that shows pictures of them. A panel is looked up by name in the table, and the
 * pointers found that way are what the page writer takes. The page only refers to the pictures by
 * file name; it neither creates them nor checks that they exist. Some panels also carry a
 * readiness test or a closing step.
 */
#include "app/lobby_gallery.h"

#include <filesystem>
#include <fstream>

#include "framework/UIManager.h"
#include "lobby/AccountUI.h"
#include "lobby/AppIconSelectorUI.h"
#include "lobby/GeneralToastDef.h"
#include "lobby/GeneralToastUI.h"
#include "parents/EvaluateCommentAlertUI.h"
#include "parents/EvaluateRoastAlertUI.h"
#include "parents/ParentCenterUI.h"
#include "parents/ParentsCenterGameListUI.h"
#include "parents/SharedParentsVerifyUI.h"
#include "platform/engine/engine.h"
#include "shell/GameLobby.h"
#include "shell/LauncherUI.h"
#include "shell/LoadingUI.h"
#include "shell/LobbyPartners.h"
#include "shell/LobbyUI.h"
#include "towns/ClientAssetsManager.h"
#include "towns/TownListDataSource.h"
#include "towns/TownListMono.h"

namespace lobby_app {
namespace {

using NV::GameLobby::ClientAssetsManager;
using NV::GameLobby::LobbyPartners;

// The sample promotion item of the app package.
constexpr const char* kPromotionCode = "town_paintbox";

// Tests only that the engine finds an object of type T, which says nothing about its animations or
// contents. Each instantiation takes no arguments, so it can be used directly as a panel's ready
// test.
template <typename T>
bool Shown() {
  return engine::Engine::FindObjectOfType<T>() != nullptr;
}

// Stricter than Shown: the screen must exist and at least one town list below it must have
// started. It returns false while there is no screen, so it can be asked repeatedly from before
// the lobby opens.
bool LobbyListStarted() {
  auto* screen = engine::Engine::FindObjectOfType<NV::GameLobby::LobbyUI>();
  if (screen == nullptr) return false;
  for (auto* list : screen->gameObject()->GetComponentsInChildren<NV::GameLobby::TownListMono>())
    if (list->IsStarted()) return true;
  return false;
}

// Works through the input once, so the ampersands it adds are not escaped again. Single quotes
// pass through unchanged, which means that attributes filled with the result must be in double
// quotes, as in WriteGalleryIndex. Bytes of multi-byte UTF-8 characters also pass through
// unchanged.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references and
// pointers to its entries stay valid. Its order is also the order of GalleryPanelNames.
const std::vector<GalleryPanel>& GalleryPanels() {
  // Designated initializers must follow the order in which the struct declares its fields, so a
  // new entry has to keep name, caption, open, ready, settle_seconds, close, leaving out what it
  // doesn't set.
  static const std::vector<GalleryPanel> panels = {
      {.name = "welcome",
       .caption = "the welcome screen with its play button",
       .open = [] { ClientAssetsManager::Instance().OpenUI<NV::GameLobby::LauncherUI>({}); },
       .ready = Shown<NV::GameLobby::LauncherUI>,
       .settle_seconds = 4.5},
      {.name = "loading",
       .caption = "the loading screen, half-way along its bar",
       .open = [] { ClientAssetsManager::Instance().OpenUI<NV::GameLobby::LoadingUI>(); },
       .ready = Shown<NV::GameLobby::LoadingUI>,
       .settle_seconds = 0.5},
      {.name = "lobby",
       .caption = "the lobby with the town list of the app package",
       .open =
           [] {
             ClientAssetsManager::Instance().LoadTownItemList();
             NV::GameLobby::GameLobby::Instance().SwitchToLobby(NV::GameLobby::GameLobby::kFromLaunch);
           },
       .ready = LobbyListStarted,
       .settle_seconds = 1.5},
      {.name = "toast",
       .caption = "the lobby's toast with the connection warning",
       .open =
           [] {
             NV::GameLobby::GeneralToastUI::OpenToastUI(NV::GameLobby::GeneralToastDef::ON_NET_ERROR_Warning,
                                                        NV::GameLobby::GeneralToastDef::BTN_OK, {}, {}, true,
                                                        "");
           },
       .settle_seconds = 1.0},
      {.name = "account",
       .caption = "the signed-in account with its logout button",
       .open = [] { RLFramework::UIManager::Instance().Open<NV::GameLobby::AccountUI>(); },
       .settle_seconds = 1.0},
      {.name = "app_icon",
       .caption = "the chooser of the app's icon",
       .open = [] { RLFramework::UIManager::Instance().Open<NV::GameLobby::AppIconSelectorUI>(); },
       .settle_seconds = 1.0},
      {.name = "parents_gate",
       .caption = "the parental gate asking for a year of birth",
       .open = [] { NV::GameLobby::SharedParentsVerifyUI::Instance().Show({}, {}, 1); },
       .settle_seconds = 1.5,
       .close = [] { NV::GameLobby::SharedParentsVerifyUI::Instance().Hide(); }},
      {.name = "parents_center",
       .caption = "the parents' center behind the gate",
       .open = [] { ClientAssetsManager::Instance().OpenUI<NV::GameLobby::ParentCenterUI>(); },
       .ready = Shown<NV::GameLobby::ParentCenterUI>,
       .settle_seconds = 1.0},
      {.name = "parents_towns",
       .caption = "the parents' list of towns, to download or delete",
       .open =
           [] {
             // Loaded here as well, so this panel doesn't rely on the lobby panel having been
             // opened earlier.
             ClientAssetsManager::Instance().LoadTownItemList();
             ClientAssetsManager::Instance().OpenUI<NV::GameLobby::ParentsCenterGameListUI>();
           },
       .ready = Shown<NV::GameLobby::ParentsCenterGameListUI>,
       .settle_seconds = 1.5},
      {.name = "promotion",
       .caption = "a sister app's pop-up from its promotion item",
       .open =
           [] {
             ClientAssetsManager::Instance().LoadTownItemList();
             // The lookup comes after the load because it needs the items. If the item or the
             // handler is missing, nothing opens and no error is reported.
             auto item = NV::GameLobby::TownListDataSource::Instance().ItemForGameID(kPromotionCode);
             if (item && LobbyPartners::openDivertAlert)
               LobbyPartners::openDivertAlert(item, kPromotionCode, 1);
           },
       .settle_seconds = 1.0},
      {.name = "promotion_strips",
       .caption = "the sister app's pop-up with its two picture strips",
       .open =
           [] {
             if (LobbyPartners::openDivertTolvikAlert) LobbyPartners::openDivertTolvikAlert("town_tolvik", 1);
           },
       .settle_seconds = 1.0},
      {.name = "intro_video",
       .caption = "a town's intro video, playing",
       .open =
           [] {
             // The android_asset path names a file among the app package's own assets, so the clip
             // needs no download.
             if (LobbyPartners::openVideoAlert)
               LobbyPartners::openVideoAlert("file:///android_asset/game_video/town_harbor.mp4", 1,
                                             "town_harbor", {});
           },
       .settle_seconds = 2.0},
      {.name = "rating",
       .caption = "the star rating pop-up",
       .open =
           [] {
             // Both callbacks do nothing, so a score passed to them has no effect. The explicit
             // ScoreAction and std::string give the arguments those exact types instead of a
             // lambda's own type and a character pointer.
             ClientAssetsManager::Instance().OpenUI<NV::GameLobby::EvaluateCommentAlertUI>(
                 {NV::GameLobby::EvaluateCommentAlertUI::ScoreAction([](int) {}),
                  NV::GameLobby::EvaluateCommentAlertUI::ScoreAction([](int) {}), std::string("1-1")});
           },
       .ready = Shown<NV::GameLobby::EvaluateCommentAlertUI>,
       .settle_seconds = 1.0},
      {.name = "feedback",
       .caption = "the feedback form after a low rating",
       .open =
           [] {
             using Action = NV::GameLobby::EvaluateRoastAlertUI::Action;
             ClientAssetsManager::Instance().OpenUI<NV::GameLobby::EvaluateRoastAlertUI>(
                 {Action([] {}), Action([] {}), std::string("1-1"), 3});
           },
       .ready = Shown<NV::GameLobby::EvaluateRoastAlertUI>,
       .settle_seconds = 1.0},
  };
  return panels;
}

// Compares whole names, case included: "parents_gate" is found, while "parents" and "Lobby" give
// null. The result points into the static table, so the caller must not delete it.
const GalleryPanel* FindGalleryPanel(std::string_view name) {
  for (const GalleryPanel& panel : GalleryPanels())
    if (name == panel.name) return &panel;
  return nullptr;
}

// The separator is left out only while the result is still empty, giving "welcome, loading, lobby"
// and so on, without a trailing comma.
std::string GalleryPanelNames() {
  std::string names;
  for (const GalleryPanel& panel : GalleryPanels())
    names += (names.empty() ? "" : ", ") + std::string(panel.name);
  return names;
}

// Sections follow the order of panels, and pictures the order of sizes. Every pointer must be
// non-null, so a failed FindGalleryPanel result has to be filtered out first. The error text is
// set only when false is returned.
bool WriteGalleryIndex(const std::string& folder, const std::vector<const GalleryPanel*>& panels,
                       const std::vector<std::string>& sizes, std::string& error) {
  const std::filesystem::path path = std::filesystem::path(folder) / "index.html";
  // Replaces an earlier index but doesn't create the folder. If opening fails, the writes below do
  // nothing and the failure is reported by the check at the end.
  std::ofstream out(path, std::ios::trunc);
  out << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Lobby panels</title>\n"
         "<style>body{font-family:sans-serif;background:#fdf6e3;color:#3b2f2f;margin:24px}"
         "figure{display:inline-block;margin:8px;vertical-align:top}"
         "img{height:240px;border-radius:12px;box-shadow:0 2px 8px #0003}"
         "h2{margin:24px 8px 4px}p{margin:0 8px}</style></head><body>\n<h1>Lobby panels</h1>\n";
  for (const GalleryPanel* panel : panels) {
    out << "<section id=\"" << Escaped(panel->name) << "\"><h2>" << Escaped(panel->name) << "</h2><p>"
        << Escaped(panel->caption) << "</p>\n";
    for (const std::string& size : sizes) {
      // The pictures must be saved under this same pattern, beside the index: panel "welcome" with
      // size "800x600" gives "welcome-800x600.png".
      const std::string file = std::string(panel->name) + "-" + size + ".png";
      out << "<figure><a href=\"" << Escaped(file) << "\"><img src=\"" << Escaped(file) << "\" alt=\""
          << Escaped(panel->name) << " (" << Escaped(size) << ")\"></a><figcaption>" << Escaped(size)
          << "</figcaption></figure>\n";
    }
    out << "</section>\n";
  }
  out << "</body></html>\n";
  // Closing flushes the buffered text, so it must come before the check; otherwise a write that
  // fails only at the flush, as on a full disk, would go unnoticed.
  out.close();
  if (!out) {
    error = "can't write " + path.string();
    return false;
  }
  return true;
}

}  // namespace lobby_app
