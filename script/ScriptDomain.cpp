/*
 * Builds, serves and tears down one interpreter domain for a town's scripts. Create makes the
 * domain and hands it to Start, which loads and resolves the API assembly, installs the
 * main-thread context, hooks its frame pump and lists the domain as live. LoadScripts then adds
 * town assemblies under a stricter policy, and the remaining methods keep the per-domain caches,
 * components and registrations. Unload takes all of this down in a fixed order with the runtime's
 * own unload last, and the destructor runs it too.
 */
#include "script/ScriptDomain.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>

#include "core/Msg.h"
#include "platform/engine/log.h"
#include "platform/interp/assembly_guard.h"
#include "platform/interp/current_domain.h"
#include "platform/interp/internal_calls.h"
#include "platform/interp/runtime.h"
#include "script/CrossBindingAdaptor.h"
#include "script/ILBehaviourAdapter.h"
#include "script/ILInvoker.h"
#include "script/TypeInvoker.h"
#include "script/ValueTypeBinder.h"
#include "script/detail/allow_list_text.h"
#include "script/detail/name_table.h"
#include "script/detail/script_errors.h"

namespace NV::Plugin::IL {
namespace {

// Never destroyed: a domain that outlives main (one a caller keeps in a static) still removes itself
// from a list that exists.
std::vector<ScriptDomain*>& LiveDomains() {
  static auto* live = new std::vector<ScriptDomain*>();
  return *live;
}

// A file that cannot be opened and an empty file both give an empty vector, so callers test for
// emptiness rather than for an error.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// scriptapi's bytes, read once per path.
struct ApiFiles {
  std::string path;
  std::vector<std::uint8_t> assembly, symbols;
};

// The cache holds one path at a time: asking for another path overwrites the buffers that an
// earlier returned pointer refers to. A failed read leaves `assembly` empty, so the next call
// tries the disk again.
const ApiFiles* ReadApi(const std::string& path) {
  static ApiFiles files;
  if (files.path != path || files.assembly.empty()) {
    files.path = path;
    files.assembly = ReadFile(path);
    // Missing symbols are no failure; they stay empty and only the assembly decides the result.
    files.symbols = ReadFile(path + ".mdb");
  }
  return files.assembly.empty() ? nullptr : &files;
}

// Without `with_api` the API assembly's own name is left out, which is the list used for loading
// that assembly itself.
std::vector<std::string> Allowed(bool with_api) {
  std::vector<std::string> out;
  for (std::string_view n : names::kAllowedReferences)
    if (with_api || n != names::kApiAssembly) out.emplace_back(n);
  return out;
}

// Each line gets its own newline, so {"a", "b"} is parsed as "a\nb\n" and an empty list as empty
// text.
std::optional<interp::AllowList> ParseLines(const std::vector<std::string>& lines, std::string& error) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return interp::AllowList::Parse(text, error);
}

}  // namespace

std::vector<std::string> ScriptDomain::ListRefusals(std::span<const std::uint8_t> assembly) {
  std::string error;
  // Parsed by the first caller and then shared; C++ makes concurrent first callers wait for that
  // initialization, which matters because tools may call this from any thread.
  static const std::optional<interp::AllowList> list =
      interp::AllowList::Parse(detail::PackagedAllowList(), error);
  if (!list) return {"the packaged allow-list does not parse: " + error};
  // Only the packaged list is consulted here, not the extra patterns a particular domain was given
  // in its settings.
  return interp::ListRefusals(
      assembly,
      {.allowed_references = Allowed(true), .allow_internal_calls = false, .allow_lists = {&*list}});
}

// The member order in the class matters: `domain_` and `api_` are declared before `objects_`,
// which is built from both. `api_` is still unresolved at this point and is filled by Start.
ScriptDomain::ScriptDomain(std::unique_ptr<interp::Domain> domain)
    : domain_(std::move(domain)), objects_(*domain_, api_), routines_(*this) {}

ScriptDomain::~ScriptDomain() {
  Unload();
}

