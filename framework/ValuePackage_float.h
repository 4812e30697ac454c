#pragma once
// A computed float: base value times factor, clamped to [min, max], with an event on every recalculation.
#include <string>

#include "platform/engine/event.h"

namespace RLFramework {

class ValuePackage_float {
 public:
  // Base value 0, factor 1.
  ValuePackage_float(float inMin, float inMax);
  ValuePackage_float(float inAdd, float inScale, float inMin, float inMax);

  float Add() const { return mAdd; }
  float Scale() const { return mScale; }

  // Each of these recalculates, which raises OnChangedValue.
  void ChangeAdd(float v);
  void ChangeScale(float v);
  void SetAdd(float v);
  void SetScale(float v);

  operator float() const { return result; }

  // "min <= (add * scale = result) <= max", numbers in their shortest round-trip form.
  std::string ToString() const;

  // Raised on every recalculation, also when the value did not change, with the value from BEFORE the
  // recalculation (read the package itself for the new one).
  engine::Event<float> OnChangedValue;

 private:
  void Recalculate();

  float mAdd = 0;
  float mScale = 1;
  float mMin;
  float mMax;
  float result = 0;
};

}  // namespace RLFramework
