#pragma once
// Sets the scale factor of the root canvas on its object from the screen, so that UI authored for one
// resolution fits others. Applied when enabled, when a setting changes, every frame in Update and
// whenever canvases are laid out; disabling it puts the canvas back to scale factor 1.
#include <string_view>

#include "platform/engine/math/vector2.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace engine {

class CanvasScaler : public MonoBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  // How ScaleWithScreenSize reconciles a screen whose aspect differs from the reference: blend the width
  // and height ratios (logarithmically, by `matchWidthOrHeight`: 0 width, 1 height), or take the smaller
  // ratio (Expand: the whole reference area stays visible), or the larger (Shrink: it fills the screen).
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

  CanvasScaler() = default;
  std::string_view TypeName() const override { return "CanvasScaler"; }

  ScaleMode uiScaleMode() const { return mode_; }
  void set_uiScaleMode(ScaleMode mode);
  // The factor of ConstantPixelSize.
  float scaleFactor() const { return scale_factor_; }
  void set_scaleFactor(float factor);
  Vector2 referenceResolution() const { return reference_resolution_; }
  void set_referenceResolution(Vector2 resolution);
  ScreenMatchMode screenMatchMode() const { return match_mode_; }
  void set_screenMatchMode(ScreenMatchMode mode);
  // Clamped to [0, 1].
  float matchWidthOrHeight() const { return match_; }
  void set_matchWidthOrHeight(float match);
  float referencePixelsPerUnit() const { return reference_pixels_per_unit_; }
  void set_referencePixelsPerUnit(float value);
  Unit physicalUnit() const { return unit_; }
  void set_physicalUnit(Unit unit);
  float fallbackScreenDPI() const { return fallback_dpi_; }
  void set_fallbackScreenDPI(float dpi);
  float defaultSpriteDPI() const { return sprite_dpi_; }
  void set_defaultSpriteDPI(float dpi);

  // The factor this scaler gives its canvas for the current screen. 1 for ScaleWithScreenSize while the
  // screen or the reference resolution has an empty side.
  float ComputeScaleFactor() const;
  // Applies the factor (and the reference pixels per unit) to the root canvas on this object.
  void Handle();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Fields(FieldList<CanvasScaler>& f);

 private:
  float PixelsPerUnitFactor() const;

  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  float scale_factor_ = 1.0f;
  Vector2 reference_resolution_{800, 600};
  ScreenMatchMode match_mode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.0f;
  float reference_pixels_per_unit_ = 100.0f;
  Unit unit_ = Unit::Points;
  float fallback_dpi_ = 96.0f;
  float sprite_dpi_ = 96.0f;
};

}  // namespace engine
