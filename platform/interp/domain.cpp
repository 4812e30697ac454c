#include "platform/interp/domain.h"

#include <mono/metadata/class.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>

#include "platform/engine/log.h"
#include "platform/interp/assembly_guard.h"
#include "platform/interp/current_domain.h"
#include "platform/interp/runtime.h"
#include "platform/interp/watchdog.h"

namespace interp {
namespace {

int NextSerial() {
  // Starts at 1 and only grows, so the number of an unloaded domain is not handed out again.
  static int serial = 0;
  return ++serial;
}

// Looks one level down only and compares simple names; FindIn calls it once for each nested part
// of a name.
MonoClass* Nested(MonoClass* outer, std::string_view name) {
  void* iter = nullptr;
  while (MonoClass* k = mono_class_get_nested_types(outer, &iter))
    if (name == mono_class_get_name(k)) return k;
  return nullptr;
}

}  // namespace

std::unique_ptr<Domain> Domain::Create(std::string name) {
  if (!Runtime::IsInitialized()) {
    engine::Debug::LogError("[interp] no domain for '" + name + "': the script runtime has not started");
    return nullptr;
  }
  const int serial = NextSerial();
  // The runtime keeps the friendly name; give it a unique one so two domains never share it.
  std::string label = name + "#" + std::to_string(serial);
  MonoDomain* mono = mono_domain_create_appdomain(label.data(), nullptr);
  // Runs before the null check, so the cached domain is right again on the failure path too.
  ResyncCurrentDomain();
  if (!mono) {
    engine::Debug::LogError("[interp] the runtime refused to create the domain '" + name + "'");
    return nullptr;
  }
  std::unique_ptr<Domain> d(new Domain(std::move(name), mono, serial));
  d->MakeCurrent();
  return d;
}

void Domain::MakeCurrent() const {
  if (mono_) SwitchDomain(mono_);
}

const LoadedImage* Domain::Load(const LoadRequest& request, std::string* error) {
  auto fail = [&](const std::string& why) -> const LoadedImage* {
    engine::Debug::LogError("[interp] " + request.name + " was not loaded: " + why);
    if (error) *error = why;
    return nullptr;
  };
  if (!mono_) return fail("its domain has been unloaded");
  if (request.bytes.empty()) return fail("it is empty");
  if (request.policy)
    if (std::string why = CheckAssembly(request.bytes, *request.policy); !why.empty()) return fail(why);
  MakeCurrent();
  // What loads from here on was checked above (or is the host's own): not a run-time load.
  const AssemblyGuard::CheckedLoad checked;
  MonoImageOpenStatus status = MONO_IMAGE_OK;
  // The runtime shares images by name across domains: a name of this load alone keeps another domain's
  // image (other bytes under the same file name) from standing in for this one. The runtime copies the
  // bytes (need_copy): nothing it reads later depends on the caller's buffer.
  const std::string label =
      request.name + "#" + std::to_string(serial_) + "." + std::to_string(images_.size());
  MonoImage* image = mono_image_open_from_data_with_name(
      reinterpret_cast<char*>(const_cast<std::uint8_t*>(request.bytes.data())),
      static_cast<std::uint32_t>(request.bytes.size()), true, &status, false, label.c_str());
  if (!image || status != MONO_IMAGE_OK)
    return fail("the runtime refused the image (status " + std::to_string(static_cast<int>(status)) + ")");
  if (!request.symbols.empty())
    mono_debug_open_image_from_memory(image, request.symbols.data(),
                                      static_cast<int>(request.symbols.size()));
  MonoAssembly* assembly = mono_assembly_load_from_full(image, label.c_str(), &status, false);
  // The assembly holds its own reference to the image.
  mono_image_close(image);
  if (!assembly || status != MONO_IMAGE_OK)
    return fail("the runtime refused the assembly (status " + std::to_string(static_cast<int>(status)) + ")");
  auto loaded = std::make_unique<LoadedImage>();
  loaded->name = request.name;
  loaded->role = request.role;
  loaded->assembly = assembly;
  loaded->image = mono_assembly_get_image(assembly);
  images_.push_back(std::move(loaded));
  return images_.back().get();
}

bool Domain::IsScriptImage(const MonoImage* image) const {
  for (const auto& i : images_)
    if (i->image == image) return i->role == ImageRole::Script;
  return false;
}

bool Domain::IsScriptClass(MonoClass* klass) const {
  return klass && IsScriptImage(mono_class_get_image(klass));
}

// Splits the name at the first nesting mark, then the outer part at its last dot. "Ns.Outer/Inner"
// gives namespace "Ns", name "Outer" and rest "Inner"; a name without a dot is looked up in the
// empty namespace.
MonoClass* Domain::FindIn(MonoImage* image, std::string_view full_name) const {
  const auto nest = full_name.find_first_of("/+");
  const std::string_view outer = full_name.substr(0, nest);
  const auto dot = outer.rfind('.');
  const std::string ns(dot == std::string_view::npos ? std::string_view() : outer.substr(0, dot));
  const std::string name(dot == std::string_view::npos ? outer : outer.substr(dot + 1));
  if (name.empty()) return nullptr;
  MonoClass* k = mono_class_from_name(image, ns.c_str(), name.c_str());
  std::string_view rest = nest == std::string_view::npos ? std::string_view() : full_name.substr(nest + 1);
  // Each pass takes one nested name off the front of rest and descends into it; a level that is
  // not found makes k null and ends the walk.
  while (k && !rest.empty()) {
    const auto next = rest.find_first_of("/+");
    k = Nested(k, rest.substr(0, next));
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
  }
  return k;
}

// Images are tried in load order, so when two script images have the same full name, the one
// loaded first wins.
MonoClass* Domain::FindScriptClass(std::string_view full_name) const {
  for (const auto& i : images_)
    if (i->role == ImageRole::Script)
      if (MonoClass* k = FindIn(i->image, full_name)) return k;
  return nullptr;
}

MonoClass* Domain::FindHostClass(std::string_view full_name) const {
  for (const auto& i : images_)
    if (i->role == ImageRole::Host)
      if (MonoClass* k = FindIn(i->image, full_name)) return k;
  return FindIn(mono_get_corlib(), full_name);
}

MonoMethod* Domain::FindMethod(MonoClass* klass, std::string_view name, int param_count,
                               MethodSearch search) {
  if (!klass) return nullptr;
  // The callback does the actual walk: an empty filter for AllBases, otherwise one that accepts
  // script classes only. The interp:: prefix is needed because the plain name would find this
  // member function instead.
  return methods_.Find(klass, name, param_count, search, [&] {
    if (search == MethodSearch::AllBases) return interp::FindMethod(klass, name, param_count, {});
    return interp::FindMethod(klass, name, param_count, [this](MonoClass* c) { return IsScriptClass(c); });
  });
}

void Domain::Unload() {
  if (!mono_) return;
  for (auto it = unload_listeners_.rbegin(); it != unload_listeners_.rend(); ++it) (*it)();
  unload_listeners_.clear();
  handles_.ReleaseAll();
  methods_.Clear();
  images_.clear();
  // The runtime cannot unload the thread's current domain.
  if (CurrentDomain() == mono_) SwitchDomain(Runtime::RootDomain());
  mono_domain_unload(mono_);
  ResyncCurrentDomain();
  Watchdog::Forget(mono_);
  AssemblyGuard::Forget(mono_);
  mono_ = nullptr;
}

void CollectGarbage() {
  // Asking for the highest generation makes the collection a full one.
  if (Runtime::IsInitialized()) mono_gc_collect(mono_gc_max_generation());
}

}  // namespace interp
