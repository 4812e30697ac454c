#pragma once
// What an animator tells about the state a layer plays (or is moving to).
#include <string>
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
  std::string name{};      // the state's own name ("delete_show")
  std::string fullPath{};  // layer name, ".", state name ("Base Layer.delete_show")
  std::string tag{};
  int shortNameHash = 0;  // Animator::StringToHash of the name, of the full path, of the tag
  int fullPathHash = 0;
  int tagHash = 0;
  // Loops played so far plus the fraction of the current one; past 1 for a state that does not loop and
  // has reached its end (it then holds its last pose).
  float normalizedTime = 0.0f;
  // Seconds one pass takes at the state's and the animator's speed.
  float length = 0.0f;
  float speed = 1.0f;
  float speedMultiplier = 1.0f;
  bool loop = false;

  // True for the state's name or its full path.
  bool IsName(std::string_view n) const { return !name.empty() && (n == name || n == fullPath); }
  bool IsTag(std::string_view t) const { return t == tag; }
};

}  // namespace engine
