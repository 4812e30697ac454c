/*
 * Turns the screen's size or dpi into a scale factor and hands it to the canvas on the same
 * object. The setters, `OnEnable` and `Update` all go through `Handle`, which recomputes
 * everything and does nothing unless both the scaler and a root canvas are active. Setting the
 * canvas's factor also makes it lay itself out, so its rect follows within the same call.
 */
#include "platform/engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas.h"

namespace engine {
namespace {

// Units in one inch, so dividing a dpi by this gives pixels per unit: 96 dpi in points is 96 / 72,
// about 1.33.
float DotsPerUnit(CanvasScaler::Unit unit) {
  switch (unit) {
    case CanvasScaler::Unit::Centimeters:
      return 2.54f;
    case CanvasScaler::Unit::Millimeters:
      return 25.4f;
    case CanvasScaler::Unit::Inches:
      return 1.0f;
    case CanvasScaler::Unit::Points:
      return 72.0f;
    case CanvasScaler::Unit::Picas:
      return 6.0f;
  }
  return 1.0f;
}

}  // namespace

void CanvasScaler::set_uiScaleMode(ScaleMode mode) {
  mode_ = mode;
  Handle();
}
void CanvasScaler::set_scaleFactor(float factor) {
  // The floor keeps the factor positive; the canvas would replace zero or less with 1.
  scale_factor_ = std::max(0.01f, factor);
  Handle();
}
void CanvasScaler::set_referenceResolution(Vector2 resolution) {
  reference_resolution_ = resolution;
  Handle();
}
void CanvasScaler::set_screenMatchMode(ScreenMatchMode mode) {
  match_mode_ = mode;
  Handle();
}
void CanvasScaler::set_matchWidthOrHeight(float match) {
  match_ = Mathf::Clamp01(match);
  Handle();
}
void CanvasScaler::set_referencePixelsPerUnit(float value) {
  reference_pixels_per_unit_ = value;
  Handle();
}
void CanvasScaler::set_physicalUnit(Unit unit) {
  unit_ = unit;
  Handle();
}
void CanvasScaler::set_fallbackScreenDPI(float dpi) {
  fallback_dpi_ = dpi;
  Handle();
}
void CanvasScaler::set_defaultSpriteDPI(float dpi) {
  // The floor matters because `PixelsPerUnitFactor` divides by this value.
  sprite_dpi_ = std::max(1.0f, dpi);
  Handle();
}

float CanvasScaler::ComputeScaleFactor() const {
  switch (mode_) {
    case ScaleMode::ConstantPixelSize:
      return scale_factor_;
    case ScaleMode::ScaleWithScreenSize: {
      const float w = static_cast<float>(Screen::width());
      const float h = static_cast<float>(Screen::height());
      const Vector2 ref = reference_resolution_;
      // Guards the divisions below and keeps the logarithms to positive ratios.
      if (w <= 0 || h <= 0 || ref.x <= 0 || ref.y <= 0) return 1.0f;
      const float by_width = w / ref.x;
      const float by_height = h / ref.y;
      switch (match_mode_) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          // Blend in log space, so that a screen twice as wide and half as high scales by 1 at 0.5.
          const float log = Mathf::Lerp(std::log2(by_width), std::log2(by_height), match_);
          // A 1600x600 screen against 800x600 has ratios 2 and 1; at a match of 0.5 the logs 1 and
          // 0 blend to 0.5, giving about 1.41.
          return std::exp2(log);
        }
        // For the same 1600x600 screen Expand gives 1 and Shrink gives 2.
        case ScreenMatchMode::Expand:
          return std::min(by_width, by_height);
        case ScreenMatchMode::Shrink:
          return std::max(by_width, by_height);
      }
      return 1.0f;
    }
    case ScaleMode::ConstantPhysicalSize: {
      // A screen that reports no positive dpi uses the fallback.
      const float dpi = Screen::dpi() > 0 ? Screen::dpi() : fallback_dpi_;
      return dpi / DotsPerUnit(unit_);
    }
  }
  return 1.0f;
}

// Points with a sprite dpi of 96 give 72 / 96 = 0.75, so a reference of 100 pixels per unit
// reaches the canvas as 75. The other modes pass the reference on unchanged.
float CanvasScaler::PixelsPerUnitFactor() const {
  return mode_ == ScaleMode::ConstantPhysicalSize ? DotsPerUnit(unit_) / sprite_dpi_ : 1.0f;
}

void CanvasScaler::Handle() {
  if (!isActiveAndEnabled()) return;
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) return;
  // World-space canvases keep their size in the world; only their pixels per unit follow the scaler.
  if (canvas->renderMode() != RenderMode::WorldSpace) canvas->set_scaleFactor(ComputeScaleFactor());
  canvas->set_referencePixelsPerUnit(reference_pixels_per_unit_ * PixelsPerUnitFactor());
}

void CanvasScaler::OnEnable() {
  Handle();
}

// Writes the canvas's own default values; a factor set on it before the scaler took over is not
// brought back.
void CanvasScaler::OnDisable() {
  if (Canvas* canvas = GetComponent<Canvas>()) {
    canvas->set_scaleFactor(1.0f);
    canvas->set_referencePixelsPerUnit(100.0f);
  }
}

// Picks up changes in screen size or dpi, which go through none of the setters.
void CanvasScaler::Update() {
  Handle();
}

// Values go in through the setters, so loaded data is clamped like any other and each field runs
// `Handle`.
void CanvasScaler::Fields(FieldList<CanvasScaler>& f) {
  f("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::set_uiScaleMode);
  f("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::set_scaleFactor);
  f("referenceResolution", &CanvasScaler::referenceResolution, &CanvasScaler::set_referenceResolution);
  f("screenMatchMode", &CanvasScaler::screenMatchMode, &CanvasScaler::set_screenMatchMode);
  f("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, &CanvasScaler::set_matchWidthOrHeight);
  f("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit,
    &CanvasScaler::set_referencePixelsPerUnit);
  f("physicalUnit", &CanvasScaler::physicalUnit, &CanvasScaler::set_physicalUnit);
  f("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI, &CanvasScaler::set_fallbackScreenDPI);
  f("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI, &CanvasScaler::set_defaultSpriteDPI);
}

}  // namespace engine
