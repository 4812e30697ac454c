#pragma once

namespace RLFramework {

// An object that releases what it holds when told to. Deleting through this interface is allowed.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

}  // namespace RLFramework
