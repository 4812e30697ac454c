/*
 * Holds the single engine instance and drives its frame loop. Settings fill an Impl, and RunFrame
 * then advances that state through a fixed order of phases, calling components, hooks, routines
 * and posted work on the calling thread. Other threads hand work over through a queue guarded by a
 * mutex, which the frame swaps out and runs. Destruction is deferred: requests wait in a pending
 * list, destroyed objects rest in a graveyard, and dead handles are purged when the frame ends.
 * Reset tears down the old state while it is still installed, then replaces it.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/detail/gui_state.h"
#include "platform/engine/detail/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace engine {
namespace {

// Fixed steps of one frame cover at most this much game time, so a long stall does not run thousands
// of physics steps.
constexpr double kMaxFixedCatchUp = 1.0 / 3.0;

std::unique_ptr<Engine>& EngineSlot() {
  static std::unique_ptr<Engine> engine;
  return engine;
}

// A variable that is set but empty counts as unset, so the fallback is used.
std::string DefaultPath(const char* env, const std::filesystem::path& fallback) {
  if (const char* v = std::getenv(env); v && *v) return v;
  return fallback.string();
}

// Expects a fresh Impl whose next_scene_handle is already set, because the first scene takes its
// handle from it.
void ApplySettings(Engine::Impl& d, EngineSettings settings) {
  d.settings = std::move(settings);
  d.clock = d.settings.clock ? d.settings.clock : std::make_shared<SteadyClock>();
  // RealNow subtracts this origin, so engine time starts near zero whatever the clock reads.
  d.clock_origin = d.clock->Now();
  // The fixed-step loop in RunFrame subtracts this value until the accumulator runs out; zero or
  // less would keep it from ending.
  d.fixed_delta = d.settings.fixed_delta_time > 0 ? d.settings.fixed_delta_time : 0.02;
  d.platform = d.settings.platform;
  const char* home = std::getenv("HOME");
  d.persistent_path = !d.settings.persistent_path.empty()
                          ? d.settings.persistent_path
                          : (std::filesystem::path(home ? home : "/tmp") / ".local/share/lobby").string();
  d.packaged_path = !d.settings.packaged_path.empty()
                        ? d.settings.packaged_path
                        : DefaultPath("LOBBY_RESOURCES", std::filesystem::current_path() / "resources");
  d.temporary_path = !d.settings.temporary_path.empty()
                         ? d.settings.temporary_path
                         : (std::filesystem::temp_directory_path() / "lobby-cache").string();
  d.screen_width = d.settings.screen_width;
  d.screen_height = d.settings.screen_height;
  // The persistent scene has handle -1 and stays out of `scenes`, so a walk over the loaded scenes
  // does not meet it.
  d.persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1, true);
  auto first = std::make_unique<Scene>(d.settings.first_scene_name, d.next_scene_handle++, true);
  d.active_scene = first.get();
  d.scenes.push_back(std::move(first));
}

}  // namespace

Engine::Impl& EngineImpl() { return Engine::Get().impl(); }

Engine& Engine::Get() {
  auto& slot = EngineSlot();
  if (!slot) {
    slot.reset(new Engine());
    ApplySettings(*slot->impl_, {});
  }
  return *slot;
}

// The Engine object survives, but its Impl is replaced: references into the old state, such as the
// one from clock(), dangle afterwards. Scene handles continue from the old run, so a new scene
// can't be mistaken for an earlier one.
void Engine::Reset(EngineSettings settings) {
  Engine& e = Get();
  e.impl_->TearDown();
  auto fresh = std::make_unique<Impl>();
  fresh->next_scene_handle = e.impl_->next_scene_handle;
  e.impl_ = std::move(fresh);
  ApplySettings(*e.impl_, std::move(settings));
}

Engine::Engine() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Engine::~Engine() = default;

void Engine::Impl::TearDown() {
  tearing_down = true;
  // Roots of every scene, persistent ones included, newest first.
  std::vector<Ref<GameObject>> roots;
  // Handles are collected first because destroying changes the object state being walked, and a
  // callback may destroy another root before its turn.
  for (auto& [id, go] : objects)
    if (go->transform()->parent() == nullptr) roots.emplace_back(go.get());
  std::reverse(roots.begin(), roots.end());
  for (auto& r : roots)
    if (r) detail::Lifecycle::DestroyGameObject(r.get());
  routines.clear();
  pending_destroys.clear();
  pending_loads.clear();
  hooks.clear();
  {
    std::lock_guard lock(posted_mutex);
    posted.clear();
  }
  graveyard.clear();
  objects.clear();
}

Clock& Engine::clock() { return *impl_->clock; }
ManualClock* Engine::manualClock() { return dynamic_cast<ManualClock*>(impl_->clock.get()); }
const EngineSettings& Engine::settings() const { return impl_->settings; }
bool Engine::quitRequested() const { return impl_->quit_requested; }

void Engine::Step(double seconds) {
  if (ManualClock* m = manualClock()) m->Advance(seconds);
  RunFrame();
}

void Engine::StepFrames(int frames, double seconds_each) {
  for (int i = 0; i < frames; ++i) Step(seconds_each);
}

// Work posted while the frame is running its batch waits for the next frame.
void Engine::Post(std::function<void()> work) {
  std::lock_guard lock(impl_->posted_mutex);
  impl_->posted.push_back(std::move(work));
}

Engine::HookToken Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  const HookToken t = impl_->next_hook++;
  impl_->hooks.push_back({t, phase, std::move(hook)});
  return t;
}

void Engine::RemoveHook(HookToken token) {
  auto& h = impl_->hooks;
  h.erase(std::remove_if(h.begin(), h.end(), [&](const Impl::Hook& x) { return x.token == token; }), h.end());
}

std::vector<GameObject*> Engine::AllGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(impl_->objects.size());
  for (auto& [id, go] : impl_->objects)
    if (go->IsAlive()) out.push_back(go.get());
  return out;
}

namespace {

template <typename F>
void ForEachLive(Engine::Impl& d, F&& f) {
  // The count is fixed up front, so behaviours added by a callback wait for the next pass.
  // Indexing survives a reallocation of the vector, and each handle is read again because an
  // earlier callback may have destroyed its target.
  const std::size_t n = d.behaviours.size();
  for (std::size_t i = 0; i < n; ++i) {
    MonoBehaviour* mb = d.behaviours[i].get();
    if (mb && mb->isLive() && mb->startCalled()) f(mb);
  }
}

// Unlike ForEachLive, this also reaches disabled or inactive components, provided their Awake has
// run.
template <typename F>
void ForEachAwake(Engine::Impl& d, F&& f) {
  const std::size_t n = d.behaviours.size();
  for (std::size_t i = 0; i < n; ++i) {
    MonoBehaviour* mb = d.behaviours[i].get();
    if (mb && mb->awakeCalled()) f(mb);
  }
}

}  // namespace

void Engine::RunFrame() {
  Impl& d = *impl_;
  // 1. Frame start.
  ++d.frame;
  const double now = d.RealNow();
  // The first frame has no predecessor, marked by -1, and gets a delta of zero.
  d.real_delta = d.last_frame_real < 0 ? 0.0 : std::max(0.0, now - d.last_frame_real);
  d.last_frame_real = now;
  d.frame_real = now;
  d.game_delta = d.real_delta * d.time_scale;
  d.game_time += d.game_delta;
  d.RunHooks(FramePhase::Input);

  // 2. Fixed steps.
  detail::Lifecycle::RunStarts();
  // Only the fixed steps are capped; game_time has already taken the full delta. After a 2 s stall
  // at scale 1, an empty accumulator gets 0.333 s: 16 steps of 0.02 s, with about 0.013 s carried
  // over.
  d.fixed_accumulator += std::min(d.game_delta, kMaxFixedCatchUp);
  // The small tolerance keeps rounding from delaying a step that is due. With 0.02 s steps, a 0.05
  // s frame runs two and keeps 0.01 s; the next such frame runs three.
  while (d.fixed_accumulator + 1e-9 >= d.fixed_delta) {
    d.fixed_accumulator -= d.fixed_delta;
    d.fixed_time += d.fixed_delta;
    d.in_fixed_step = true;
    ForEachLive(d, [](MonoBehaviour* mb) { InvokeShielded(mb, "FixedUpdate", [mb] { mb->FixedUpdate(); }); });
    d.RunHooks(FramePhase::FixedStep);
    d.in_fixed_step = false;
  }

  // 3. Update.
  detail::Lifecycle::RunStarts();
  ForEachLive(d, [](MonoBehaviour* mb) { InvokeShielded(mb, "Update", [mb] { mb->Update(); }); });
  d.RunHooks(FramePhase::Update);

  // 4. Routines.
  d.RunRoutines(false);

  // 5. Completed async work.
  std::vector<std::function<void()>> work;
  {
    // The lock covers only the swap, so work may call Post itself without deadlocking on the
    // mutex.
    std::lock_guard lock(d.posted_mutex);
    work.swap(d.posted);
  }
  for (auto& w : work) InvokeShielded(nullptr, "async work", w);
  d.RunHooks(FramePhase::AsyncWork);

  // 6. LateUpdate.
  ForEachLive(d, [](MonoBehaviour* mb) { InvokeShielded(mb, "LateUpdate", [mb] { mb->LateUpdate(); }); });
  d.RunHooks(FramePhase::LateUpdate);
  detail::BeginGuiPass();
  ForEachLive(d, [](MonoBehaviour* mb) { InvokeShielded(mb, "OnGUI", [mb] { mb->OnGUI(); }); });
  detail::EndGuiPass();

  // 7. End of frame.
  d.RunRoutines(true);
  d.RunHooks(FramePhase::EndOfFrame);

  // 8. Destroys.
  d.RunDestroys();

  // 9. Scene activation.
  d.RunSceneActivation();
  d.RunHooks(FramePhase::FrameEnd);
  // Comes last because it shifts the entries of `behaviours`, which the passes above walk by
  // index.
  d.PurgeDead();
}

void Engine::Impl::RunHooks(FramePhase phase) {
  // Hooks may add or remove hooks; run over a snapshot of this phase's tokens.
  std::vector<HookToken> tokens;
  for (const auto& h : hooks)
    if (h.phase == phase) tokens.push_back(h.token);
  for (HookToken t : tokens) {
    // Looked up again by token, so a hook removed earlier in this phase is skipped.
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.token == t; });
    if (it == hooks.end()) continue;
    auto fn = it->fn;  // the hook may remove itself
    InvokeShielded(nullptr, "frame hook", fn);
  }
}

void Engine::Impl::PurgeDead() {
  std::erase_if(behaviours, [](const Ref<MonoBehaviour>& r) { return !r; });
  std::erase_if(routines, [](const std::shared_ptr<detail::RoutineState>& s) { return s->done; });
}

void Engine::Impl::RunDestroys() {
  // OnDestroy may destroy further objects; those due now go in the same step.
  for (int guard = 0; guard < 64 && !pending_destroys.empty(); ++guard) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : pending_destroys) {
      if (!p.object) continue;
      (p.due_game_time <= game_time + 1e-9 ? due : later).push_back(std::move(p));
    }
    // Replaced before anything is destroyed, so requests made by OnDestroy land in the new list
    // and are seen by the next round. After 64 rounds, what is left waits for the next frame.
    pending_destroys = std::move(later);
    if (due.empty()) break;
    for (auto& p : due)
      if (Object* o = p.object.get()) Object::DestroyImmediate(o);
  }
  const bool freed = !graveyard.empty();
  // Freed only after all rounds, so objects destroyed in this step keep their memory while later
  // callbacks run.
  graveyard.clear();
  // Only when objects were freed or scenes unloaded since the last look: a scene that a live object still
  // names is not looked at again every frame.
  if (!graveyard_scenes.empty() && (freed || graveyard_scenes.size() != unloaded_scenes_checked))
    FreeUnusedScenes();
}

void Engine::Impl::FreeUnusedScenes() {
  std::unordered_set<const Scene*> named;
  for (const auto& [id, object] : objects) named.insert(object->scene());
  std::erase_if(graveyard_scenes, [&](const std::unique_ptr<Scene>& s) { return !named.contains(s.get()); });
  // Remembers how many scenes are still named: if 2 stay and another is unloaded, 3 differs from 2
  // and RunDestroys looks again.
  unloaded_scenes_checked = graveyard_scenes.size();
}

void Engine::SendApplicationPause(bool paused) {
  ForEachAwake(*impl_, [paused](MonoBehaviour* mb) {
    InvokeShielded(mb, "OnApplicationPause", [&] { mb->OnApplicationPause(paused); });
  });
}

void Engine::SendApplicationFocus(bool focused) {
  // Stored before the callbacks, so they already see the new state.
  impl_->focused = focused;
  ForEachAwake(*impl_, [focused](MonoBehaviour* mb) {
    InvokeShielded(mb, "OnApplicationFocus", [&] { mb->OnApplicationFocus(focused); });
  });
}

// Only sets the flag and notifies; frames go on until the caller acts on quitRequested.
void Engine::SendApplicationQuit() {
  impl_->quit_requested = true;
  ForEachAwake(*impl_, [](MonoBehaviour* mb) {
    InvokeShielded(mb, "OnApplicationQuit", [&] { mb->OnApplicationQuit(); });
  });
}

// While a scene is being built, new objects go to it instead of the active scene.
Scene& Engine::Impl::NewObjectScene() { return build_target ? *build_target : *active_scene; }

}  // namespace engine
