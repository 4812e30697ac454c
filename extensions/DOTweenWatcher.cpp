#include "extensions/DOTweenWatcher.h"

#include "platform/tween/control.h"

namespace NV::Third::Extension {

void DOTweenWatcher::OnDestroy() {
  // Id 0 names no sequence: a watcher never given one must not kill tweens that use the default id.
  if (m_seqId != 0) tween::Kill(m_seqId, false);
}

}  // namespace NV::Third::Extension
