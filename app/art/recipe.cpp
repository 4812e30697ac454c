/*
 * Turns the JSON text of a recipe into checked Recipe structs. ReadRecipe limits size and nesting,
 * parses the text, and hands the document to a Reader, which descends from the recipe through
 * images to shapes and nested groups. Each step passes along the path of the value it reads, such
 * as images[0].shapes[2].fill, and the first broken rule throws a RecipeError that starts with
 * this path. ReadRecipe turns the exception into its error string, so callers get a whole recipe
 * or none. The painter depends on limits set here, such as the number of gradient stops and the
 * order of peaks.
 */
#include "app/art/recipe.h"

#include <cmath>
#include <initializer_list>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/json_depth.h"
namespace art {
namespace {

using json = nlohmann::json;

// A type of its own lets ReadRecipe tell messages that already carry a path from the JSON
// library's exceptions, which get a "recipe: " prefix.
struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw RecipeError(where + ": " + what);
}

// Good for one recipe: shape_count_ runs on through all images and is not reset.
class Reader {
 public:
  Recipe Read(const json& doc) {
    if (!doc.is_object()) Fail("recipe", "expected an object");
    Members(doc, "recipe", {"format", "version", "images"});
    // The contains test must come first, as operator[] on a const object requires the key to
    // exist. The same pattern recurs throughout the reader.
    if (!doc.contains("format") || doc["format"] != "lobby-art") Fail("format", "expected \"lobby-art\"");
    if (!doc.contains("version") || doc["version"] != 1) Fail("version", "expected 1");
    const json& images = Array(doc, "images", "images", true);
    if (images.empty()) Fail("images", "no images");
    if (images.size() > kMaxImages) Fail("images", "more than " + std::to_string(kMaxImages) + " images");
    Recipe recipe;
    std::set<std::string> files;
    for (std::size_t i = 0; i < images.size(); ++i) {
      const std::string where = "images[" + std::to_string(i) + "]";
      recipe.images.push_back(Image(images[i], where));
      // Two images with one name would claim the same file. The comparison is exact, so names that
      // differ in case count as different.
      if (!files.insert(recipe.images.back().file).second)
        Fail(where + ".file", "\"" + recipe.images.back().file + "\" is named twice");
    }
    return recipe;
  }

 private:
  // Unknown members are errors, so a misspelt optional member is reported instead of silently
  // taking its default.
  static void Members(const json& o, const std::string& where, std::initializer_list<const char*> allowed) {
    for (const auto& [key, value] : o.items()) {
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) Fail(where + "." + key, "unknown member");
    }
  }

  static const json& Array(const json& o, const char* key, const std::string& where, bool required) {
    // Static, because a reference to it is returned for an absent optional array. The other
    // results refer into the document, which must outlive them.
    static const json empty = json::array();
    if (!o.contains(key)) {
      if (required) Fail(where, "required");
      return empty;
    }
    if (!o[key].is_array()) Fail(where, "expected an array");
    return o[key];
  }

