#pragma once
// Animation events: what skeleton data declares, and what an animation fires.
#include <string>

namespace skeleton {

// An event the skeleton data declares, with the values its keys take unless they give their own.
struct EventData {
  std::string name{};
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue{};
};

// One firing of an event key: the event's name, the key's time in the animation (seconds) and its values.
struct Event {
  std::string name{};
  float time = 0.0f;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue{};
};

}  // namespace skeleton
