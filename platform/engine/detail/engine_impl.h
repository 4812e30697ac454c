#pragma once
// The engine's state. Internal to platform/engine.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/detail/routine_state.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/scene.h"

namespace engine {

struct Engine::Impl {
  EngineSettings settings;
  std::shared_ptr<Clock> clock;
  double clock_origin = 0;

  // Time, frame-stamped at the start of each frame.
  int frame = 0;
  double last_frame_real = -1;  // real time of the previous frame start; -1 before the first frame
  double frame_real = 0;
  double real_delta = 0;
  double game_time = 0;
  double game_delta = 0;
  double fixed_time = 0;
  double fixed_accumulator = 0;
  double fixed_delta = 0.02;
  double time_scale = 1;
  double level_load_time = 0;
  bool in_fixed_step = false;

  // Objects. The map owns every live scene object; ids grow, so map order is creation order.
  std::map<int, std::unique_ptr<GameObject>> objects;
  std::vector<Ref<MonoBehaviour>> behaviours;
  std::vector<Ref<MonoBehaviour>> start_queue;
  std::vector<std::unique_ptr<Object>> graveyard;  // destroyed objects, freed after the destroy step
  struct PendingDestroy {
    Ref<Object> object;
    double due_game_time;
  };
  std::vector<PendingDestroy> pending_destroys;

  // Routines.
  std::vector<std::shared_ptr<detail::RoutineState>> routines;

  // Scenes.
  std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes, in load order
  // Unloaded scenes, kept while objects not yet freed still name them; freed in the destroy step once
  // no live object does.
  std::vector<std::unique_ptr<Scene>> graveyard_scenes;
  std::size_t unloaded_scenes_checked = 0;  // how many the last look left
  Scene* active_scene = nullptr;
  Scene* build_target = nullptr;  // scene receiving new objects while a scene builds
  std::unique_ptr<Scene> persistent;
  int next_scene_handle = 1;
  struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    SceneBuilder builder;
    std::shared_ptr<SceneAsyncOperation> op;
  };
  std::vector<PendingLoad> pending_loads;
  std::vector<std::pair<int, SceneManager::SceneSource>> scene_sources;
  int next_source_token = 1;
  Event<Scene&, LoadSceneMode> scene_loaded;
  Event<Scene&> scene_unloaded;

  // Hooks and posted work.
  struct Hook {
    HookToken token;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks;
  HookToken next_hook = 1;
  std::mutex posted_mutex;
  std::vector<std::function<void()>> posted;

  // Application.
  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::string persistent_path, packaged_path, temporary_path;
  int screen_width = 0, screen_height = 0;
  std::optional<Rect> safe_area;
  int sleep_timeout = SleepTimeout::SystemSetting;
  bool focused = true;
  SystemLanguage system_language = SystemLanguage::English;
  bool run_in_background = false;
  bool quit_requested = false;
  bool tearing_down = false;

  // State of the engine's own layers (UI input and event routing) for this run, one value per type:
  // made on first use through LayerState<T>(), dropped by Reset with the rest of the run. Declared last,
  // so it is dropped first, before the objects it names.
  std::map<std::type_index, std::shared_ptr<void>> layer_state;

  double RealNow() const { return clock->Now() - clock_origin; }
  Scene& NewObjectScene();
  void RunHooks(FramePhase phase);
  void RunRoutines(bool end_of_frame);
  void StepRoutine(const std::shared_ptr<detail::RoutineState>& s);
  bool RoutineReady(const detail::RoutineState& s) const;
  void StopRoutinesOf(const MonoBehaviour* owner);
  void RunDestroys();
  void FreeUnusedScenes();
  void RunSceneActivation();
  void ActivateScene(PendingLoad& load);
  void DestroySceneObjects(Scene& scene);
  void PurgeDead();
  void TearDown();
};

// The engine's state, for the engine's own files.
Engine::Impl& EngineImpl();

// This run's state of type T, default-made on first use. Main thread only.
template <typename T>
T& LayerState() {
  auto& slot = EngineImpl().layer_state[typeid(T)];
  if (!slot) slot = std::make_shared<T>();
  return *static_cast<T*>(slot.get());
}

}  // namespace engine
