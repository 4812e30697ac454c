#include "platform/engine/render/detail/image_painter.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/detail/band_workers.h"
#include "platform/engine/render/detail/screen_geometry.h"
#include "platform/engine/render/detail/texture_sampler.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::detail {
namespace {

// `fmod` keeps the sign of its input, so -90 comes out as -90 and is moved to 270.
float Mod360(float degrees) {
  const float m = std::fmod(degrees, 360.0f);
  return m < 0 ? m + 360.0f : m;
}

// A radial fill: the centre it turns about and the direction it starts from when clockwise, in the
// rectangle's normalised space, and how far it can turn. `stretch_*` make the swept region square so
// that equal fill steps sweep equal angles on every half or quarter.
struct Radial {
  float cx = 0;
  float cy = 0;
  float start = 0;  // degrees, counter-clockwise from +x
  float span = 360;
  float stretch_x = 1;
  float stretch_y = 1;
};

Radial RadialFor(Image::FillMethod method, int origin) {
  switch (method) {
    case Image::FillMethod::Radial90: {
      // Bottom-left, top-left, top-right, bottom-right: the corner it turns about; clockwise it sweeps
      // from the edge that leaves that corner upwards (or across) to the other one.
      static constexpr Radial kCorners[4] = {
          {0, 0, 90, 90, 1, 1}, {0, 1, 0, 90, 1, 1}, {1, 1, 270, 90, 1, 1}, {1, 0, 180, 90, 1, 1}};
      return kCorners[origin & 3];
    }
    case Image::FillMethod::Radial180: {
      // Bottom, left, top, right: the middle of that edge.
      static constexpr Radial kEdges[4] = {{0.5f, 0, 180, 180, 2, 1},
                                           {0, 0.5f, 90, 180, 1, 2},
                                           {0.5f, 1, 0, 180, 2, 1},
                                           {1, 0.5f, 270, 180, 1, 2}};
      // From the middle of the bottom edge, offsets run -0.5 to 0.5 across and 0 to 1 up; doubling
      // the first makes each quarter square.
      return kEdges[origin & 3];
    }
    default: {
      // Bottom, right, top, left: the direction of the first filled ray from the centre.
      static constexpr float kStarts[4] = {270, 0, 90, 180};
      return Radial{0.5f, 0.5f, kStarts[origin & 3], 360, 1, 1};
    }
  }
}

// Where a local coordinate along one axis of a sliced image falls in the sprite, in sprite pixels.
struct SliceAxis {
  float size = 0;    // the rectangle's side, canvas units
  float sprite = 0;  // the sprite's side, pixels
  float lo_px = 0;   // the borders, pixels
  float hi_px = 0;
  float lo = 0;  // the borders as drawn, canvas units
  float hi = 0;

  // Borders too big for the side shrink together and keep their ratio: 30 and 10 on a side of 20
  // get k = 0.5 and become 15 and 5, leaving no middle.
  SliceAxis(float size_units, float sprite_px, float lo_border, float hi_border, float pixels_per_unit)
      : size(size_units), sprite(sprite_px), lo_px(lo_border), hi_px(hi_border) {
    lo = lo_border / pixels_per_unit;
    hi = hi_border / pixels_per_unit;
    if (lo + hi > size && lo + hi > 0) {
      const float k = size / (lo + hi);
      lo *= k;
      hi *= k;
    }
  }

  // Borders keep their own scale and the middle stretches. With side 100, sprite 32 and borders of
  // 8 drawn as 8, t = 4 gives 4, t = 50 gives 8 + 42 / 84 * 16 = 16 and t = 98 gives 30. While t
  // stays within 0 to `size`, a zero border is not divided by.
  float Map(float t, bool& centre) const {
    centre = false;
    if (t < lo) return t / lo * lo_px;
    if (t > size - hi) return sprite - (size - t) / hi * hi_px;
    centre = true;
    const float middle = size - lo - hi;
    return lo_px + (middle > 0 ? (t - lo) / middle * (sprite - lo_px - hi_px) : 0.0f);
  }
};

std::int64_t Area(const PixelBox& box) {
  return static_cast<std::int64_t>(box.x1 - box.x0) * (box.y1 - box.y0);
}

// The colour of row `y`: `color`, times the row's scale when there are scales for the rows of `clip`.
Color RowTint(Color color, std::span<const Color> row_scale, const PixelBox& clip, int y) {
  return row_scale.empty() ? color : color * row_scale[static_cast<std::size_t>(y - clip.y0)];
}

}  // namespace