// When Start fails, the half-started object is destroyed and its destructor runs Unload, so Unload
// has to cope with a domain that was never hooked or listed.
std::unique_ptr<ScriptDomain> ScriptDomain::Create(const ScriptDomainSettings& settings) {
  if (!interp::Runtime::Init()) return nullptr;
  auto domain = interp::Domain::Create(settings.name);
  if (!domain) return nullptr;
  std::unique_ptr<ScriptDomain> d(new ScriptDomain(std::move(domain)));
  if (!d->Start(settings)) return nullptr;
  return d;
}

bool ScriptDomain::Start(const ScriptDomainSettings& settings) {
  std::string list_error;
  std::optional<interp::AllowList> list = interp::AllowList::Parse(detail::PackagedAllowList(), list_error);
  std::optional<interp::AllowList> extra = ParseLines(settings.extra_allowed, list_error);
  if (!list || !extra) {
    engine::Debug::LogError("[ILGlobal] the allow-list of town assemblies does not parse: " + list_error);
    return false;
  }
  // Kept as members because LoadScripts puts pointers to both lists into the policy of each load.
  allow_list_ = std::move(*list);
  extra_allowed_ = std::move(*extra);
  const ApiFiles* api = ReadApi(settings.api_assembly);
  if (!api) {
    engine::Debug::LogError("[ILGlobal] the script API assembly could not be read: '" +
                            settings.api_assembly + "'");
    return false;
  }
  // The API assembly may declare internal calls and gets no allow-list; LoadScripts uses the
  // reverse for town code.
  const interp::AssemblyPolicy policy{.allowed_references = Allowed(false), .allow_internal_calls = true};
  const interp::LoadedImage* image = domain_->Load({.name = "scriptapi.dll",
                                                    .bytes = api->assembly,
                                                    .symbols = api->symbols,
                                                    .role = interp::ImageRole::Host,
                                                    .policy = &policy});
  if (!image) return false;
  std::string missing;
  if (!api_.Resolve(*domain_, image->image, missing)) {
    engine::Debug::LogError("[ILGlobal] the script API assembly lacks " + missing);
    return false;
  }
  // Only a warning: the domain still starts, without restoring saved fields.
  if (!api_.il_data_problem.empty())
    engine::Debug::LogWarning("[ILGlobal] " + api_.il_data_problem +
                              ": saved script fields are not restored");

  // Continuations of the domain's async code come back to the main thread through this context.
  interp::InvokeResult installed = interp::Invoke(api_.context_install, nullptr);
  // A call that succeeds but returns null counts as a failure as well, since there would be no
  // context to pin and pump.
  if (!installed.ok() || !installed.value) {
    detail::ReportScriptException("[ILGlobal] installing the main-thread context", installed);
    return false;
  }
  context_ = domain_->handles().Pin(installed.value);
  // The hook holds only a weak pointer, so once Start returns `pump_alive_` is the sole owner, and
  // resetting it in Unload tells the hook that the domain is finished.
  auto alive = std::make_shared<bool>(true);
  pump_alive_ = alive;
  // The handler is built before AddHook returns its token, so it captures a shared box that starts
  // at 0 and receives the real token afterwards.
  auto token = std::make_shared<engine::Engine::HookToken>(0);
  *token = engine::Engine::Get().AddHook(engine::FramePhase::AsyncWork,
                                         [this, weak = std::weak_ptr<bool>(alive), token] {
                                           // A hook outliving its domain removes itself.
                                           if (weak.expired()) {
                                             // `this` may already be destroyed on this path, so
                                             // only the captured token is used.
                                             engine::Engine::Get().RemoveHook(*token);
                                             return;
                                           }
                                           PumpMainThreadContext();
                                         });
  // Listed only once every step that can fail has passed, so Current never returns a domain whose
  // API is unresolved.
  LiveDomains().push_back(this);
  // Town code may load nothing at run time (the allow-list refuses it; the guard is the second line).
  interp::AssemblyGuard::Guard(domain_->mono());
  return true;
}

