#pragma once
// Engine objects and weak handles.
//
// Every engine object has a non-zero instance id that is never reused within the process. Code that keeps
// an object across frames holds a `Ref<T>`, which reads as null once the object is destroyed. `Destroy`
// takes effect in the destroy step at the end of the frame; `DestroyImmediate` at once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class HideFlags : std::uint32_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) {
  return static_cast<HideFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr HideFlags operator&(HideFlags a, HideFlags b) {
  return static_cast<HideFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(HideFlags set, HideFlags flag) { return (set & flag) == flag; }

namespace detail {
// Shared between an object and its handles; `alive` drops to false when the object is destroyed.
struct ObjectLife {
  bool alive = true;
};
}  // namespace detail

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  int GetInstanceID() const { return id_; }
  const std::string& name() const { return name_; }
  virtual void set_name(std::string name) { name_ = std::move(name); }
  HideFlags hideFlags() const { return hide_flags_; }
  void set_hideFlags(HideFlags flags) { hide_flags_ = flags; }

  // False from the moment the object is destroyed (also while its OnDestroy runs).
  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<detail::ObjectLife>& life() const { return life_; }

  // Short type name used in log lines and scene documents ("GameObject", "Transform", ...).
  virtual std::string_view TypeName() const { return "Object"; }
  // The engine's text form of an object: "name (TypeName)".
  virtual std::string ToString() const;

  // Destroys `obj` in the destroy step of the frame in which `delay` seconds of game time have passed
  // (delay 0: this frame). Null and already-destroyed objects are ignored.
  static void Destroy(Object* obj, float delay = 0.0f);
  // Destroys `obj` at once: lifecycle callbacks run before this returns.
  static void DestroyImmediate(Object* obj);
  // Keeps a scene object (its root, for a child) alive across scene loads.
  static void DontDestroyOnLoad(Object* obj);

 protected:
  Object();
  explicit Object(std::string name);
  // Runs the object's own destruction: callbacks, detaching, releasing. Called once.
  virtual void DestroyNow();
  // Makes every handle read null. Idempotent.
  void MarkDestroyed() { life_->alive = false; }

 private:
  int id_;
  std::string name_;
  HideFlags hide_flags_ = HideFlags::None;
  std::shared_ptr<detail::ObjectLife> life_;
};

// A weak handle to an engine object: reads as null once the object is destroyed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* obj) {           // NOLINT(google-explicit-constructor)
    if (obj && obj->IsAlive()) {
      ptr_ = obj;
      life_ = obj->life();
    }
  }
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT(google-explicit-constructor)

  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  // Two handles are equal when they name the same object (both dead handles compare by identity too).
  friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_ && a.life_ == b.life_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<detail::ObjectLife> life_;
};

// True when `obj` is non-null and not destroyed: the engine's "is this object still alive?".
inline bool IsAlive(const Object* obj) { return obj != nullptr && obj->IsAlive(); }

}  // namespace engine
