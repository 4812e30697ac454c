#pragma once
// An application domain: the container one town's code is loaded into and unloaded with.
//
// A domain holds host images (the API assemblies scripts compile against) and script images (the
// town's own code); "a script type" is a class of a script image, "a host type" one of a host image or of
// the core library. Unloading frees every GC handle of the domain and clears every cache keyed on its
// classes and methods before the runtime drops the domain, then the domain is gone for good: a town
// never reuses a domain.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/image.h>

#include "platform/interp/assembly_policy.h"
#include "platform/interp/gc_handle.h"
#include "platform/interp/method_lookup.h"

namespace interp {

enum class ImageRole { Host, Script };

struct LoadRequest {
  // A label for errors and for the runtime (for example "Game.Town.dll").
  std::string name{};
  // The assembly (a PE/CLI image). Copied by the runtime; need not outlive the call.
  std::span<const std::uint8_t> bytes{};
  // Its `.mdb` symbols; empty for none.
  std::span<const std::uint8_t> symbols{};
  ImageRole role = ImageRole::Script;
  // Checked before the runtime sees the bytes; null loads without a check (the host's own assemblies).
  const AssemblyPolicy* policy = nullptr;
};

struct LoadedImage {
  std::string name{};
  ImageRole role = ImageRole::Script;
  MonoAssembly* assembly = nullptr;
  MonoImage* image = nullptr;
};

class Domain {
 public:
  // A new domain, made the current one. Null (with an error line) without a started runtime or when the
  // runtime refuses.
  static std::unique_ptr<Domain> Create(std::string name);
  Domain(const Domain&) = delete;
  Domain& operator=(const Domain&) = delete;
  ~Domain() { Unload(); }

  const std::string& name() const { return name_; }
  // A number that no other domain of the process had.
  int serial() const { return serial_; }
  bool IsLoaded() const { return mono_ != nullptr; }
  MonoDomain* mono() const { return mono_; }
  // Makes this domain the thread's current one (where new objects and strings are made).
  void MakeCurrent() const;

  // Loads an assembly. Null when it is refused (by the policy or by the runtime), with the reason in
  // `error` and an error line tagged "[interp]" in the log.
  const LoadedImage* Load(const LoadRequest& request, std::string* error = nullptr);
  const std::vector<std::unique_ptr<LoadedImage>>& images() const { return images_; }

  bool IsScriptImage(const MonoImage* image) const;
  bool IsScriptClass(MonoClass* klass) const;
  // A class by full name ("Ns.Type"; nested types as "Ns.Outer/Inner" or "Ns.Outer+Inner"), among the
  // script images only; null when none of them has it.
  MonoClass* FindScriptClass(std::string_view full_name) const;
  // The same among the host images, then the core library.
  MonoClass* FindHostClass(std::string_view full_name) const;

  // A method by name and parameter count, walking the parents as `search` says; cached, misses too.
  MonoMethod* FindMethod(MonoClass* klass, std::string_view name, int param_count,
                         MethodSearch search = MethodSearch::ScriptClasses);

  HandleRegistry& handles() { return handles_; }
  const MethodCache& methods() const { return methods_; }

  // Runs `listener` when the domain unloads, before its handles are freed: the place to drop caches
  // keyed on its classes and to release what holds its objects. Listeners run newest first.
  void OnUnload(std::function<void()> listener) { unload_listeners_.push_back(std::move(listener)); }

  // Releases everything of the domain and unloads it. Idempotent.
  void Unload();

 private:
  Domain(std::string name, MonoDomain* mono, int serial)
      : name_(std::move(name)), serial_(serial), mono_(mono) {}
  MonoClass* FindIn(MonoImage* image, std::string_view full_name) const;

  std::string name_;
  int serial_ = 0;
  MonoDomain* mono_ = nullptr;
  std::vector<std::unique_ptr<LoadedImage>> images_;
  HandleRegistry handles_;
  MethodCache methods_;
  std::vector<std::function<void()>> unload_listeners_;
};

// A full collection, so that memory only an unloaded domain held is given back now.
void CollectGarbage();

}  // namespace interp
