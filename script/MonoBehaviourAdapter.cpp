/*
 * Supplies the fixed list of managed type names, one behaviour class and its interfaces, that the
 * adaptor for script behaviours reports as its bases.
 */
#include "script/MonoBehaviourAdapter.h"

#include "script/detail/name_table.h"

namespace NV::Plugin::IL {

std::vector<std::string_view> MonoBehaviourAdapter::BaseCLRTypes() const {
  // The interface names are string literals, so their views outlive the vector, which is built
  // anew on each call.
  return {names::kMonoBehaviour,        "Engine.IBeginDragHandler",
          "Engine.ICancelHandler",      "Engine.IDeselectHandler",
          "Engine.IDragHandler",        "Engine.IDropHandler",
          "Engine.IEndDragHandler",     "Engine.IInitializePotentialDragHandler",
          "Engine.IMoveHandler",        "Engine.IPointerClickHandler",
          "Engine.IPointerDownHandler", "Engine.IPointerEnterHandler",
          "Engine.IPointerExitHandler", "Engine.IPointerUpHandler",
          "Engine.IScrollHandler",      "Engine.ISelectHandler",
          "Engine.ISubmitHandler",      "Engine.IUpdateSelectedHandler",
          "Engine.IEventSystemHandler"};
}

}  // namespace NV::Plugin::IL
