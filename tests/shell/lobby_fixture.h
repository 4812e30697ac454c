#pragma once
// The main lobby screen over the simulated host, as start-up wires it: the packaged settings, the shell's
// types, the UI root, the download manager on the host's reports, the catalogue's towns, and the screen's
// partners as recorders that write down every call. Analytics events are read back from the host's log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lobby/AppRunningEnvironment.h"
#include "parents/GuideUserCommentDataManager.h"
#include "platform/engine/md5.h"
#include "platform/host/responder.h"
#include "platform/savestore/save_store.h"
#include "platform/skeleton/skeleton_types.h"
#include "shell/GameLobby.h"
#include "shell/LobbyPartners.h"
#include "shell/LobbyUI.h"
#include "shell/ShellTypes.h"
#include "tests/lobby/lobby_ui_fixture.h"
#include "towns/ClientAssetsManager.h"
#include "towns/DownloadManager.h"
#include "towns/TownCell.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"

namespace shell_testing {

using NV::GameLobby::LobbyPartners;
using NV::GameLobby::LobbyUI;
using NV::GameLobby::TownCell;
using NV::GameLobby::TownItem;

// Every call the screen made to a partner, one line each ("enabled 1", "video <url> <from> <code>", …).
struct PartnerLog {
  std::vector<std::string> lines;
  std::vector<LobbyPartners::Action> videoCloses;
  std::vector<LobbyPartners::Action> guideCompletions;
  LobbyPartners::Action verifyDone;
  bool flying = false;

  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : lines) n += l == line ? 1 : 0;
    return n;
  }
};

class LobbyScreenTest : public lobby_ui_testing::LobbyUITestOn<testing_support::BridgeAppTest> {
 protected:
  void BeforeUI() override {
    // The screen's template shows skeletons (the clouds, the companion's runner).
    ASSERT_TRUE(skeleton::RegisterSkeletonTypes());
    NV::GameLobby::RegisterShellTypes();
    NV::GameLobby::GuideUserCommentDataManager::Reset();
    FillPartners();
  }

  void SetUp() override {
    LobbyUITestOn::SetUp();
    NV::GameLobby::DownloadManager::Instance()->Init();
    (void)NV::GameLobby::ClientAssetsManager::Instance();
    host().SetResponder("can_open_url", [this](host::SimulatedHost&, const host::HostCall& call) {
      const std::string url = nlohmann::json::parse(call.paramStr).at(0).get<std::string>();
      return host::Reply{.sync = host::ValueReply(openable.contains(url) ? "true" : "false")};
    });
  }

  void TearDown() override {
    if (auto* manager = NV::GameLobby::DownloadManager::Instance()) manager->CancelAllTask();
    LobbyPartners::Clear();
    NV::GameLobby::GuideUserCommentDataManager::Reset();
    savestore::DiscardAllCachedFiles();
    LobbyUITestOn::TearDown();
  }

  void FillPartners() {
    PartnerLog& log = partners;
    LobbyPartners::setupCompanion = [&log](LobbyUI&, std::shared_ptr<engine::AudioMixer> am,
                                           NV::GameLobby::TownListMono* list,
                                           NV::GameLobby::LobbyCompanionCallbacks callbacks) {
      log.lines.push_back(std::string("setup ") + (am ? "mixer " : "- ") + (list ? "list" : "-"));
      companionCallbacks = std::move(callbacks);
    };
    LobbyPartners::companionSetEnabled = [&log](LobbyUI&, bool on) {
      log.lines.push_back(on ? "enabled 1" : "enabled 0");
    };
    LobbyPartners::companionRecover = [&log](LobbyUI&) { log.lines.push_back("recover"); };
    LobbyPartners::companionSilent = [&log](LobbyUI&) { log.lines.push_back("silent"); };
    LobbyPartners::companionInterrupt = [&log](LobbyUI&, bool autoGoHome) {
      log.lines.push_back(autoGoHome ? "interrupt 1" : "interrupt 0");
    };
    LobbyPartners::companionShowVideo = [&log](LobbyUI&, LobbyPartners::Action completion) {
      log.lines.push_back("guide");
      log.guideCompletions.push_back(std::move(completion));
    };
    LobbyPartners::companionFlying = [&log](const LobbyUI&) { return log.flying; };
    LobbyPartners::companionSetWaitClickVideoButton = [&log](LobbyUI&,
                                                             NV::GameLobby::WaitClickVideoButtonFlag f) {
      log.lines.push_back("wait-flag " + std::to_string(static_cast<int>(f)));
    };
    LobbyPartners::companionSetCanHideNuko = [&log](LobbyUI&, bool canHide) {
      log.lines.push_back(canHide ? "can-hide 1" : "can-hide 0");
    };
    LobbyPartners::openVideoAlert = [&log](const std::string& url, int from, const std::string& code,
                                           LobbyPartners::Action onClose) {
      log.lines.push_back("video " + url + " " + std::to_string(from) + " " + code);
      log.videoCloses.push_back(std::move(onClose));
    };
    LobbyPartners::showParentsVerify = [&log](LobbyPartners::Action done, LobbyPartners::Action close,
                                              int from) {
      log.lines.push_back("verify " + std::to_string(from) + (close ? " close" : ""));
      log.verifyDone = std::move(done);
    };
    LobbyPartners::openDivertAlert = [&log](std::shared_ptr<TownItem> item, const std::string& code,
                                            int from) {
      log.lines.push_back("divert " + (item ? item->game_code : "-") + " " + code + " " +
                          std::to_string(from));
    };
    LobbyPartners::openDivertTolvikAlert = [&log](const std::string& code, int from) {
      log.lines.push_back("tolvik " + code + " " + std::to_string(from));
    };
    LobbyPartners::plusAppListClose = [&log](LobbyUI&) { log.lines.push_back("strip-close"); };
  }

