/*
 * Plays the host's part in a download by hand. SetUp brings up the base fixture and then answers
 * the host messages; start and clear messages get an empty reply, so a transfer has no result
 * until a test calls Report or Finish. The outcome is then acted on in stepped frames, through
 * Advance or StepUntil. The responders read md5Override and refuseMoves at each call, so a test
 * may change them midway.
 */
#include "tests/towns/download_fixture.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/application.h"
#include "platform/engine/md5.h"
#include "platform/savestore/save_store.h"
#include "towns/TownItem.h"
#include "towns/detail/install_record.h"

namespace towns_testing {
namespace {

namespace fs = std::filesystem;

std::string Param(const std::string& paramStr, std::size_t index) {
  // Parsing without exceptions turns malformed text into a discarded value, which is no array, so
  // it gives the same empty string as an index past the end or a parameter that is not text.
  const nlohmann::json params = nlohmann::json::parse(paramStr, nullptr, false);
  if (!params.is_array() || index >= params.size() || !params[index].is_string()) return {};
  return params[index].get<std::string>();
}

}  // namespace

void DownloadTest::Configure(engine::EngineSettings& settings) {
  fs::create_directories(tempDir() / "packaged");
  settings.packaged_path = (tempDir() / "packaged").string();
}

void DownloadTest::SetUp() {
  BridgeAppTest::SetUp();
  savestore::DiscardAllCachedFiles();

  const auto record = [](host::SimulatedHost&, const host::HostCall&) { return host::Reply{}; };
  for (const char* message : {"add_simple_download_task", "add_download_task_for_url",
                              "clear_download_task_for_url", "clear_all_download_tasks"}) {
    host().SetResponder(message, record);
  }
  host().SetResponder("get_file_md5", [this](host::SimulatedHost&, const host::HostCall& call) {
    const std::string path = Param(call.paramStr, 0);
    // A missing file answers an empty digest instead of failing. Unlike the two replies below, the
    // digest goes back bare, without ValueReply.
    const std::string md5 = md5Override ? *md5Override : (fs::exists(path) ? engine::Md5Hex(Read(path)) : "");
    return host::Reply{.sync = md5};
  });
  host().SetResponder("move_file_to", [this](host::SimulatedHost&, const host::HostCall& call) {
    if (refuseMoves) return host::Reply{.sync = host::ValueReply("false")};
    std::error_code ec;
    // The error_code form makes a failed rename answer "false" where the plain form would throw.
    // It creates no folders, so the target's folder must exist already.
    fs::rename(Param(call.paramStr, 0), Param(call.paramStr, 1), ec);
    return host::Reply{.sync = host::ValueReply(ec ? "false" : "true")};
  });
  host().SetResponder("is_have_file_in_android_assets",
                      [this](host::SimulatedHost&, const host::HostCall& call) {
                        std::error_code ec;
                        // The parameter is joined to S as it stands, with no separator added, and
                        // a folder of that name does not count.
                        const bool found = fs::is_regular_file(S() + Param(call.paramStr, 0), ec);
                        return host::Reply{.sync = host::ValueReply(found ? "true" : "false")};
                      });
}

void DownloadTest::TearDown() {
  savestore::DiscardAllCachedFiles();
  BridgeAppTest::TearDown();
}

std::string DownloadTest::P() const {
  return engine::Application::persistentDataPath();
}

std::string DownloadTest::S() const {
  return engine::Application::streamingAssetsPath();
}

fs::path DownloadTest::TownFolder(const std::string& code) const {
  return fs::path(P()) / "GameDataV2" / code;
}

void DownloadTest::Write(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // Finish reports them.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string DownloadTest::Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<NV::GameLobby::TownItem> DownloadTest::Item(const std::string& code,
                                                            const std::string& gameJsonMd5,
                                                            const std::string& base) {
  auto item = std::make_shared<NV::GameLobby::TownItem>();
  item->game_code = code;
  item->game_json_md5 = gameJsonMd5;
  item->game_resource_url = base;
  return item;
}

std::string DownloadTest::WriteHead(const std::string& code, const std::string& md5,
                                    const std::string& json) {
  const std::string path = (TownFolder(code) / "sublist" / (md5.empty() ? code + ".json" : md5)).string();
  Write(path, json);
  return path;
}

void DownloadTest::RecordInstall(const std::string& code, const std::string& headJson) {
  namespace detail = NV::GameLobby::detail;
  const std::filesystem::path resfile = TownFolder(code) / "resfile";
  detail::InstallRecord record{.head = engine::Md5Hex(headJson), .files = {}};
  for (const auto& e : std::filesystem::recursive_directory_iterator(resfile)) {
    // A record left by an earlier call lies in the same folder and must not list itself.
    if (!e.is_regular_file() || e.path().filename() == detail::kInstallRecordName) continue;
    record.files[e.path().lexically_relative(resfile).generic_string()] = {
        .size = static_cast<std::uint64_t>(e.file_size()), .md5 = *engine::FileMd5Hex(e.path())};
  }
  std::string error;
  // A failed assertion leaves only this helper; the calling test runs on.
  ASSERT_TRUE(detail::WriteInstallRecord(resfile, record, error)) << error;
}

void DownloadTest::Report(const std::string& url, std::int32_t status, std::int32_t cbyte,
                          std::int32_t tbytes, std::int32_t ecode, const std::string& errmsg) {
  host().SendDownloadReport(
      {.url = url, .status = status, .cbyte = cbyte, .tbytes = tbytes, .ecode = ecode, .errmsg = errmsg});
}

void DownloadTest::Finish(const std::string& url, const fs::path& path, const std::string& bytes) {
  // The file has to be there before the report that names it; the path travels as errmsg.
  Write(path, bytes);
  const auto size = static_cast<std::int32_t>(bytes.size());
  Report(url, 4, size, size, 0, path.string());
}

std::vector<std::string> DownloadTest::FirstParams(const std::string& message) {
  std::vector<std::string> out;
  for (const host::CallRecord& call : host().CallsTo(message)) out.push_back(Param(call.paramStr, 0));
  return out;
}

void DownloadTest::Advance(double seconds_total, double seconds_each) {
  // The tolerance absorbs rounding: ten steps of 0.05 add up to just under 0.5, which without it
  // would bring an eleventh frame.
  for (double passed = 0; passed + 1e-9 < seconds_total; passed += seconds_each) Step(seconds_each);
}

bool DownloadTest::StepUntil(const std::function<bool()>& done) {
  // The limit runs on the steady clock, since worker threads need real time however many seconds
  // have been stepped.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Step(0.05);
    std::this_thread::yield();
  }
  return true;
}

}  // namespace towns_testing
