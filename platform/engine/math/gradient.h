#pragma once
// A colour over a [0, 1] range, given by colour keys and alpha keys that are placed apart: the colour
// part comes from the colour keys alone and the alpha from the alpha keys alone. Keys are kept sorted by
// time. Before the first key and after the last one a gradient holds that key's value; with no colour
// keys the colour part is white, with no alpha keys alpha is 1. A new gradient is opaque white.
// A value type; `==` compares modes and keys exactly.
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/detail/codec_fwd.h"

namespace engine {

// Between two keys, Blend interpolates linearly; Fixed holds the colour of the next key, so each key's
// value fills the span that ends at it.
enum class GradientMode : int32_t { Blend = 0, Fixed = 1 };

// Only the colour channels of `color` are used. Shared with scripts by value (four floats, then time).
struct GradientColorKey {
  Color color{};
  float time = 0.0f;

  // Fields for scene documents: "color" and "time".
  static void Fields(FieldList<GradientColorKey>& f);
  friend constexpr bool operator==(const GradientColorKey& a, const GradientColorKey& b) {
    return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
           a.color.a == b.color.a && a.time == b.time;
  }
};

// Shared with scripts by value (alpha, then time).
struct GradientAlphaKey {
  float alpha = 0.0f;
  float time = 0.0f;

  // Fields for scene documents: "alpha" and "time".
  static void Fields(FieldList<GradientAlphaKey>& f);
  friend constexpr bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

class Gradient {
 public:
  Gradient();

  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
  // The keys in any order; they are sorted by time, keys of equal time keeping their given order.
  void set_colorKeys(std::vector<GradientColorKey> keys);
  void set_alphaKeys(std::vector<GradientAlphaKey> keys);
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    set_colorKeys(std::move(colorKeys));
    set_alphaKeys(std::move(alphaKeys));
  }
  GradientMode mode() const { return mode_; }
  void set_mode(GradientMode mode) { mode_ = mode; }

  Color Evaluate(float time) const;

  // Fields for scene documents: "mode" (its number), "colorKeys" and "alphaKeys".
  static void Fields(FieldList<Gradient>& f);

  friend bool operator==(const Gradient&, const Gradient&) = default;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
  GradientMode mode_ = GradientMode::Blend;
};

}  // namespace engine
