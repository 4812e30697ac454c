#pragma once
// A fixture for the delivery suites: the simulated host on Android with the bridge wired, the app's
// package folder S in the test's own temporary folder (so tests may place packaged town files), and the
// host's downloader and file messages answered by hand, so each test says what the host reports.
//
// The host side: download start and clear messages are recorded only; "get_file_md5" answers the real
// MD5 of the named file (or `md5Override`); "move_file_to" moves the file (or refuses while
// `refuseMoves`); "is_have_file_in_android_assets" looks in S on disk.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/simulated_host.h"
#include "tests/common/bridge/bridge_app_fixture.h"

namespace NV::GameLobby {
class TownItem;
}

namespace towns_testing {

class DownloadTest : public testing_support::BridgeAppTest {
 protected:
  bool PackagedSettings() const override { return false; }
  void Configure(engine::EngineSettings& settings) override;
  void SetUp() override;
  void TearDown() override;

  // P and S of this test.
  std::string P() const;
  std::string S() const;
  // The town's folders under P/"GameDataV2"/<code>.
  std::filesystem::path TownFolder(const std::string& code) const;

  static void Write(const std::filesystem::path& path, const std::string& bytes);
  static std::string Read(const std::filesystem::path& path);

  // A town item as the town list would give it.
  static std::shared_ptr<NV::GameLobby::TownItem> Item(
      const std::string& code, const std::string& gameJsonMd5,
      const std::string& base = "http://127.0.0.1:1/towns/t");
  // Writes `json` as the town's downloaded head "sublist"/md5 (or its installed head for md5 "") and
  // returns the path.
  std::string WriteHead(const std::string& code, const std::string& md5, const std::string& json);
  // Records the files now in the town's "resfile" as installed for the head `headJson`, as an install
  // does (sizes and digests read from the files).
  void RecordInstall(const std::string& code, const std::string& headJson);

  // One host report, delivered through the bridge in the next frame.
  void Report(const std::string& url, std::int32_t status, std::int32_t cbyte = 0, std::int32_t tbytes = 0,
              std::int32_t ecode = 0, const std::string& errmsg = "");
  // The host wrote `bytes` for `url` at `path` and reports it finished there.
  void Finish(const std::string& url, const std::filesystem::path& path, const std::string& bytes);
  // The first parameter of every call to `message`, in order.
  std::vector<std::string> FirstParams(const std::string& message);

  // Steps frames of `seconds` real time each until `seconds_total` have passed.
  void Advance(double seconds_total, double seconds_each = 0.05);
  // Steps frames of 0.05 s until `done` holds, for work that finishes on a worker thread; false when it
  // still does not hold after a generous wall-clock deadline.
  bool StepUntil(const std::function<bool()>& done);

  bool refuseMoves = false;
  std::optional<std::string> md5Override{};
};

}  // namespace towns_testing