bool InsideFill(const Image& image, float fx, float fy) {
  const float amount = image.fillAmount();
  const int origin = image.fillOrigin();
  switch (image.fillMethod()) {
    case Image::FillMethod::Horizontal:
      return origin == static_cast<int>(Image::OriginHorizontal::Right) ? fx > 1.0f - amount : fx < amount;
    case Image::FillMethod::Vertical:
      return origin == static_cast<int>(Image::OriginVertical::Top) ? fy > 1.0f - amount : fy < amount;
    default:
      break;
  }
  // Only the radial methods reach this point. The ends are settled first, since at amount 0 a
  // pixel exactly on the starting ray would still pass the test below.
  if (amount >= 1.0f) return true;
  if (amount <= 0.0f) return false;
  const Radial r = RadialFor(image.fillMethod(), origin);
  const float angle = Mod360(std::atan2((fy - r.cy) * r.stretch_y, (fx - r.cx) * r.stretch_x) * 180.0f /
                             std::numbers::pi_v<float>);
  // Counter-clockwise, a partial sweep begins at the region's other edge: 90 - 90 = 0 for the
  // bottom-left corner. A full circle has one starting ray for both directions.
  const float first = image.fillClockwise() || r.span >= 360.0f ? r.start : r.start - r.span;
  const float turned = image.fillClockwise() ? Mod360(first - angle) : Mod360(angle - first);
  // Bottom-left quarter, clockwise, amount 0.5: a pixel at 60 degrees has turned 30 of the allowed
  // 45 and is filled; one at 30 degrees has turned 60 and isn't.
  return turned <= amount * r.span;
}

PaintOutcome PaintImage(Raster& raster, const PixelBox& clip, const Image& image, const Camera* cam,
                        Color color, std::span<const Color> row_scale) {
  const RectTransform* rt = image.rectTransform();
  if (!rt) return {};
  const Rect local = image.drawingRect();
  const ScreenQuad quad = ToScreen(*rt, local, cam);
  const PixelBox box = quad.pixels().Intersect(clip);
  if (box.empty()) return {};
  const bool filled = image.type() == Image::Type::Filled;
  if (filled && image.fillAmount() <= 0.0f) return {};

  const std::shared_ptr<Sprite>& sprite = image.activeSprite();
  std::optional<TextureSampler> sampler;
  if (sprite && sprite->texture()) {
    sampler.emplace(*sprite->texture(), sprite->rect());
    if (!sampler->readable()) return PaintOutcome{sprite->texture().get()};
  }
  const Rect sr = sprite ? sprite->rect() : Rect{};
  const float ppu = image.pixelsPerUnit() > 0 ? image.pixelsPerUnit() : 1.0f;

  const bool sliced = sampler && image.type() == Image::Type::Sliced && image.hasBorder();
  const bool tiled = sampler && image.type() == Image::Type::Tiled;
  const Vector4 border = sprite ? sprite->border() : Vector4{};
  const SliceAxis across(local.width, sr.width, border.x, border.z, ppu);
  const SliceAxis up(local.height, sr.height, border.y, border.w, ppu);
  const float tile_w = sr.width / ppu;
  const float tile_h = sr.height / ppu;

  // Every quantity but a radial fill's test depends on the column alone or on the row alone: work each
  // out once per column and once per row, so the pixel loop only reads the texels.
  const Image::FillMethod method = image.fillMethod();
  const bool fill_by_column = filled && method == Image::FillMethod::Horizontal;
  const bool fill_by_row = filled && method == Image::FillMethod::Vertical;
  const bool fill_by_pixel = filled && !fill_by_column && !fill_by_row;
  struct Line {
    TextureSampler::Axis axis;
    float f = 0;          // the fraction across the rectangle
    bool shown = true;    // inside a linear fill
    bool centre = false;  // in the middle band of a sliced image
  };
  auto line = [&](float f, bool by_fill, bool across_x) {
    Line l;
    l.f = f;
    if (by_fill) l.shown = across_x ? InsideFill(image, f, 0.0f) : InsideFill(image, 0.0f, f);
    if (!sampler) return l;
    const float side = across_x ? local.width : local.height;
    const float sprite_side = across_x ? sr.width : sr.height;
    float s = f * sprite_side;
    if (sliced) {
      s = (across_x ? across : up).Map(f * side, l.centre);
    } else if (tiled && tile_w > 0 && tile_h > 0) {
      const float tile = across_x ? tile_w : tile_h;
      s = std::fmod(f * side, tile) / tile * sprite_side;
    }
    l.axis = across_x ? sampler->Column(sr.x + s) : sampler->Row(sr.y + s);
    return l;
  };
  std::vector<Line> columns;
  columns.reserve(static_cast<std::size_t>(box.x1 - box.x0));
  for (int x = box.x0; x < box.x1; ++x) columns.push_back(line(quad.FractionX(x), fill_by_column, true));
  const bool skip_centre = sliced && !image.fillCenter();

  PaintBands(raster.workers(), box.y0, box.y1, Area(box), [&](int b0, int b1) {
    for (int y = b0; y < b1; ++y) {
      const Line row = line(quad.FractionY(y), fill_by_row, false);
      if (!row.shown) continue;
      const Color tint = RowTint(color, row_scale, clip, y);
      if (!sampler && !filled) {
        raster.BlendRow(y, box.x0, box.x1, tint);
        continue;
      }
      for (int x = box.x0; x < box.x1; ++x) {
        const Line& column = columns[static_cast<std::size_t>(x - box.x0)];
        if (!column.shown) continue;
        if (fill_by_pixel && !InsideFill(image, column.f, row.f)) continue;
        if (!sampler) {
          raster.Blend(x, y, tint);
          continue;
        }
        if (skip_centre && column.centre && row.centre) continue;
        if (sampler->Transparent(column.axis, row.axis)) continue;
        raster.Blend(x, y, sampler->SampleAt(column.axis, row.axis) * tint);
      }
    }
  });
  return {};
}

