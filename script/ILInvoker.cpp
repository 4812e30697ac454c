#include "script/ILInvoker.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "script/ILBehaviourAdapter.h"
#include "script/ScriptDomain.h"
#include "script/detail/script_errors.h"

namespace NV::Plugin::IL {
namespace {

// The driver of the global scheduler; reads null once its object has been destroyed (an engine reset
// included), and the next Global makes a new one. Never destroyed, so that it can still be asked at exit.
engine::Ref<ILInvoker::ILInvokeManagerAgent>& GlobalAgent() {
  static auto* agent = new engine::Ref<ILInvoker::ILInvokeManagerAgent>();
  return *agent;
}

}  // namespace

void ILInvoker::ILInvokeManagerAgent::Awake() {
  engine::Object::DontDestroyOnLoad(gameObject());
  // Global also fills in a missing target, so whichever of the two comes first makes the scheduler
  // and the other keeps it.
  if (!target_) target_ = CreateInstance();
}

void ILInvoker::ILInvokeManagerAgent::Update() {
  if (target_) target_->Update();
}

// Three cases: an agent with a scheduler is used as it is, an agent without one gets a new one,
// and with no live agent both are made. The agent owns the result, so the reference is good only
// until Clear or until the agent is destroyed.
ILInvoker& ILInvoker::Global() {
  ILInvokeManagerAgent* agent = GlobalAgent().get();
  if (agent && agent->target()) return *agent->target();
  if (!agent) {
    engine::GameObject* go = engine::GameObject::Create("ILInvokeManagerAgent");
    go->set_hideFlags(engine::HideFlags::DontSave | engine::HideFlags::DontUnloadUnusedAsset);
    agent = go->AddComponent<ILInvokeManagerAgent>();
    GlobalAgent() = engine::Ref<ILInvokeManagerAgent>(agent);
  }
  if (!agent->target()) agent->set_target(CreateInstance());
  engine::Debug::Log("[ILInvoker]create~");
  return *agent->target();
}

bool ILInvoker::HasGlobal() {
  ILInvokeManagerAgent* agent = GlobalAgent().get();
  return agent && agent->target();
}

std::unique_ptr<ILInvoker> ILInvoker::CreateInstance() {
  return CreateInstance(&ILInvoker::defaultComparison);
}

std::unique_ptr<ILInvoker> ILInvoker::CreateInstance(Comparison comparison) {
  return std::unique_ptr<ILInvoker>(new ILInvoker(std::move(comparison)));
}

void ILInvoker::Clear() {
  if (ILInvokeManagerAgent* agent = GlobalAgent().get()) {
    // Frees the scheduler with its pending calls before the object goes, so this must not be
    // called from a due call, whose Update loop is still using that scheduler.
    agent->set_target(nullptr);
    engine::Object::DestroyImmediate(agent->gameObject());
  }
  GlobalAgent() = {};
}

ILInvoker::ILInvoker(Comparison comparison)
    : comparison_(std::move(comparison)),
      invokeItems_(Less{&comparison_}),
      handler_(&DefaultInvokeHandler),
      timeAtUpdate_(engine::Time::time()) {}

// With equal due times of 2.0, sequence 3 sorts before sequence 5. Two different items never
// compare equal through their sequence numbers, which matters because the set would silently
// refuse the second of two equal items.
int ILInvoker::defaultComparison(const InvokeItem& a, const InvokeItem& b) {
  if (&a == &b) return 0;
  if (a.Time != b.Time) return a.Time < b.Time ? -1 : 1;
  return a.Sequence < b.Sequence ? -1 : (a.Sequence > b.Sequence ? 1 : 0);
}

void ILInvoker::Schedule(engine::Object* instance, std::string_view method, float delay, float interval) {
  auto item = std::make_shared<InvokeItem>();
  // From the game time the caller sees: a call made in a frame before this scheduler's update of it (a
  // Start, the frame the scheduler itself was made in) counts that frame's time as gone already.
  item->Time = currentTime_ + std::max(0.0f, engine::Time::time() - timeAtUpdate_) + delay;
  item->Instance = engine::Ref<engine::Object>(instance);
  item->MethodName = std::string(method);
  item->LoopTime = interval;
  item->Sequence = nextSequence_++;
  item->InstanceId = instance ? instance->GetInstanceID() : 0;
  if (auto* adapter = dynamic_cast<ILBehaviourAdapter*>(instance); adapter && adapter->AppDomain())
    item->Domain = adapter->AppDomain()->id();
  invokeItems_.insert(std::move(item));
}

void ILInvoker::Invoke(engine::Object* instance, std::string_view method, float delay) {
  Schedule(instance, method, delay, -1);
}

void ILInvoker::InvokeRepeating(engine::Object* instance, std::string_view method, float delay,
                                float interval) {
  Schedule(instance, method, delay, interval);
}

// Matches are collected first because erasing during the walk would invalidate the loop's
// iterator. Batch items stay in the set until their turn, so they are found here too, and the flag
// is what makes the running update skip them.
template <class Match>
void ILInvoker::CancelWhere(Match match) {
  // A scratch list of its own: the running update's batch stays as it is.
  cancelScratch_.clear();
  for (const ItemPtr& item : invokeItems_)
    if (match(*item)) cancelScratch_.push_back(item);
  for (const ItemPtr& item : cancelScratch_) {
    item->Cancelled = true;
    invokeItems_.erase(item);
  }
  cancelScratch_.clear();
}

void ILInvoker::CancelInvoke(engine::Object* instance) {
  if (!instance) return;
  const int id = instance->GetInstanceID();
  CancelWhere([id](const InvokeItem& item) { return item.InstanceId == id; });
}

void ILInvoker::CancelInvoke(engine::Object* instance, std::string_view method) {
  if (!instance) return;
  const int id = instance->GetInstanceID();
  CancelWhere(
      [id, method](const InvokeItem& item) { return item.InstanceId == id && item.MethodName == method; });
}

// A one-time call has already left the set when it runs, so it sees false for itself; a repeating
// call is back in the set and sees true.
bool ILInvoker::IsInvoking(engine::Object* instance, std::string_view method) const {
  if (!instance) return false;
  const int id = instance->GetInstanceID();
  return std::any_of(invokeItems_.begin(), invokeItems_.end(), [&](const ItemPtr& item) {
    return item->InstanceId == id && item->MethodName == method;
  });
}

void ILInvoker::PurgeDomain(int domain_id) {
  CancelWhere([domain_id](const InvokeItem& item) { return item.Domain == domain_id; });
}

void ILInvoker::Update() {
  // The game time since the last update rather than the frame's delta: the scheduler's clock then starts
  // when it is made, not one delta earlier in the frame it was made in.
  Update(std::max(0.0f, engine::Time::time() - timeAtUpdate_));
}

void ILInvoker::Update(float delta_time) {
  timeAtUpdate_ = engine::Time::time();
  lastInvoked_.clear();
  currentTime_ += delta_time;
  for (const ItemPtr& item : invokeItems_) {
    if (item->Time > currentTime_) break;
    lastInvoked_.push_back(item);
  }
  // Calls of the batch may schedule and cancel; only this loop touches the batch list.
  for (std::size_t i = 0; i < lastInvoked_.size(); ++i) {
    const ItemPtr item = lastInvoked_[i];
    // Cancelled by a call earlier in this batch: neither put back nor run.
    if (item->Cancelled) continue;
    if (invokeItems_.erase(item) == 0) {
      engine::Debug::LogError("[ILInvoker]\"" + item->MethodName + "\" of " +
                              (item->Instance ? item->Instance->ToString() : std::string("null")) +
                              " cannot be removed");
    }
    engine::Object* instance = item->Instance.get();
    // A destroyed component's calls end with it.
    if (!instance) continue;
    if (item->LoopTime > 0) {
      item->Time += item->LoopTime;
      invokeItems_.insert(item);
    }
    InvokeInternal(instance, item->MethodName);
  }
  lastInvoked_.clear();
}

void ILInvoker::InvokeInternal(engine::Object* instance, const std::string& method) {
  if (!instance) return;
  if (!handler_) {
    engine::Debug::LogWarning("[ILInvoker]InvokeHandler not found");
    return;
  }
  // An exception caught here ends only this call, and the rest of the batch still runs.
  try {
    handler_(instance, method);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, "[ILInvoker]");
  }
}

// A failing script method comes back as a result, not as a C++ exception, so it is reported here
// and does not reach the catch in InvokeInternal.
void ILInvoker::DefaultInvokeHandler(engine::Object* instance, std::string_view method) {
  auto* adapter = dynamic_cast<ILBehaviourAdapter*>(instance);
  if (!adapter) return;
  TypeInvoker* invoker = GetTypeInvoker(*adapter);
  if (!invoker) {
    engine::Debug::LogException("NullReferenceException: " + adapter->ToString() +
                                    " has no script object to call \"" + std::string(method) + "\" on",
                                "");
    return;
  }
  interp::InvokeResult r = invoker->Invoke(*adapter, method, {});
  if (!r.ok()) detail::ReportScriptException("Invoke of \"" + std::string(method) + "\"", r);
}

ILInvoker::TypeInvoker* ILInvoker::GetTypeInvoker(ILBehaviourAdapter& agent) {
  ScriptDomain* domain = agent.AppDomain();
  MonoObject* instance = agent.ILInstance();
  if (!domain || !instance) return nullptr;
  // Looked up by the object's runtime class, so a derived script class gets its own cache, not its
  // base's.
  return domain->GetTypeInvoker(mono_object_get_class(instance));
}

}  // namespace NV::Plugin::IL
