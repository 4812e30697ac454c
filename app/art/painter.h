#pragma once
// The painter: draws an image recipe (recipe.h) into pixels. Shapes become flattened outlines that an
// exact-area scanline rasteriser turns into coverage (anti-aliased), painted source-over in
// premultiplied floating point; text is laid out with stb_truetype in DejaVu Sans.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/art/recipe.h"

namespace art {

struct Fonts {
  // DejaVu Sans from Debian's fonts-dejavu-core.
  std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

// Straight-alpha RGBA8 pixels, rows from the top.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba{};
};

class Painter {
 public:
  explicit Painter(Fonts fonts = {});
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws `image`. False with `error` set when a text can't be drawn because its font is missing or
  // unreadable (a recipe without text never needs the font files).
  bool Paint(const ImageRecipe& image, Pixels& out, std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// PNG bytes of `pixels`; empty when encoding fails.
std::vector<std::uint8_t> EncodePng(const Pixels& pixels);

}  // namespace art
