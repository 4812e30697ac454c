#pragma once
// Methods of managed classes by name and parameter count, and the per-domain cache of those lookups.
//
// The runtime's own lookup searches one class; scripts expect a method of a base class to count, so the
// search walks the parents. Script callbacks must not land on a host method of the same name
// (`System.Object.ToString`, an API base class's helper), so the usual search stops where the script's
// own classes end.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <mono/metadata/class.h>

namespace interp {

// How far up the parents a search goes.
enum class MethodSearch {
  // The class and those of its parents that belong to script images.
  ScriptClasses,
  // The class and all of its parents.
  AllBases,
};

// The first method named `name` with `param_count` parameters on `klass` or, while `keep_walking`
// accepts the parent, on its parents (nearest first). Null when none.
MonoMethod* FindMethod(MonoClass* klass, std::string_view name, int param_count,
                       const std::function<bool(MonoClass*)>& keep_walking);

// Lookups by (class, name, parameter count, search), misses included, so a missing method costs one
// search per class. Keyed on classes of one domain: cleared when that domain goes.
class MethodCache {
 public:
  // The cached answer, or `search()` stored as the answer.
  template <typename F>
  MonoMethod* Find(MonoClass* klass, std::string_view name, int param_count, MethodSearch search,
                   F&& lookup) {
    const KeyView view{klass, name, param_count, search};
    if (auto it = map_.find(view); it != map_.end()) return it->second;
    MonoMethod* found = lookup();
    map_.emplace(Key{klass, std::string(name), param_count, search}, found);
    return found;
  }
  std::size_t size() const { return map_.size(); }
  void Clear() { map_.clear(); }

 private:
  struct Key {
    MonoClass* klass = nullptr;
    std::string name;
    int param_count = 0;
    MethodSearch search = MethodSearch::ScriptClasses;
  };
  struct KeyView {
    MonoClass* klass = nullptr;
    std::string_view name;
    int param_count = 0;
    MethodSearch search = MethodSearch::ScriptClasses;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& k) const {
      std::size_t h = std::hash<std::string_view>()(k.name);
      h ^= std::hash<const void*>()(k.klass) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
      return h ^ (static_cast<std::size_t>(k.param_count) << 1) ^ static_cast<std::size_t>(k.search);
    }
    std::size_t operator()(const Key& k) const {
      return (*this)(KeyView{k.klass, k.name, k.param_count, k.search});
    }
  };
  struct Equal {
    using is_transparent = void;
    static KeyView View(const Key& k) { return {k.klass, k.name, k.param_count, k.search}; }
    static KeyView View(const KeyView& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      const KeyView x = View(a), y = View(b);
      return x.klass == y.klass && x.param_count == y.param_count && x.search == y.search && x.name == y.name;
    }
  };
  std::unordered_map<Key, MonoMethod*, Hash, Equal> map_;
};

}  // namespace interp