// Looks for the live domain whose runtime domain is current. If none matches, a single live domain
// is returned anyway; with two live domains and no match the answer is null, because either could
// be meant.
ScriptDomain* ScriptDomain::Current() {
  const auto& live = LiveDomains();
  if (live.empty()) return nullptr;
  MonoDomain* running = interp::CurrentDomain();
  for (ScriptDomain* d : live)
    if (d->domain_->mono() == running) return d;
  return live.size() == 1 ? live.front() : nullptr;
}

bool ScriptDomain::LoadScripts(std::span<const std::uint8_t> assembly, std::span<const std::uint8_t> symbols,
                               std::string* error) {
  interp::AssemblyPolicy policy{
      .allowed_references = Allowed(true), .allow_internal_calls = false, .allow_lists = {&allow_list_}};
  if (extra_allowed_.size() > 0) policy.allow_lists.push_back(&extra_allowed_);
  // The counter advances before the load, so a refused assembly uses up its number: if
  // "town-1.dll" is refused, the next attempt is "town-2.dll".
  const std::string name = "town-" + std::to_string(++script_loads_) + ".dll";
  return domain_->Load({.name = name,
                        .bytes = assembly,
                        .symbols = symbols,
                        .role = interp::ImageRole::Script,
                        .policy = &policy},
                       error) != nullptr;
}

bool ScriptDomain::IsInstantiableScriptClass(MonoClass* klass, MonoClass* base) const {
  // The `false` leaves interfaces out of the check, so `base` is matched along the chain of parent
  // classes only.
  if (!klass || !IsScriptClass(klass) || !mono_class_is_subclass_of(klass, base, false)) return false;
  // C# static classes are marked abstract in metadata, so they are turned away here too.
  if (mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) return false;
  // A generic definition ("Name`1") has no instances of its own.
  return std::string_view(mono_class_get_name(klass)).find('`') == std::string_view::npos;
}

MonoObject* ScriptDomain::NewScriptObject(MonoClass* klass, interp::InvokeResult* failure) {
  MonoMethod* ctor = klass ? mono_class_get_method_from_name(klass, names::kConstructor, 0) : nullptr;
  if (!ctor) {
    if (failure) failure->error = interp::ClassName(klass) + " has no parameterless constructor";
    return nullptr;
  }
  // Must come before the allocation and the constructor call, so that script code run by the
  // constructor finds its own domain current.
  domain_->MakeCurrent();
  MonoObject* object = mono_object_new(domain_->mono(), klass);
  if (!object) {
    if (failure) failure->error = interp::ClassName(klass) + " could not be allocated";
    return nullptr;
  }
  // mono_object_new only allocates zeroed memory; the constructor has to be run separately. The
  // result is not pinned, so a caller that stores it beyond its own stack needs a GC handle.
  interp::InvokeResult r = interp::Invoke(ctor, object);
  if (!r.ok()) {
    if (failure) *failure = std::move(r);
    return nullptr;
  }
  return object;
}

TypeInvoker* ScriptDomain::GetTypeInvoker(MonoClass* type) {
  // Refusing an unloaded domain keeps the cache from being filled again after Unload has cleared
  // it.
  if (!type || !IsLoaded()) return nullptr;
  auto& slot = type_invokers_[type];
  if (!slot) slot = std::make_unique<TypeInvoker>(*this, type);
  return slot.get();
}

// Dead references are swept only when the list reaches a threshold, which is then set to twice the
// survivors but at least 256. With 200 alive out of 256 the next sweep comes at 400 entries; with
// 50 alive it stays at 256.
void ScriptDomain::TrackAdapter(ILBehaviourAdapter* adapter) {
  adapters_.emplace_back(adapter);
  if (adapters_.size() < prune_adapters_at_) return;
  std::erase_if(adapters_, [](const engine::Ref<ILBehaviourAdapter>& r) { return !r; });
  prune_adapters_at_ = std::max<std::size_t>(256, adapters_.size() * 2);
}

