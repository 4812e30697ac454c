/*
 * Computes the float and integer helpers too long to sit inline in the header. The angle functions
 * all build on DeltaAngle, so they turn the short way round. SmoothDamp keeps no state here: its
 * velocity lives with the caller between calls.
 */
#include "platform/engine/math/mathf.h"

namespace engine {

// Inside the step it returns target itself, not current + delta, which may differ by whole turns.
// From 350 to 10 with step 5, delta is 20 and the result 355.
float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::DeltaAngle(float current, float target) {
  // From 350 to 10, Repeat(-340, 360) gives 20; from 10 to 350 it gives 340, which becomes -20.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // A cheap, accurate stand-in for exp(-x) over the small steps frames take.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // Capping the distance treated as remaining is what limits the speed to about maxSpeed.
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  const float clampedTarget = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = clampedTarget + (change + temp) * decay;
  // Never pass the real target: land on it and stop.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    currentVelocity = 0.0f;
  }
  return output;
}

float Mathf::Min(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float result = *values.begin();
  for (float v : values) result = Min(result, v);
  return result;
}

float Mathf::Max(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float result = *values.begin();
  for (float v : values) result = Max(result, v);
  return result;
}

int Mathf::NextPowerOfTwo(int value) {
  if (value <= 0 || value > (1 << 30)) return 0;
  // Subtracting 1 first keeps exact powers unchanged. The shifts then fill every lower bit: 5
  // becomes 4, then 7, and returns 8.
  uint32_t v = static_cast<uint32_t>(value) - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int>(v + 1);
}

int Mathf::ClosestPowerOfTwo(int value) {
  if (value <= 1) return value <= 0 ? 0 : 1;
  // NextPowerOfTwo returns 0 above this limit, so the case is settled first.
  if (value > (1 << 30)) return 1 << 30;
  const int next = NextPowerOfTwo(value);
  const int previous = next >> 1;
  return value - previous < next - value ? previous : next;
}

}  // namespace engine