PaintOutcome PaintRawImage(Raster& raster, const PixelBox& clip, const RawImage& image, const Camera* cam,
                           Color color, std::span<const Color> row_scale) {
  const RectTransform* rt = image.rectTransform();
  if (!rt) return {};
  const ScreenQuad quad = ToScreen(*rt, rt->rect(), cam);
  const PixelBox box = quad.pixels().Intersect(clip);
  if (box.empty()) return {};
  const std::shared_ptr<Texture2D>& texture = image.texture();
  if (!texture) {
    PaintQuad(raster, clip, image, cam, color, row_scale);
    return {};
  }
  const TextureSampler sampler(*texture);
  if (!sampler.readable()) return PaintOutcome{texture.get()};
  const Rect uv = image.uvRect();
  const float w = static_cast<float>(texture->width());
  const float h = static_cast<float>(texture->height());
  std::vector<TextureSampler::Axis> columns;
  columns.reserve(static_cast<std::size_t>(box.x1 - box.x0));
  for (int x = box.x0; x < box.x1; ++x)
    columns.push_back(sampler.Column((uv.x + quad.FractionX(x) * uv.width) * w));
  PaintBands(raster.workers(), box.y0, box.y1, Area(box), [&](int b0, int b1) {
    for (int y = b0; y < b1; ++y) {
      const TextureSampler::Axis row = sampler.Row((uv.y + quad.FractionY(y) * uv.height) * h);
      const Color tint = RowTint(color, row_scale, clip, y);
      for (int x = box.x0; x < box.x1; ++x) {
        const TextureSampler::Axis& column = columns[static_cast<std::size_t>(x - box.x0)];
        if (!sampler.Transparent(column, row)) raster.Blend(x, y, sampler.SampleAt(column, row) * tint);
      }
    }
  });
  return {};
}

void PaintQuad(Raster& raster, const PixelBox& clip, const Graphic& graphic, const Camera* cam, Color color,
               std::span<const Color> row_scale) {
  const RectTransform* rt = graphic.rectTransform();
  if (!rt) return;
  const PixelBox box = ToScreen(*rt, rt->rect(), cam).pixels().Intersect(clip);
  PaintBands(raster.workers(), box.y0, box.y1, Area(box), [&](int b0, int b1) {
    for (int y = b0; y < b1; ++y) raster.BlendRow(y, box.x0, box.x1, RowTint(color, row_scale, clip, y));
  });
}

}  // namespace engine::detail
