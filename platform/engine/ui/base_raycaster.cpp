/*
 * Raycasters are enlisted in the shared UI state while enabled, and `all` filters that list afresh
 * on each call, dropping dead or inactive entries.
 */
#include "platform/engine/ui/base_raycaster.h"

#include "platform/engine/ui/detail/ui_state.h"

namespace engine {

void BaseRaycaster::OnEnable() {
  detail::Enlist(detail::Ui().raycasters, this);
}
void BaseRaycaster::OnDisable() {
  detail::Delist(detail::Ui().raycasters, this);
}

std::vector<BaseRaycaster*> BaseRaycaster::all() {
  std::vector<BaseRaycaster*> out;
  for (const auto& r : detail::Ui().raycasters)
    if (r && r->isActiveAndEnabled()) out.push_back(r.get());
  return out;
}

}  // namespace engine
