#pragma once
// The registry of every singleton object constructed so far, so that a game shutdown can dispose them all
// at once. Main thread only; nothing is locked.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/IDisposable.h"

namespace RLFramework {

class SingletonManager {
 public:
  SingletonManager() = delete;

  // Writes "RegisterSingleton: " + `simpleClassName` through NVLog.Print, then appends `singleton` to the
  // list. The list does not own it yet: an object built by `Singleton<T>::Instance` is adopted once its
  // construction has succeeded; one constructed directly stays owned by whoever built it.
  static void RegisterSingleton(IDisposable* singleton, std::string_view simpleClassName);

  // Writes "ReleaseAllSingleton", calls Dispose on every listed object in list order, then empties the
  // list and deletes the objects it owns. An exception from a Dispose propagates; the objects after it
  // are not disposed and the list is left as it was.
  static void ReleaseAllSingleton();

  // The listed objects in the order of construction (one entry per construction).
  static std::vector<const IDisposable*> Registered();
  static std::size_t Count();

  // Hands the registered `singleton` to the list, which deletes it in ReleaseAllSingleton.
  static void Adopt(IDisposable* singleton);
  // Forgets `singleton` without deleting it; called as a singleton object is destroyed, so that the list
  // never holds a dead object (a constructor that threw, a directly built object going out of scope).
  static void Unregister(const IDisposable* singleton);

 private:
  struct Entry {
    IDisposable* object;
    std::unique_ptr<IDisposable> owned;  // set once adopted
  };
  // Built on first registration and never destroyed, so singletons stay valid through process exit and
  // static destruction order never reaches them.
  static inline std::vector<Entry>* m_singletonList = nullptr;
};

}  // namespace RLFramework
