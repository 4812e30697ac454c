#pragma once
// Ties a tween sequence to a scene object: when the object is destroyed before the sequence completes,
// every tween with the watcher's integer id is killed, without completing. Registered as
// "DOTweenWatcher"; made by GameObjectDOTweenExtension::create_sequence.
#include <string_view>

#include "platform/engine/mono_behaviour.h"

namespace NV::Third::Extension {

class DOTweenWatcher final : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "DOTweenWatcher"; }

  int sequenceId() const { return m_seqId; }
  void setSequenceId(int id) { m_seqId = id; }

  void OnDestroy() override;

 private:
  int m_seqId = 0;
};

}  // namespace NV::Third::Extension
