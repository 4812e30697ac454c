#pragma once
// One key of an animation curve: a value at a time, with the slopes (value per second) of the curve just
// before and just after it. Weights shape the curve between keys when `weightedMode` says so; the default
// weight, 1/3, gives the same shape as no weighting. Shared with scripts by value (six floats, then the
// weighted mode and the tangent mode as 32-bit ints). `==` is exact.
#include <cstdint>

#include "platform/engine/math/detail/codec_fwd.h"

namespace engine {

// Which of a key's two weights take part: `In` shapes the segment ending at the key, `Out` the one
// starting at it.
enum class WeightedMode : int32_t { None = 0, In = 1, Out = 2, Both = 3 };

struct Keyframe {
  static constexpr float kDefaultWeight = 1.0f / 3.0f;

  float time = 0.0f;
  float value = 0.0f;
  // An infinite tangent on either side of a segment makes it a step: the value holds until the next key.
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  float inWeight = kDefaultWeight;
  float outWeight = kDefaultWeight;
  WeightedMode weightedMode = WeightedMode::None;
  // The authoring tools' tangent editing mode; kept and saved, never used in evaluation.
  int32_t tangentMode = 0;

  // Fields for scene documents, named as script records name them: "m_Time", "m_Value", "m_InTangent",
  // "m_OutTangent", "m_InWeight", "m_OutWeight", "m_WeightedMode", "m_TangentMode".
  static void Fields(FieldList<Keyframe>& f);

  friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

}  // namespace engine