  static float Number(const json& v, const std::string& where, float lo = -kMaxCoordinate,
                      float hi = kMaxCoordinate) {
    if (!v.is_number()) Fail(where, "expected a number");
    const double d = v.get<double>();
    // The range is tested on the double, before narrowing to float could round a value or
    // overflow.
    if (!std::isfinite(d) || d < lo || d > hi)
      Fail(where, "expected a number from " + Text(lo) + " to " + Text(hi));
    return static_cast<float>(d);
  }
  static std::string Text(float f) {
    std::string s = std::to_string(f);
    // Strips zeros only while there is still a point, so 3600.000000 becomes 3600 and not 36, and
    // 0.001000 becomes 0.001.
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
      const bool dot = s.back() == '.';
      s.pop_back();
      if (dot) break;
    }
    return s;
  }
  static float Member(const json& o, const char* key, const std::string& where, float lo, float hi,
                      std::optional<float> fallback = std::nullopt) {
    // Without a fallback the member is required. A fallback is returned as it is, without the
    // range check.
    if (!o.contains(key)) {
      if (!fallback) Fail(where + "." + key, "required");
      return *fallback;
    }
    return Number(o[key], where + "." + key, lo, hi);
  }
  static Vec2 Pair(const json& o, const char* key, const std::string& where, float lo = -kMaxCoordinate,
                   float hi = kMaxCoordinate, std::optional<Vec2> fallback = std::nullopt) {
    const std::string w = where + "." + key;
    if (!o.contains(key)) {
      if (!fallback) Fail(w, "required");
      return *fallback;
    }
    const json& v = o[key];
    if (!v.is_array() || v.size() != 2) Fail(w, "expected [x, y]");
    // Both numbers share one range; the index in the path tells which of them was wrong.
    return {Number(v[0], w + "[0]", lo, hi), Number(v[1], w + "[1]", lo, hi)};
  }

  static Rgba Color(const json& v, const std::string& where) {
    if (!v.is_string()) Fail(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    auto c = ParseColor(v.get<std::string>());
    if (!c) Fail(where, "\"" + v.get<std::string>() + "\" is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return *c;
  }

  // A plain string is a single colour with one stop. An object must hold exactly one gradient
  // kind: the equality test below catches both and neither.
  static Paint ReadPaint(const json& v, const std::string& where) {
    Paint p;
    if (v.is_string()) {
      p.stops.push_back(Color(v, where));
      return p;
    }
    if (!v.is_object()) Fail(where, "expected a colour or a gradient");
    const bool linear = v.contains("linear"), radial = v.contains("radial");
    if (linear == radial) Fail(where, "expected one of \"linear\" and \"radial\"");
    Members(v, where,
            linear ? std::initializer_list<const char*>{"linear", "angle"}
                   : std::initializer_list<const char*>{"radial"});
    const char* key = linear ? "linear" : "radial";
    p.kind = linear ? Paint::Kind::Linear : Paint::Kind::Radial;
    const json& stops = Array(v, key, where + "." + key, true);
    // Two stops are the least the painter's Sampler can interpolate between.
    if (stops.size() < 2 || stops.size() > kMaxStops)
      Fail(where + "." + key, "expected 2 to " + std::to_string(kMaxStops) + " colours");
    for (std::size_t i = 0; i < stops.size(); ++i)
      p.stops.push_back(Color(stops[i], where + "." + key + "[" + std::to_string(i) + "]"));
    if (linear) p.angle = Member(v, "angle", where, -3600, 3600, 0.0f);
    return p;
  }

  ImageRecipe Image(const json& v, const std::string& where) {
    if (!v.is_object()) Fail(where, "expected an object");
    Members(v, where, {"file", "size", "background", "shapes"});
    ImageRecipe image;
    if (!v.contains("file") || !v["file"].is_string()) Fail(where + ".file", "expected a file name");
    image.file = v["file"].get<std::string>();
    const std::string& f = image.file;
    // The name must be a single path component: no separators or colon, no leading dot, at most
    // 128 bytes. The emptiness test comes first, so f[0] has a character to read.
    const bool safe = !f.empty() && f.size() <= 128 && f != "." && f != ".." &&
                      f.find_first_of("/\\:") == std::string::npos && f[0] != '.' && f.ends_with(".png");
    if (!safe) Fail(where + ".file", "\"" + f + "\" is not a plain file name ending in .png");
    const Vec2 size = Pair(v, "size", where, 1, static_cast<float>(kMaxImageSide));
    // Pair reads floats, so 64.5 would otherwise be cut to 64 in the conversion to int.
    if (size.x != std::floor(size.x) || size.y != std::floor(size.y))
      Fail(where + ".size", "expected whole pixels");
    image.width = static_cast<int>(size.x);
    image.height = static_cast<int>(size.y);
    // Widened to 64 bits before multiplying, so the product can't overflow int before it is
    // compared.
    if (std::int64_t{image.width} * image.height > kMaxImagePixels)
      Fail(where + ".size", "more than " + std::to_string(kMaxImagePixels) + " pixels");
    if (v.contains("background")) image.background = Color(v["background"], where + ".background");
    image.shapes = Shapes(Array(v, "shapes", where + ".shapes", false), where + ".shapes", 0);
    return image;
  }

  std::vector<Shape> Shapes(const json& list, const std::string& where, int depth) {
    std::vector<Shape> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // Counts across the whole recipe, groups included: a group with three shapes takes four. It
      // is checked before each shape is read, so an oversized list stops at the limit.
      if (++shape_count_ > kMaxShapes) Fail(where, "more than " + std::to_string(kMaxShapes) + " shapes");
      out.push_back(ReadShape(list[i], where + "[" + std::to_string(i) + "]", depth));
    }
    return out;
  }

  // Checks only the list's length and that each entry is an array of `width` items. The items may
  // still be of another type, so callers put each one through Number.
  static const json& Points(const json& v, const char* key, const std::string& where, std::size_t min,
                            std::size_t width) {
    const std::string w = where + "." + key;
    const json& list = Array(v, key, w, true);
    if (list.size() < min) Fail(w, "expected at least " + std::to_string(min) + " entries");
    if (list.size() > kMaxShapePoints) Fail(w, "more than " + std::to_string(kMaxShapePoints) + " entries");
    for (std::size_t i = 0; i < list.size(); ++i)
      if (!list[i].is_array() || list[i].size() != width)
        Fail(w + "[" + std::to_string(i) + "]", width == 2 ? "expected [x, y]" : "expected [x, y, r]");
    return list;
  }

  // Reads the members of the given type first, then rejects unknown members, then reads those that
  // types share. A new member must therefore be added to its type's `allowed` list as well as
  // being read, or each recipe using it is refused.
  Shape ReadShape(const json& v, const std::string& where, int depth) {
    if (!v.is_object()) Fail(where, "expected an object");
    if (!v.contains("type") || !v["type"].is_string()) Fail(where + ".type", "expected a shape type");
    const std::string type = v["type"].get<std::string>();
    Shape s;
    auto common = [](std::initializer_list<const char*> own) {
      // Members that the drawable shapes share; groups set their own list instead.
      std::vector<const char*> all = {"type", "fill", "outline", "shadow", "opacity"};
      all.insert(all.end(), own.begin(), own.end());
      return all;
    };
    std::vector<const char*> allowed;
    if (type == "rect") {
      s.type = ShapeType::Rect;
      allowed = common({"at", "size", "radius"});
      s.at = Pair(v, "at", where);
      // The lower bound of 0 allows an empty size but not a negative one.
      s.size = Pair(v, "size", where, 0);
      s.radius = Member(v, "radius", where, 0, kMaxCoordinate, 0.0f);
    } else if (type == "circle") {
      s.type = ShapeType::Circle;
      allowed = common({"center", "radius"});
      s.center = Pair(v, "center", where);
      s.radius = Member(v, "radius", where, 0, kMaxCoordinate);
    } else if (type == "ellipse") {
      s.type = ShapeType::Ellipse;
      allowed = common({"center", "radii"});
      s.center = Pair(v, "center", where);
      s.radii = Pair(v, "radii", where, 0);
    } else if (type == "polygon") {
      s.type = ShapeType::Polygon;
      allowed = common({"points"});
      const json& pts = Points(v, "points", where, 3, 2);
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const std::string w = where + ".points[" + std::to_string(i) + "]";
        s.path.push_back({Number(pts[i][0], w + "[0]"), Number(pts[i][1], w + "[1]")});
      }
    } else if (type == "star") {
      s.type = ShapeType::Star;
      allowed = common({"center", "radius", "inner", "points"});
      s.center = Pair(v, "center", where);
      s.radius = Member(v, "radius", where, 0, kMaxCoordinate);
      // Half the outer radius by default. The only bounds are those of a coordinate, so it may
      // also exceed the radius.
      s.inner = Member(v, "inner", where, 0, kMaxCoordinate, s.radius * 0.5f);
      const float n = Member(v, "points", where, 3, 64, 5.0f);
      // The count is read as a float, so 5.5 has to be refused before the conversion to int.
      if (n != std::floor(n)) Fail(where + ".points", "expected a whole number");
      s.points = static_cast<int>(n);
    } else if (type == "blob") {
      s.type = ShapeType::Blob;
      allowed = common({"circles"});
      const json& cs = Points(v, "circles", where, 1, 3);
      for (std::size_t i = 0; i < cs.size(); ++i) {
        const std::string w = where + ".circles[" + std::to_string(i) + "]";
        s.circles.push_back(
            {Number(cs[i][0], w + "[0]"), Number(cs[i][1], w + "[1]"), Number(cs[i][2], w + "[2]", 0)});
      }
    } else if (type == "hills") {
      s.type = ShapeType::Hills;
      allowed = common({"baseline", "peaks"});
      s.baseline = Member(v, "baseline", where, -kMaxCoordinate, kMaxCoordinate);
      const json& pts = Points(v, "peaks", where, 1, 2);
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const std::string w = where + ".peaks[" + std::to_string(i) + "]";
        s.path.push_back({Number(pts[i][0], w + "[0]"), Number(pts[i][1], w + "[1]")});
        // Strictly rising x gives the painter's search for the knots around a column a gap of some
        // width. Equal positions are refused too.
        if (i > 0 && s.path[i].x <= s.path[i - 1].x) Fail(w, "peaks must go from left to right");
      }
    } else if (type == "text") {
      s.type = ShapeType::Text;
      allowed = common({"text", "at", "size", "align", "bold"});
      if (!v.contains("text") || !v["text"].is_string()) Fail(where + ".text", "expected a text");
      s.text = v["text"].get<std::string>();
      // The limit counts UTF-8 bytes, so accented letters use up more than one each.
      if (s.text.size() > kMaxTextChars)
        Fail(where + ".text", "longer than " + std::to_string(kMaxTextChars) + " bytes");
      s.at = Pair(v, "at", where);
      s.text_size = Member(v, "size", where, 1, 2000);
      if (v.contains("align")) {
        const json& a = v["align"];
        // A value that isn't a string compares unequal to all three names and ends in the same
        // error.
        if (a == "left")
          s.align = Align::Left;
        else if (a == "center")
          s.align = Align::Center;
        else if (a == "right")
          s.align = Align::Right;
        else
          Fail(where + ".align", "expected \"left\", \"center\" or \"right\"");
      }
      if (v.contains("bold")) {
        if (!v["bold"].is_boolean()) Fail(where + ".bold", "expected true or false");
        s.bold = v["bold"].get<bool>();
      }
    } else if (type == "ring") {
      s.type = ShapeType::Ring;
      allowed = common({"center", "radius", "width", "from", "to"});
      s.center = Pair(v, "center", where);
      s.radius = Member(v, "radius", where, 0, kMaxCoordinate);
      s.width = Member(v, "width", where, 0, kMaxCoordinate);
      s.from = Member(v, "from", where, -3600, 3600, 0.0f);
      // Without "to" the sweep defaults to one full turn: from 0 to 360, which the painter draws
      // as a closed ring. The two may come in either order, as the painter sorts them.
      s.to = Member(v, "to", where, -3600, 3600, s.from + 360.0f);
    } else if (type == "group") {
      s.type = ShapeType::Group;
      // A group has no fill or outline of its own; its opacity and shadow reach its children when
      // drawn.
      allowed = {"type", "offset", "scale", "shapes", "opacity", "shadow"};
      // `depth` is the number of enclosing groups, 0 for a shape directly in an image. The test
      // bounds the recursion here and in the painter's Draw.
      if (depth + 1 > kMaxGroupDepth)
        Fail(where, "groups nested more than " + std::to_string(kMaxGroupDepth) + " deep");
      s.offset = Pair(v, "offset", where, -kMaxCoordinate, kMaxCoordinate, Vec2{});
      // Kept above zero, so a group can neither vanish nor mirror its content, and peaks stay in
      // order from left to right.
      s.scale = Member(v, "scale", where, 0.001f, 1000.0f, 1.0f);
    } else {
      Fail(where + ".type", "unknown shape type \"" + type + "\"");
    }
    for (const auto& [key, value] : v.items()) {
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) Fail(where + "." + key, "unknown member");
    }
    if (v.contains("fill")) s.fill = ReadPaint(v["fill"], where + ".fill");
    if (v.contains("outline")) {
      const json& o = v["outline"];
      const std::string w = where + ".outline";
      if (!o.is_object()) Fail(w, "expected {\"color\", \"width\"}");
      Members(o, w, {"color", "width"});
      if (!o.contains("color")) Fail(w + ".color", "required");
      // An outline needs both members; a width of 0 is accepted and draws nothing.
      s.outline = Outline{Color(o["color"], w + ".color"), Member(o, "width", w, 0, 500)};
    }
    if (v.contains("shadow")) {
      const json& o = v["shadow"];
      const std::string w = where + ".shadow";
      if (!o.is_object()) Fail(w, "expected {\"offset\", \"blur\", \"color\"}");
      Members(o, w, {"offset", "blur", "color"});
      Shadow sh;
      sh.offset = Pair(o, "offset", w, -2000, 2000, Vec2{});
      sh.blur = Member(o, "blur", w, 0, 200, 0.0f);
      // Without a colour the shadow is a dark tone at a quarter opacity.
      sh.color = o.contains("color") ? Color(o["color"], w + ".color") : Rgba{0.231f, 0.184f, 0.29f, 0.25f};
      s.shadow = sh;
    }
    if (v.contains("opacity")) s.opacity = Number(v["opacity"], where + ".opacity", 0, 1);
    if (s.type == ShapeType::Group) {
      // Recurses one level deeper. The list is required here, though it may be empty, while an
      // image may leave it out.
      s.shapes = Shapes(Array(v, "shapes", where + ".shapes", true), where + ".shapes", depth + 1);
    } else if (!s.fill && !s.outline) {
      Fail(where + ".fill", "required (a shape without an outline needs a fill)");
    }
    return s;
  }

  // Shapes read so far in this recipe, over all images and nesting levels.
  std::size_t shape_count_ = 0;
};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Rgba> ParseColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  float v[4] = {0, 0, 0, 1};
  // Each round reads the two digits after position i, so 7 characters give three channels and
  // leave alpha at 1, while 9 give four. "#FF8000" becomes 1, 128 / 255 or about 0.502, 0 and
  // alpha 1.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = Hex(text[i + 1]), lo = Hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Rgba{v[0], v[1], v[2], v[3]};
}

std::optional<Recipe> ReadRecipe(std::string_view text, std::string& error) {
  if (text.size() > kMaxRecipeBytes) {
    error = "recipe: " + std::to_string(text.size()) + " bytes, more than the limit of " +
            std::to_string(kMaxRecipeBytes);
    return std::nullopt;
  }
  // Tested on the raw text, before a document is built from it.
  if (engine::JsonNestingDepth(text, kMaxRecipeDepth) > kMaxRecipeDepth) {
    error = "recipe: nested more than " + std::to_string(kMaxRecipeDepth) + " deep";
    return std::nullopt;
  }
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions turned off, a syntax error comes back as a discarded value, which must be
  // ruled out before the Reader sees it.
  if (doc.is_discarded()) {
    error = "recipe: malformed JSON";
    return std::nullopt;
  }
  try {
    return Reader().Read(doc);
  } catch (const RecipeError& e) {
    error = e.what();
  } catch (const json::exception& e) {
    error = std::string("recipe: ") + e.what();
  }
  return std::nullopt;
}

}  // namespace art
