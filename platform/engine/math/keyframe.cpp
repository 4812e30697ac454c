/*
 * Binds the members of a key to their names in scene documents; data saved under a name depends on
 * that name staying the same.
 */
#include "platform/engine/math/keyframe.h"

#include "platform/engine/serialization.h"

namespace engine {

void Keyframe::Fields(FieldList<Keyframe>& f) {
  f("m_Time", &Keyframe::time);
  f("m_Value", &Keyframe::value);
  f("m_InTangent", &Keyframe::inTangent);
  f("m_OutTangent", &Keyframe::outTangent);
  f("m_InWeight", &Keyframe::inWeight);
  f("m_OutWeight", &Keyframe::outWeight);
  f("m_WeightedMode", &Keyframe::weightedMode);
  f("m_TangentMode", &Keyframe::tangentMode);
}

}  // namespace engine
