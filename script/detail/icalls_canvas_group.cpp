// Internal calls of Engine.CanvasGroup.
#include "platform/engine/ui/canvas_group.h"
#include "script/ScriptDomain.h"
#include "script/detail/icall_support.h"
#include "script/detail/icalls.h"

namespace NV::Plugin::IL::icalls {
namespace {

// Each step raises a managed exception before it gives null, whether for no calling domain or no
// live canvas group under the id, so callers just return.
engine::CanvasGroup* Group(std::int32_t id) {
  ScriptDomain* d = detail::CallDomain();
  return d ? detail::Resolve<engine::CanvasGroup>(*d, id, "canvas group") : nullptr;
}

}  // namespace

// Which: 0 alpha, 1 interactable, 2 blocksRaycasts (the flags as 0 or 1).
float CanvasGroupGet(std::int32_t id, std::int32_t which) {
  engine::CanvasGroup* g = Group(id);
  if (!g) return 0.0f;
  switch (which) {
    case 0:
      return g->alpha();
    case 1:
      return g->interactable() ? 1.0f : 0.0f;
    case 2:
      return g->blocksRaycasts() ? 1.0f : 0.0f;
    default:
      // Raising only leaves the exception pending; the function still has to return, and the value
      // is a filler.
      detail::RaiseArgument("unknown canvas group setting");
      return 0.0f;
  }
}

void CanvasGroupSet(std::int32_t id, std::int32_t which, float value) {
  engine::CanvasGroup* g = Group(id);
  if (!g) return;
  switch (which) {
    case 0:
      // Alpha is passed on as given, without a range check here.
      g->set_alpha(value);
      break;
    case 1:
      // Any value other than zero turns the flag on, so 0.5 counts as true.
      g->set_interactable(value != 0.0f);
      break;
    case 2:
      g->set_blocksRaycasts(value != 0.0f);
      break;
    default:
      detail::RaiseArgument("unknown canvas group setting");
  }
}

}  // namespace NV::Plugin::IL::icalls
