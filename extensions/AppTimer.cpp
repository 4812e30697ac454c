#include "extensions/AppTimer.h"

namespace NV::Third::Extension {

const AppTimer::GameObjectSchedulerCallback& AppTimer::NoCallback() {
  static const GameObjectSchedulerCallback kNothing = [](int, float, const std::string&) {};
  return kNothing;
}

void AppTimer::Update(float dt) {
  if (isKilled || pause) return;
  delay -= dt;
  if (delay > 0) return;
  // The tick that ends the delay is charged to the countdown as well, and a countdown left below zero
  // by a long tick makes the timer fire again on each following tick until it has caught up.
  ct -= dt;
  if (ct > 0) return;
  if (once) {
    isKilled = true;
  } else {
    ct += intval;
  }
  if (callback) callback(instanceID, intval, userdata);
}

void AppTimer::ResetIntval() {
  ct += intval;
}

void AppTimer::Respone() {
  if (callback) callback(instanceID, intval, userdata);
}

}  // namespace NV::Third::Extension
