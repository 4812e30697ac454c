// The scene half of Res: scene loads from bundles, with the activation hold, and end-of-frame calls.
#include "core/Res.h"

#include <utility>

#include "platform/engine/async_operation.h"
#include "platform/engine/routine.h"

namespace NV::Game::Core {

namespace {

// The engine holds a scene whose activation is forbidden below a progress of 1; the hold is over once
// the progress has reached this and stopped rising.
constexpr float kHeldProgress = 0.8f;

engine::Routine EndOfFrameRoutine(std::function<void()> func) {
  co_await engine::WaitForEndOfFrame{};
  if (func) func();
}

engine::Routine SceneRoutine(std::shared_ptr<engine::SceneAsyncOperation> request,
                             Res::ProgressCallback funcOnProgress, std::function<void()> funcOnPaused,
                             std::function<void(bool)> funcOnLoaded) {
  const std::shared_ptr<engine::AsyncOperation> operation = request;
  if (funcOnPaused) {
    float last = 0;
    float p = request->progress();
    while (p < kHeldProgress || p > last) {
      last = p;
      co_await engine::WaitForNextFrame{};
      if (funcOnProgress) funcOnProgress(p);
      p = request->progress();
    }
    request->allowSceneActivation = true;
    funcOnPaused();
    co_await operation;
  } else if (funcOnProgress) {
    while (!request->isDone()) {
      co_await engine::WaitForNextFrame{};
      funcOnProgress(request->progress());
    }
  } else {
    co_await operation;
  }
  if (funcOnProgress) funcOnProgress(1.0f);
  co_await engine::WaitForEndOfFrame{};
  // A scene that was not built completely is no loaded scene: the caller must not wait on it.
  if (funcOnLoaded) funcOnLoaded(request->builtCompletely);
}

}  // namespace

void Res::YieldCall(std::function<void()> func) {
  _GetInstance()->StartCoroutine(EndOfFrameRoutine(std::move(func)));
}

void Res::LoadScene(const std::string& scene, bool isAdditive, ProgressCallback funcOnProgress,
                    std::function<void()> funcOnPaused, std::function<void(bool)> funcOnLoaded) {
  const AssetsBundleInfo info = GetABInfo(scene);
  if (info.name.empty()) {
    if (funcOnLoaded) YieldCall([funcOnLoaded = std::move(funcOnLoaded)] { funcOnLoaded(false); });
    return;
  }
  // A bundle that fails to load leaves the scene unknown to the engine, which then refuses to start it.
  LoadAssetBundle(info);
  const engine::LoadSceneMode mode =
      isAdditive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single;
  if (!funcOnLoaded) {
    engine::SceneManager::LoadScene(scene, mode);
    return;
  }
  LoadSceneAsyncSingle(scene, mode, std::move(funcOnProgress), std::move(funcOnPaused),
                       std::move(funcOnLoaded));
}

void Res::LoadSceneAsyncSingle(const std::string& scene, engine::LoadSceneMode mode,
                               ProgressCallback funcOnProgress, std::function<void()> funcOnPaused,
                               std::function<void(bool)> funcOnLoaded) {
  std::shared_ptr<engine::SceneAsyncOperation> request = engine::SceneManager::LoadSceneAsync(scene, mode);
  if (!request) {
    if (funcOnLoaded) YieldCall([funcOnLoaded = std::move(funcOnLoaded)] { funcOnLoaded(false); });
    return;
  }
  if (funcOnPaused) request->allowSceneActivation = false;
  _GetInstance()->StartCoroutine(SceneRoutine(std::move(request), std::move(funcOnProgress),
                                              std::move(funcOnPaused), std::move(funcOnLoaded)));
}

void Res::UnLoadScene(const std::string& path) {
  if (path.empty()) return;
  engine::SceneManager::UnloadSceneAsync(path);
}

}  // namespace NV::Game::Core
