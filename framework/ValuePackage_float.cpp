/*
 * Holds the product of a base value and a factor within a range. Constructors and setters store
 * their inputs and then call `Recalculate`, the one place that writes the result and raises the
 * event.
 */
#include "framework/ValuePackage_float.h"

#include "core/TextForm.h"

namespace RLFramework {

using NV::Game::Core::FormatNumber;

ValuePackage_float::ValuePackage_float(float inMin, float inMax) : mMin(inMin), mMax(inMax) {
  Recalculate();
}

ValuePackage_float::ValuePackage_float(float inAdd, float inScale, float inMin, float inMax)
    : mAdd(inAdd), mScale(inScale), mMin(inMin), mMax(inMax) {
  Recalculate();
}

void ValuePackage_float::ChangeAdd(float v) {
  mAdd += v;
  Recalculate();
}
void ValuePackage_float::ChangeScale(float v) {
  mScale += v;
  Recalculate();
}
void ValuePackage_float::SetAdd(float v) {
  mAdd = v;
  Recalculate();
}
void ValuePackage_float::SetScale(float v) {
  mScale = v;
  Recalculate();
}

std::string ValuePackage_float::ToString() const {
  return FormatNumber(mMin) + " <= (" + FormatNumber(mAdd) + " * " + FormatNumber(mScale) + " = " +
         FormatNumber(result) + ") <= " + FormatNumber(mMax);
}

void ValuePackage_float::Recalculate() {
  // Saved for the event. With add 5, scale 3 and range 0 to 10, the product 15 is stored as 10;
  // `ChangeScale(-1)` then gives 10 again, and listeners still get a call with 10.
  const float previous = result;
  result = mAdd * mScale;
  if (result < mMin) {
    result = mMin;
  } else if (result > mMax) {
    result = mMax;
  }
  // Raised after clamping, so a listener reading the package sees the final value.
  OnChangedValue.Invoke(previous);
}

}  // namespace RLFramework