  // A town (or, with `type` 1, a promotion item) as the town list gives it.
  static std::shared_ptr<TownItem> Town(const std::string& code, int type = TownItem::kTown,
                                        nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json element = {{"game_code", code},
                              {"item_type", type},
                              {"game_resource_url", "http://127.0.0.1:1/towns/" + code},
                              {"game_json_md5", "md5-" + code}};
    element.update(extra);
    auto item = TownItem::FromListElement(element).item;
    EXPECT_TRUE(item) << code;
    return item;
  }
  // The catalogue's shown list; the promotion rules promote every promotion item.
  void SetTowns(NV::GameLobby::TownListDataSource::Items items, int plusSwitch = 1) {
    NV::GameLobby::TownListDataSource::hasPromotion = [](const TownItem&) { return true; };
    NV::GameLobby::TownListDataSource::Instance().SetTownItems(std::move(items), plusSwitch);
    NV::GameLobby::TownListDataSource::Instance().UpdateDivertStatus();
  }
  // The town's files in place, as a finished delivery leaves them: its head under its digest and the
  // one file the head lists.
  static void Install(TownItem& item) {
    const std::string head = R"({"name":")" + item.game_code +
                             R"(","time":"1","game":{"scene":"Main","assembly":"Scripts/a.dll"},)" +
                             R"("reslist":[["bundles/main.bundle",4]],"reshash":{"Main":0}})";
    item.game_json_md5 = engine::Md5Hex(head);
    Write(*NV::GameLobby::AppRunningEnvironment::GetThirdGameConfigCachePath(item.game_code,
                                                                             item.game_json_md5),
          head);
    Write(*NV::GameLobby::AppRunningEnvironment::GetThirdGameResCachePath(item.game_code,
                                                                          "bundles/main.bundle"),
          "main");
    item.ClearExtra();
  }
  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  LobbyUI* OpenLobby(const RLFramework::UIArgs& args = {}) {
    host().ClearCalls();
    LobbyUI* lobby = NV::GameLobby::ClientAssetsManager::Instance().OpenUI<LobbyUI>(args);
    EXPECT_NE(lobby, nullptr);
    return lobby;
  }

  // A cell of the town list for `item`, made the way the list makes them (the page is not loaded).
  std::unique_ptr<TownCell> CellFor(std::shared_ptr<TownItem> item) {
    return std::make_unique<TownCell>(std::move(item), engine::Vector2{}, engine::Vector2{}, nullptr,
                                      nullptr);
  }

  // Every analytics event the host has received, one line each: the event's name, then its attributes
  // when it has any.
  std::vector<std::string> Actions() {
    std::vector<std::string> out;
    for (const testing_support::AnalyticsEvent& event : AnalyticsEvents())
      out.push_back(event.attributes.empty() ? event.name : event.name + " " + event.attributes.dump());
    return out;
  }
  // The first parameter of every call to `message`.
  std::vector<std::string> FirstParams(const std::string& message) {
    std::vector<std::string> out;
    for (const host::CallRecord& call : host().CallsTo(message)) {
      const nlohmann::json params = nlohmann::json::parse(call.paramStr);
      out.push_back(params.empty()          ? ""
                    : params[0].is_string() ? params[0].get<std::string>()
                                            : params[0].dump());
    }
    return out;
  }
  // The top panel of the base layer when it is of class T, else null.
  template <typename T>
  T* Top() {
    const auto stack = BaseStack();
    return stack.empty() ? nullptr : dynamic_cast<T*>(stack.back());
  }
  // The panels of class T on the base layer, bottom first.
  template <typename T>
  std::vector<T*> OnBase() {
    std::vector<T*> found;
    for (RLFramework::IUIPanel* panel : BaseStack())
      if (T* p = dynamic_cast<T*>(panel)) found.push_back(p);
    return found;
  }
  NV::GameLobby::GeneralToastUI* TopToast() { return Top<NV::GameLobby::GeneralToastUI>(); }

  PartnerLog partners;
  static inline NV::GameLobby::LobbyCompanionCallbacks companionCallbacks;
  std::set<std::string> openable;
};

}  // namespace shell_testing
