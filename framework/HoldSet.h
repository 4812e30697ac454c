#pragma once
// A set of holders that answers whether anything still holds it. Holders are compared by identity only
// and never dereferenced; the same holder may hold several times, and null entries are allowed.
#include <vector>

#include "platform/engine/event.h"

namespace RLFramework {

class HoldSet {
 public:
  // Appends `p`; raises OnChange.
  void Hold_Login(const void* p);
  // Removes every entry that is `p` and every null entry; raises OnChange also when nothing was removed.
  void Hold_Logout(const void* p);

  bool HasHold() const { return !HoldList.empty(); }
  explicit operator bool() const { return HasHold(); }

  std::vector<const void*> HoldList;
  engine::Event<> OnChange;
};

}  // namespace RLFramework
