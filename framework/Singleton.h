#pragma once
// The base of every lazily built process-wide service. Main thread only; nothing is locked.
//
// A service derives as `class Foo : public Singleton<Foo>`, declares its parameterless constructor
// private or protected and befriends the base (`friend class RLFramework::Singleton<Foo>;`), then is
// reached everywhere as `Foo::Instance()`.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "framework/IDisposable.h"
#include "framework/SingletonManager.h"

namespace RLFramework {

// Thrown by an operation that the type in question cannot carry out.
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace detail {
// The class name of `type` without namespaces, enclosing classes or template arguments
// ("RLFramework::MVCFacade" -> "MVCFacade", "a::Box<b::C>" -> "Box").
std::string SimpleClassName(const std::type_info& type);
}  // namespace detail

template <typename T>
class Singleton : public IDisposable {
 public:
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // The one instance, built on first use through T's non-public parameterless constructor (public
  // constructors are not considered). The object is owned by SingletonManager and stays alive until
  // SingletonManager::ReleaseAllSingleton, also after Dispose, so references stay valid until then.
  // Throws NotSupportedError "No NonPublic constructor without 0 parameter" on every call when T has no
  // such constructor reachable from this base; an exception from T's constructor propagates and nothing
  // is stored.
  static T& Instance() {
    if (m_intance != nullptr) return *m_intance;
    constexpr bool kHasNonPublicDefault = requires {
      new T();
    }
    &&!std::is_default_constructible_v<T>;
    if constexpr (kHasNonPublicDefault) {
      T* created = new T();
      SingletonManager::Adopt(static_cast<Singleton*>(created));
      m_intance = created;
      s_instanceBase = created;
      return *created;
    } else {
      throw NotSupportedError("No NonPublic constructor without 0 parameter");
    }
  }

  // Forgets the current instance, so that the next Instance builds a new object; the object itself stays
  // alive in SingletonManager. An override ends by calling this one.
  void Dispose() override {
    m_intance = nullptr;
    s_instanceBase = nullptr;
  }

 protected:
  // Registers the new object with SingletonManager (also when T is constructed directly rather than
  // through Instance; Instance does not learn of such an object). The simple class name comes from the
  // type information of T.
  Singleton() { SingletonManager::RegisterSingleton(this, detail::SimpleClassName(typeid(T))); }

  // Runs also when T's constructor throws: the registry never keeps an object that does not exist.
  ~Singleton() override {
    if (s_instanceBase == this) {
      m_intance = nullptr;
      s_instanceBase = nullptr;
    }
    SingletonManager::Unregister(this);
  }

 private:
  static inline T* m_intance = nullptr;
  // The same object seen as this base, compared in the destructor once T's part is gone.
  static inline const Singleton* s_instanceBase = nullptr;
};

}  // namespace RLFramework
