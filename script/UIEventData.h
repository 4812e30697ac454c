#pragma once
// The managed forms of the engine's UI event data, as script handlers receive them: an
// Engine.PointerEventData for pointer events, an Engine.BaseEventData for selection, submit and cancel.
//
// A script gets a copy made for the one call: the engine's record is filled in (button, positions,
// deltas, click count and time, the objects entered, pressed and dragged, the raycasts under the pointer
// now and at the press, the selected object). What a handler may change for the engine's later stages is
// copied back after the call: `Use()`, `useDragThreshold` (a script turns the threshold off in
// OnInitializePotentialDrag) and `eligibleForClick`.
//
// Main thread only; the managed objects are valid for the current call only.
#include <mono/metadata/object.h>

namespace engine {
class BaseEventData;
}

namespace NV::Plugin::IL {

class ScriptDomain;

class UIEventData {
 public:
  UIEventData() = delete;

  // A new managed copy of `data` in `domain`: a PointerEventData when `data` is the engine's pointer
  // event data, else a BaseEventData. Null when the domain is not loaded or the object cannot be made.
  static MonoObject* ToManaged(ScriptDomain& domain, const engine::BaseEventData& data);
  // Copies what a handler may change (see above) from `managed`, made by ToManaged from `data`, back into
  // `data`. Nothing for a null `managed`.
  static void CopyBack(ScriptDomain& domain, MonoObject* managed, engine::BaseEventData& data);
};

}  // namespace NV::Plugin::IL
