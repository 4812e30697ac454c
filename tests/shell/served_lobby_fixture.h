#pragma once
// The lobby screen over the built sample content, on a 2494x1536 screen with the built app package as its
// packaged folder: a content server on 127.0.0.1 serving it (optionally at a slow line's
// rate), the catalogue loaded from it as the loading screen does, and frames that settle the host's
// transfers. The server outlives the engine's tear-down, so no transfer ends against a gone server.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/host/content_server.h"
#include "tests/shell/lobby_fixture.h"
#include "towns/ClientAssetsManager.h"

namespace shell_testing {

class ServedLobbyTest : public LobbyScreenTest {
 protected:
  void Configure(engine::EngineSettings& settings) override {
    LobbyScreenTest::Configure(settings);
    settings.packaged_path = LOBBY_APP_PACKAGE_DIR;
    settings.screen_width = 2494;
    settings.screen_height = 1536;
  }

  void TearDown() override {
    LobbyScreenTest::TearDown();
    server_.reset();
  }

  // (Re)starts the content server over the built content, at `bytesPerSecond` (0: full speed), and points
  // the host's server requests at it.
  void Serve(std::int64_t bytesPerSecond = 0) {
    server_.reset();
    server_ = std::make_unique<host::ContentServer>(
        host::ContentServerOptions{.folder = std::filesystem::path(LOBBY_CONTENT_DIR),
                                   .content_base_url = LOBBY_CONTENT_BASE_URL,
                                   .max_bytes_per_second = bytesPerSecond});
    ASSERT_TRUE(server_->Start());
    host().SetServerBaseUrl(server_->baseUrl());
  }

  // The catalogue from the packaged and cached copies, then the served list, taken as it arrives.
  bool LoadCatalogue() {
    NV::GameLobby::ClientAssetsManager& catalogue = NV::GameLobby::ClientAssetsManager::Instance();
    catalogue.LoadTownItemList();
    bool refreshed = false;
    catalogue.SetShouldUpdateDataSource(true);
    catalogue.OnGameListUpdate = [&refreshed] { refreshed = true; };
    catalogue.DownloadGameLobbyResIfNeeded();
    const bool ok = Settle([&] { return refreshed; });
    catalogue.OnGameListUpdate = nullptr;
    return ok;
  }

  // Frames of a quarter second of real time (the download manager's tick), each after the host's transfers
  // have settled, until `done` holds, letting worker threads run; false when it does not within
  // `wall_seconds` of the machine's time.
  bool Settle(const std::function<bool()>& done, double wall_seconds = 30.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      host().WaitForDownloads(10.0);
      Step(0.25);
      std::this_thread::yield();
    }
    return true;
  }

  std::unique_ptr<host::ContentServer> server_;
};

}  // namespace shell_testing
