#include "core/Net.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "core/Env.h"
#include "core/Util.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/safe_path.h"
#include "platform/engine/web/download_handler_file.h"
#include "platform/engine/web/web_request.h"

namespace NV::Game::Core {

namespace {

constexpr int kWorkers = 8;

// What one batch holds for its lifetime, shared by its workers.
struct Batch {
  std::vector<std::string> failed;
  std::size_t pending = 0;
  Net::BatchCallback complete;
  Net::SizeCallback downloadSize;
};

// Parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first co_await.
engine::Routine TextRoutine(std::string url, Net::TextCallback cb) {
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
  co_await std::shared_ptr<engine::AsyncOperation>(request->SendWebRequest());
  const bool ok = request->result() == engine::WebRequestResult::Success;
  const std::string text = ok ? request->downloadHandler()->text() : request->error();
  request->Dispose();
  if (cb) cb(ok, text);
}

// One file: body into destination + ".tmp", then moved onto the destination.
engine::Routine FileRoutine(std::string url, std::string destination, Net::CompleteCallback complete,
                            Net::SizeCallback downloadSize) {
  const std::string temp = destination + ".tmp";
  std::error_code ec;
  // Clears a partial file left by a stopped transfer; the error code keeps a failed removal from
  // throwing.
  std::filesystem::remove(temp, ec);
  auto request = std::make_shared<engine::WebRequest>(url, engine::WebRequest::kHttpVerbGET,
                                                      std::make_shared<engine::DownloadHandlerFile>(temp));
  co_await std::shared_ptr<engine::AsyncOperation>(request->SendWebRequest());
  bool ok = request->isDone() && request->result() == engine::WebRequestResult::Success;
  const std::uint64_t bytes = request->downloadedBytes();
  request->Dispose();
  if (ok && !Util::MoveFile(temp, destination)) {
    engine::Debug::LogError("[Net] can't move the download onto " + destination);
    ok = false;
  }
  // Only a file that arrived where it belongs counts, and only then is its size told.
  if (ok && downloadSize) downloadSize(bytes);
  if (complete) complete(ok, destination);
}

engine::Routine WorkerRoutine(std::shared_ptr<Batch> batch) {
  while (!Net::todo.empty()) {
    // The name is taken and popped with no co_await in between, so two workers on the main thread
    // can't get the same one.
    const std::string name = std::move(Net::todo.back());
    Net::todo.pop_back();
    // Holds the batch by shared pointer, keeping it alive until the last report. With three names,
    // `pending` goes 2, 1, 0, and the third report calls `complete`, whether that file arrived or
    // failed.
    const auto report = [batch](bool ok, const std::string& path) {
      if (!ok) batch->failed.push_back(path);
      // Workers of an earlier batch may take names of a later one (they share `todo`); a batch never
      // counts past zero nor completes twice.
      if (batch->pending == 0) return;
      if (--batch->pending == 0 && batch->complete) batch->complete(batch->failed);
    };
    const std::string folder = Env::RAW_RESFILE_DIR();
    const std::optional<std::string> destination =
        engine::SafePath(folder, "town resource file").Relative(name).Build();
    // A refused name must still be reported, or `pending` would never reach zero.
    if (!destination) {
      report(false, folder + name);
      continue;
    }
    const std::string url = Env::HOST() + "/resfile/" + name;
    engine::Debug::Log(url + "\n" + *destination);
    // Waiting here limits each worker to one transfer: of twenty names, at most eight are in
    // flight.
    co_await FileRoutine(url, *destination, report, batch->downloadSize);
  }
}

}  // namespace

Net* Net::_GetInstance() {
  if (Net* net = _INSTANCE.get()) return net;
  constexpr const char* kHostName = "[NV.Core.Net]";
  engine::GameObject* host = engine::GameObject::Find(kHostName);
  if (!host) host = engine::GameObject::Create(kHostName);
  Net* net = host->GetComponent<Net>();
  if (!net) net = host->AddComponent<Net>();
  _INSTANCE = net;
  return net;
}

void Net::GetText(const std::string& url, TextCallback cb) {
  _GetInstance()->StartCoroutine(TextRoutine(url, std::move(cb)));
}

void Net::DownLoadFile(const std::string& url, const std::string& path, CompleteCallback complete,
                       SizeCallback downloadSize) {
  engine::Debug::Log(url);
  _GetInstance()->StartCoroutine(FileRoutine(url, path, std::move(complete), std::move(downloadSize)));
}

void Net::DownlaodTask(std::vector<std::string> _todo, BatchCallback complete, SizeCallback downloadSize) {
  todo = std::move(_todo);
  auto batch = std::make_shared<Batch>();
  batch->pending = todo.size();
  batch->complete = std::move(complete);
  batch->downloadSize = std::move(downloadSize);
  Net* net = _GetInstance();
  // Surplus workers find the list empty and end; three names leave at least five idle.
  for (int i = 0; i < kWorkers; ++i) net->StartCoroutine(WorkerRoutine(batch));
}

// Reads `_INSTANCE` directly, so exiting before first use creates no host.
void Net::Exit() {
  if (Net* net = _INSTANCE.get()) engine::Object::DestroyImmediate(net->gameObject());
  _INSTANCE.reset();
}

}  // namespace NV::Game::Core
