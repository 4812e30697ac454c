/*
 * Attaches a Recorder to an object and points it at the fixture's log.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace ui_testing {

using engine::GameObject;

Recorder* UiTest::Record(GameObject* go) {
  auto* r = go->AddComponent<Recorder>();
  r->log = &log_;
  return r;
}

}  // namespace ui_testing
