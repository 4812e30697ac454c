#pragma once
// Art recipes ("<name>.art.json"): images described as shapes, drawn at build time by the painter
// (painter.h). No PNG of generated art is committed; the build renders every recipe into the PNG its
// "file" names, in the recipe's own folder, and leaves the recipe out.
//
//   {"format": "lobby-art", "version": 1,
//    "images": [{"file": "town_harbor.png", "size": [w, h], "background": "#00000000",
//                "shapes": [SHAPE, ...]}]}
//
// "size" is required; "background" is an optional fill (transparent by default); shapes are painted in
// order, back to front. Coordinates are pixels from the image's top-left corner, y down. Colours are
// "#RRGGBB" or "#RRGGBBAA". A paint is a colour, {"linear": ["#top", "#bottom", ...]} (vertical),
// {"linear": [...], "angle": degrees} (0 = top to bottom, 90 = left to right) or
// {"radial": ["#centre", ..., "#edge"]}; stops are spread evenly and a gradient spans the shape's own
// bounding box (a radial one the ellipse inside it).
//
// Every shape takes "fill" (a paint; optional when it has an outline), "outline": {"color", "width"}
// (drawn outside the shape, under its fill, `width` px wide), "shadow": {"offset": [dx, dy], "blur": px,
// "color"} (an offset blurred copy of the shape under it) and "opacity" (0..1). Shapes are anti-aliased.
//   {"type": "rect", "at": [x, y], "size": [w, h], "radius": r}     rounded when radius > 0
//   {"type": "circle", "center": [x, y], "radius": r}
//   {"type": "ellipse", "center": [x, y], "radii": [rx, ry]}
//   {"type": "polygon", "points": [[x, y], ...]}                     even-odd
//   {"type": "star", "center": [x, y], "radius": r, "inner": r2, "points": 5}   first point up
//   {"type": "blob", "circles": [[x, y, r], ...]}                    union of circles, one paint
//   {"type": "hills", "baseline": y, "peaks": [[x, h], ...]}         a smooth ridge through the points
//        (x, baseline - h), level at each, from the image's left edge to its right edge (the ridge
//        starts and ends at the baseline unless a peak lies on the edge), filled down to the bottom;
//        its outline follows the ridge only
//   {"type": "text", "text": "Play", "at": [x, y], "size": px, "align": "center"|"left"|"right",
//        "bold": true}                                               at = baseline anchor; DejaVu Sans
//   {"type": "group", "offset": [dx, dy], "scale": s, "shapes": [...]}   children drawn at
//        offset + scale * p; a group's "opacity" multiplies its children's, its "shadow" is given to
//        each child without one; a group takes no fill or outline
// Added here beyond those:
//   {"type": "ring", "center": [x, y], "radius": r, "width": w, "from": degrees, "to": degrees}
//        an arc band of `width` centred on the circle of `radius`, with round ends, clockwise from
//        "from" to "to" (0 = up; default the whole ring)
//
// Unknown members are errors, so that a misspelt member is not silently dropped. Limits against hostile
// files: kMaxRecipeBytes of text, JSON nesting kMaxRecipeDepth deep, images at most kMaxImageSide a side
// and kMaxImagePixels in all, kMaxShapes shapes in a file (group children included), groups
// kMaxGroupDepth deep, kMaxShapePoints points/circles/peaks in one shape, kMaxTextChars characters.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace art {

inline constexpr std::size_t kMaxRecipeBytes = 4u << 20;
inline constexpr int kMaxRecipeDepth = 40;
inline constexpr int kMaxImageSide = 4096;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{4096} * 2048;
inline constexpr std::size_t kMaxImages = 64;
inline constexpr std::size_t kMaxShapes = 20000;
inline constexpr int kMaxGroupDepth = 8;
inline constexpr std::size_t kMaxShapePoints = 4096;
inline constexpr std::size_t kMaxTextChars = 256;
inline constexpr std::size_t kMaxStops = 16;
// Coordinates and lengths lie within +-kMaxCoordinate.
inline constexpr float kMaxCoordinate = 100000.0f;

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
};

// Straight (not premultiplied) colour, 0..1.
struct Rgba {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct Paint {
  enum class Kind { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  std::vector<Rgba> stops{};  // one for Solid
  float angle = 0.0f;         // Linear: degrees, 0 = top to bottom, 90 = left to right
};

struct Outline {
  Rgba color{};
  float width = 0.0f;
};

struct Shadow {
  Vec2 offset{};
  float blur = 0.0f;
  Rgba color{};
};

enum class ShapeType { Rect, Circle, Ellipse, Polygon, Star, Blob, Hills, Text, Group, Ring };
enum class Align { Left, Center, Right };

struct Shape {
  ShapeType type = ShapeType::Rect;
  std::optional<Paint> fill{};
  std::optional<Outline> outline{};
  std::optional<Shadow> shadow{};
  float opacity = 1.0f;

  Vec2 at{};                                    // rect: top-left; text: baseline anchor
  Vec2 size{};                                  // rect: size
  Vec2 center{};                                // circle, ellipse, star, ring
  float radius = 0;                             // rect corner, circle, star outer, ring
  Vec2 radii{};                                 // ellipse
  float inner = 0;                              // star
  int points = 5;                               // star
  float width = 0;                              // ring band
  float from = 0, to = 360;                     // ring
  std::vector<Vec2> path{};                     // polygon points; hills peaks as (x, h)
  std::vector<std::array<float, 3>> circles{};  // blob
  float baseline = 0;                           // hills
  std::string text{};                           // text
  float text_size = 0;
  Align align = Align::Left;
  bool bold = false;
  Vec2 offset{};  // group
  float scale = 1.0f;
  std::vector<Shape> shapes{};
};

struct ImageRecipe {
  std::string file{};
  int width = 0;
  int height = 0;
  Rgba background{};
  std::vector<Shape> shapes{};
};

struct Recipe {
  std::vector<ImageRecipe> images{};
};

// "#RRGGBB" or "#RRGGBBAA"; nullopt otherwise.
std::optional<Rgba> ParseColor(std::string_view text);

// Reads a recipe file's text. Nullopt, with `error` naming the offending member
// ("images[0].shapes[3].radius: expected a number"), when the text is not a valid recipe.
std::optional<Recipe> ReadRecipe(std::string_view text, std::string& error);

}  // namespace art