// Skips destroyed components and returns one tracked twice only once. The raw pointers hold only
// until something destroys a component, which is why Unload wraps them in references again.
std::vector<ILBehaviourAdapter*> ScriptDomain::LiveAdapters() const {
  std::vector<ILBehaviourAdapter*> out;
  for (const auto& r : adapters_)
    if (ILBehaviourAdapter* a = r.get(); a && std::find(out.begin(), out.end(), a) == out.end())
      out.push_back(a);
  return out;
}

engine::Object* ScriptDomain::Adopt(std::unique_ptr<engine::Object> object) {
  adopted_.push_back(std::move(object));
  return adopted_.back().get();
}

// Base names are resolved now, and a name the domain does not know is skipped, so the adaptor is
// never found for it.
void ScriptDomain::RegisterCrossBindingAdaptor(std::unique_ptr<CrossBindingAdaptor> adaptor) {
  for (std::string_view name : adaptor->BaseCLRTypes())
    if (MonoClass* k = domain_->FindHostClass(name)) adaptor->base_classes_.push_back(k);
  adaptors_.push_back(std::move(adaptor));
}

// Matches the exact class without walking up its parents; if two adaptors name the same class, the
// one registered first wins.
CrossBindingAdaptor* ScriptDomain::AdaptorFor(MonoClass* base) const {
  for (const auto& a : adaptors_)
    if (std::find(a->base_classes().begin(), a->base_classes().end(), base) != a->base_classes().end())
      return a.get();
  return nullptr;
}

void ScriptDomain::RegisterValueTypeBinder(const ValueTypeBinder& binder) {
  // Only the name is kept, so the binder need not outlive this call.
  binders_.emplace_back(binder.ManagedName());
}

bool ScriptDomain::HasValueTypeBinder(std::string_view managed_name) const {
  return std::find(binders_.begin(), binders_.end(), managed_name) != binders_.end();
}

void ScriptDomain::PumpMainThreadContext() {
  MonoObject* context = context_.Target();
  if (!context) return;
  interp::InvokeResult r = interp::InvokePrepared(api_.context_pump, context, nullptr);
  // A script exception is logged and goes no further, so it does not break the engine's frame.
  if (!r.ok()) detail::ReportScriptException("the main-thread context of " + domain_->name(), r);
}

std::vector<std::string> ScriptDomain::UnboundInternalCalls() const {
  return interp::InternalCalls::FindUnbound(api_.image);
}

void ScriptDomain::Unload() {
  // Makes a second call do nothing, including the one from the destructor after an explicit
  // Unload.
  if (!domain_ || !domain_->IsLoaded()) return;
  // Expires the hook's weak pointer first, so no later frame pumps this domain; the hook removes
  // itself the next time it runs.
  pump_alive_.reset();
  NV::Game::Core::Msg::getInstance().RemoveHandlersOfOrigin(id());
  if (ILInvoker::HasGlobal()) ILInvoker::Global().PurgeDomain(id());
  // Unbind every script component first, so that destroying them forwards nothing into the domain; then
  // destroy them, those on objects kept across scene loads included: none may keep a handle into it.
  const std::vector<ILBehaviourAdapter*> adapters = LiveAdapters();
  for (ILBehaviourAdapter* a : adapters) a->Detach();
  // Destroying one component may take others with it, so each is held by reference and looked up
  // again just before its turn.
  std::vector<engine::Ref<ILBehaviourAdapter>> refs(adapters.begin(), adapters.end());
  for (auto& r : refs)
    if (ILBehaviourAdapter* a = r.get()) engine::Object::DestroyImmediate(a);
  adapters_.clear();
  routines_.StopAll();
  routines_.Clear();
  // The objects are destroyed in the engine's sense while still owned here; clearing the vector
  // then frees their memory.
  for (auto& o : adopted_) engine::Object::DestroyImmediate(o.get());
  adopted_.clear();
  type_invokers_.clear();
  objects_.Clear();
  context_.Reset();
  adaptors_.clear();
  binders_.clear();
  // From here on Current can no longer return this domain.
  std::erase(LiveDomains(), this);
  // `domain_` itself is kept, so id() and IsLoaded() still work after the unload.
  domain_->Unload();
}

}  // namespace NV::Plugin::IL
