#pragma once
// Timed calls of script methods by name (a script component's Invoke, InvokeRepeating, CancelInvoke and
// IsInvoking), and the per-type method caches through which script components reach their methods.
//
// One global scheduler, driven once a frame by the component ILInvokeManagerAgent on a hidden object
// "ILInvokeManagerAgent" that survives scene loads. Its clock is the sum of the frames' game-time steps,
// so it stands still while the time scale is 0. Calls due in one update run in the scheduler's order:
// due time, then the order in which the calls were scheduled.
//
// A town's scheduled calls go with its domain (PurgeDomain, when the domain is cleared); a call whose
// component has been destroyed is dropped when it comes due. The method caches live in the domain whose
// classes they are keyed on: the runtime reuses the memory of unloaded classes, so a cache that outlived
// its domain would answer for classes that no longer exist.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "script/TypeInvoker.h"

namespace NV::Plugin::IL {

class ILBehaviourAdapter;

class ILInvoker {
 public:
  using TypeInvoker = NV::Plugin::IL::TypeInvoker;

  // One scheduled call.
  struct InvokeItem {
    // Due time on the scheduler's clock, in seconds.
    float Time = 0;
    // The object whose method is called; reads null once it has been destroyed.
    engine::Ref<engine::Object> Instance{};
    std::string MethodName{};
    // Repeat interval in seconds; not above 0: runs once.
    float LoopTime = -1;
    // Fixed for the item's life and different for any two items: orders calls of the same due time.
    std::uint64_t Sequence = 0;
    // Instance id of the object, for cancelling after it has gone; the script domain it was scheduled
    // from (0: none).
    int InstanceId = 0;
    int Domain = 0;
    bool Cancelled = false;
  };
  // Three-way order of two items (negative: a first). Items it calls equal are one item to the schedule.
  using Comparison = std::function<int(const InvokeItem& a, const InvokeItem& b)>;
  // What a due call does: by default, the script method of that name on the adapter's script object.
  using Handler = std::function<void(engine::Object* instance, std::string_view method)>;

  // The component that drives the global scheduler.
  class ILInvokeManagerAgent : public engine::MonoBehaviour {
   public:
    std::string_view TypeName() const override { return "ILInvokeManagerAgent"; }
    ILInvoker* target() const { return target_.get(); }
    void set_target(std::unique_ptr<ILInvoker> target) { target_ = std::move(target); }
    void Awake() override;
    void Update() override;

   private:
    std::unique_ptr<ILInvoker> target_;
  };

  // The global scheduler; made with its agent on first use, and again after the agent was destroyed.
  static ILInvoker& Global();
  // Whether the global scheduler exists now (without making it).
  static bool HasGlobal();
  static std::unique_ptr<ILInvoker> CreateInstance();
  static std::unique_ptr<ILInvoker> CreateInstance(Comparison comparison);
  // Discards the global scheduler and destroys its agent's object at once.
  static void Clear();

  ILInvoker(const ILInvoker&) = delete;
  ILInvoker& operator=(const ILInvoker&) = delete;

  // Schedules `method` of `instance` at the current time + `delay` seconds, once.
  void Invoke(engine::Object* instance, std::string_view method, float delay);
  // The same, then every `interval` seconds until cancelled; an interval not above 0 runs once.
  void InvokeRepeating(engine::Object* instance, std::string_view method, float delay, float interval);
  // Removes every scheduled call of `instance`, or those of `method` (exact name). Safe from a call that
  // the running update made: a call of the same batch cancelled before its turn does not run.
  void CancelInvoke(engine::Object* instance);
  void CancelInvoke(engine::Object* instance, std::string_view method);
  bool IsInvoking(engine::Object* instance, std::string_view method) const;

  // Advances the clock by the frame's game-time step and runs the due calls.
  void Update();
  // Advances the clock by `delta_time` seconds; runs each call due by then once (a repeating call that is
  // several intervals behind catches up one interval per update), back in the schedule before it runs.
  void Update(float delta_time);

  // Drops every call scheduled from the domain `domain_id`. The domain calls it before it goes.
  void PurgeDomain(int domain_id);

  const Handler& InvokeHandler() const { return handler_; }
  void set_InvokeHandler(Handler handler) { handler_ = std::move(handler); }
  // Calls `method` without arguments when `instance` is a bound script component; ignores anything
  // else. A failure is written to the log as an exception.
  static void DefaultInvokeHandler(engine::Object* instance, std::string_view method);

  float currentTime() const { return currentTime_; }
  std::size_t size() const { return invokeItems_.size(); }

  // The method cache of the agent's script type, made on first request; null when the agent has no
  // script object.
  static TypeInvoker* GetTypeInvoker(ILBehaviourAdapter& agent);

  // The default order: due time, then Sequence.
  static int defaultComparison(const InvokeItem& a, const InvokeItem& b);

 private:
  explicit ILInvoker(Comparison comparison);
  using ItemPtr = std::shared_ptr<InvokeItem>;
  struct Less {
    const Comparison* compare;
    bool operator()(const ItemPtr& a, const ItemPtr& b) const { return (*compare)(*a, *b) < 0; }
  };
  void Schedule(engine::Object* instance, std::string_view method, float delay, float interval);
  template <class Match>
  void CancelWhere(Match match);
  void InvokeInternal(engine::Object* instance, const std::string& method);

  Comparison comparison_;
  std::set<ItemPtr, Less> invokeItems_;
  std::vector<ItemPtr> lastInvoked_;
  std::vector<ItemPtr> cancelScratch_;
  Handler handler_;
  float currentTime_ = 0;
  // The engine's game time at the last Update (or when made): calls are timed from the game time their
  // caller sees, also when the scheduler has not updated in the caller's frame yet.
  float timeAtUpdate_ = 0;
  std::uint64_t nextSequence_ = 0;
};

}  // namespace NV::Plugin::IL
