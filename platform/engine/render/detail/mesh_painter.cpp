/*
 * Turns mesh quads into blended pixels. PaintMesh projects the four corners of a quad to the
 * screen and hands two triangles to PaintTriangle, which tests pixel centres inside the clipped
 * bounding box. Rows go through PaintBands, so the per-pixel code reads only values set up
 * beforehand and writes only rows of its own band.
 */
#include "platform/engine/render/detail/mesh_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/detail/band_workers.h"
#include "platform/engine/render/detail/screen_geometry.h"
#include "platform/engine/render/detail/texture_sampler.h"
#include "platform/engine/transform.h"

namespace engine::detail {
namespace {

// Twice the signed area of a-b-p: (0,0), (4,0), (0,4) gives 16, and swapping two points gives -16.
float Cross(Vector2 a, Vector2 b, Vector2 p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Paints the triangle a-b-c (screen points) with texture coordinates ua-ub-uc.
void PaintTriangle(Raster& raster, const PixelBox& clip, const std::array<Vector2, 3>& p,
                   const std::array<Vector2, 3>& uv, const TextureSampler* sampler, const Texture2D* texture,
                   Color color) {
  const float area = Cross(p[0], p[1], p[2]);
  // The weights below divide by this area, so a triangle collapsed to a line or point is dropped
  // here.
  if (std::abs(area) < 1e-6f) return;
  const float x_min = std::min({p[0].x, p[1].x, p[2].x});
  const float x_max = std::max({p[0].x, p[1].x, p[2].x});
  const float y_min = std::min({p[0].y, p[1].y, p[2].y});
  const float y_max = std::max({p[0].y, p[1].y, p[2].y});
  const PixelBox box = PixelBox::Covering(x_min, y_min, x_max, y_max).Intersect(clip);
  const std::int64_t pixels = static_cast<std::int64_t>(box.x1 - box.x0) * (box.y1 - box.y0);
  PaintBands(raster.workers(), box.y0, box.y1, pixels, [&](int b0, int b1) {
    for (int y = b0; y < b1; ++y) {
      for (int x = box.x0; x < box.x1; ++x) {
        const Vector2 c{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        // Barycentric weights; a pixel centre on a shared edge belongs to one triangle only.
        const float w0 = Cross(p[1], p[2], c) / area;
        // Dividing by the signed area makes the weights positive inside for either winding. The
        // edge between corners 0 and 2 of a quad has w1 = 0 in its first triangle, which is kept,
        // and w2 = 0 in its second, which is rejected, so a translucent quad is not blended twice
        // along its diagonal.
        const float w1 = Cross(p[2], p[0], c) / area;
        const float w2 = 1.0f - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 <= 0) continue;
        Color texel = Color::white();
        if (sampler) {
          // Weights are linear in screen space, with no perspective correction; the result is
          // scaled to texture pixels for Sample.
          const float u = w0 * uv[0].x + w1 * uv[1].x + w2 * uv[2].x;
          const float v = w0 * uv[0].y + w1 * uv[1].y + w2 * uv[2].y;
          texel = sampler->Sample(u * static_cast<float>(texture->width()),
                                  v * static_cast<float>(texture->height()));
        }
        raster.Blend(x, y, texel * color);
      }
    }
  });
}

}  // namespace

void PaintMesh(Raster& raster, const PixelBox& clip, const Transform& space, const Camera* cam,
               const std::vector<UiMeshQuad>& quads, Color colour_scale) {
  for (const UiMeshQuad& quad : quads) {
    const Color color = quad.color * colour_scale;
    if (color.a <= 0.0f) continue;
    std::array<Vector2, 4> screen{};
    for (int i = 0; i < 4; ++i) screen[i] = LocalToScreen(space, quad.positions[i], cam);
    std::optional<TextureSampler> sampler;
    if (quad.texture) {
      sampler.emplace(*quad.texture);
      // Without a sampler the triangle is filled with plain colour, and PaintTriangle never
      // touches the texture pointer.
      if (!sampler->readable()) sampler.reset();
    }
    const TextureSampler* s = sampler ? &*sampler : nullptr;
    PaintTriangle(raster, clip, {screen[0], screen[1], screen[2]}, {quad.uvs[0], quad.uvs[1], quad.uvs[2]}, s,
                  quad.texture.get(), color);
    PaintTriangle(raster, clip, {screen[0], screen[2], screen[3]}, {quad.uvs[0], quad.uvs[2], quad.uvs[3]}, s,
                  quad.texture.get(), color);
  }
}

}  // namespace engine::detail
