/*
 * Appends and erases holder entries by address, raising the change event once the list is already
 * updated.
 */
#include "framework/HoldSet.h"

#include <algorithm>

namespace RLFramework {

void HoldSet::Hold_Login(const void* p) {
  HoldList.push_back(p);
  OnChange.Invoke();
}

void HoldSet::Hold_Logout(const void* p) {
  std::erase_if(HoldList, [p](const void* e) { return e == p || e == nullptr; });
  OnChange.Invoke();
}

}  // namespace RLFramework
