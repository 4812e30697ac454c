// The recipe and tune readers against good, malformed and hostile files; the painter's pixels; the
// folder renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/art/painter.h"
#include "app/art/recipe.h"
#include "app/art/render_tree.h"
#include "app/art/tune.h"

namespace {

namespace fs = std::filesystem;

// The text goes between the brackets of "images" as it stands, so a caller may pass two image
// objects joined by a comma, as the "named twice" case does. Numbering in the errors then starts
// at images[0].
std::string One(const std::string& image) {
  return R"({"format": "lobby-art", "version": 1, "images": [)" + image + "]}";
}
// Wraps a comma-separated list of shapes in one 40 x 20 image and hands that to One, so a fault in
// the first shape is reported under images[0].shapes[0].
std::string Shapes(const std::string& shapes) {
  return One(R"({"file": "a.png", "size": [40, 20], "shapes": [)" + shapes + "]}");
}

// A table of bad recipes, each with the piece of the error it must produce. The cases differ from
// a good recipe in as little as possible, so that the refusal comes from the rule being tested.
TEST(RecipeReader, RefusesBadFilesNamingTheMember) {
  // The brackets balance, so the text is well-formed JSON and only the depth rule can refuse it:
  // 100 levels against the 40 that the message names.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  std::string many = R"({"type": "circle", "center": [1, 1], "radius": 1, "fill": "#FFFFFF"})";
  std::string list = many;
  // The list already holds one circle and the loop adds kMaxShapes more, which makes it exactly
  // one over the limit. Starting from 0 would make it two over and would miss a reader that is off
  // by one.
  for (std::size_t i = 1; i <= art::kMaxShapes; ++i) list += "," + many;
  std::string nested = R"({"type": "circle", "center": [1, 1], "radius": 1, "fill": "#FFFFFF"})";
  // Runs kMaxGroupDepth + 1 times. With the 8 named in the message that is 9 groups around the
  // circle. A group costs two JSON levels, so the whole text is 4 + 18 + 2 = 24 deep and stays
  // under the general limit of 40; the group rule has to be the one that answers.
  for (int i = 0; i <= art::kMaxGroupDepth; ++i) nested = R"({"type": "group", "shapes": [)" + nested + "]}";
  // The error member is searched for inside the message, not compared with all of it. Some rows
  // therefore give only the member's path, such as images[0].file, and leave the rest of the
  // wording free.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"{", "recipe: malformed JSON"},
      {R"({"format": "lobby-art", "version": 1, "images": [{"file": "a.png", "size": [4, 4])",
       "malformed JSON"},
      {"[]", "recipe: expected an object"},
      {R"({"format": "other", "version": 1, "images": []})", "format: expected \"lobby-art\""},
      {R"({"format": "lobby-art", "version": 2, "images": []})", "version: expected 1"},
      {R"({"format": "lobby-art", "version": 1, "images": []})", "images: no images"},
      {R"({"format": "lobby-art", "version": 1, "images": {}})", "images: expected an array"},
      {One(R"({"file": "a.png"})"), "images[0].size: required"},
      {One(R"({"file": "../a.png", "size": [4, 4]})"),
       "images[0].file: \"../a.png\" is not a plain file name"},
      {One(R"({"file": "a.jpg", "size": [4, 4]})"), "images[0].file"},
      {One(R"({"file": "a.png", "size": [100000, 4]})"),
       "images[0].size[0]: expected a number from 1 to 4096"},
      {One(R"({"file": "a.png", "size": [4096, 4096]})"), "images[0].size: more than"},
      {One(R"({"file": "a.png", "size": [4.5, 4]})"), "images[0].size: expected whole pixels"},
      {One(R"({"file": "a.png", "size": ["4", 4]})"), "images[0].size[0]: expected a number"},
      {One(R"({"file": "a.png", "size": [4, 4], "background": "red"})"),
       "images[0].background: \"red\" is not a colour"},
      {One(R"({"file": "a.png", "size": [4, 4], "colour": "#FFFFFF"})"), "images[0].colour: unknown member"},
      {One(R"({"file": "a.png", "size": [4, 4]}, {"file": "a.png", "size": [4, 4]})"),
       "images[1].file: \"a.png\" is named twice"},
      {Shapes(R"({"type": "square"})"), "images[0].shapes[0].type: unknown shape type \"square\""},
      {Shapes(R"({"type": "circle", "center": [1, 1], "radius": 2})"), "images[0].shapes[0].fill: required"},
      {Shapes(R"({"type": "circle", "center": [1, 1], "radius": "2", "fill": "#FFF"})"),
       "images[0].shapes[0].radius: expected a number"},
      {Shapes(R"({"type": "circle", "center": [1, 1], "radius": -2, "fill": "#FFFFFF"})"),
       "images[0].shapes[0].radius: expected a number from 0"},
      {Shapes(R"({"type": "circle", "center": [1, 1], "radius": 2, "fill": "#GGGGGG"})"),
       "images[0].shapes[0].fill: \"#GGGGGG\" is not a colour"},
      {Shapes(R"({"type": "circle", "center": [1, 1], "radius": 2, "fill": {"linear": ["#FFFFFF"]}})"),
       "images[0].shapes[0].fill.linear: expected 2 to 16 colours"},
      {Shapes(
           R"({"type": "circle", "center": [1, 1], "radius": 2, "fill": {"linear": ["#FFFFFF", "#000000"], "radial": []}})"),
       "expected one of"},
      {Shapes(
           R"({"type": "circle", "center": [1, 1], "radius": 2, "fill": "#FFFFFF", "outline": {"color": "#000000"}})"),
       "images[0].shapes[0].outline.width: required"},
      {Shapes(R"({"type": "circle", "center": [1, 1], "radius": 2, "fill": "#FFFFFF", "opacity": 2})"),
       "images[0].shapes[0].opacity: expected a number from 0 to 1"},
      {Shapes(R"({"type": "circle", "center": [1, 1], "radius": 2, "fill": "#FFFFFF", "radiu": 3})"),
       "images[0].shapes[0].radiu: unknown member"},
      {Shapes(R"({"type": "polygon", "points": [[0, 0], [1, 1]], "fill": "#FFFFFF"})"),
       "images[0].shapes[0].points: expected at least 3"},
      {Shapes(R"({"type": "polygon", "points": [[0, 0], [1, 1], [1]], "fill": "#FFFFFF"})"),
       "images[0].shapes[0].points[2]: expected [x, y]"},
      {Shapes(R"({"type": "hills", "baseline": 10, "peaks": [[5, 1], [2, 1]], "fill": "#FFFFFF"})"),
       "images[0].shapes[0].peaks[1]: peaks must go from left to right"},
      {Shapes(R"({"type": "star", "center": [1, 1], "radius": 2, "points": 2.5, "fill": "#FFFFFF"})"),
       "images[0].shapes[0].points: expected a number from 3"},
      {Shapes(R"({"type": "text", "text": 5, "at": [1, 1], "size": 10, "fill": "#FFFFFF"})"),
       "images[0].shapes[0].text: expected a text"},
      {Shapes(R"({"type": "text", "text": ")" + std::string(300, 'a') +
              R"(", "at": [1, 1], "size": 10, "fill": "#FFFFFF"})"),
       "images[0].shapes[0].text: longer than 256"},
      {Shapes(
           R"({"type": "text", "text": "a", "at": [1, 1], "size": 10, "align": "middle", "fill": "#FFFFFF"})"),
       "images[0].shapes[0].align"},
      {Shapes(R"({"type": "group", "shapes": [{"type": "rect", "at": [0, 0], "size": [1, 1]}]})"),
       "images[0].shapes[0].shapes[0].fill: required"},
      {Shapes(R"({"type": "group", "fill": "#FFFFFF", "shapes": []})"),
       "images[0].shapes[0].fill: unknown member"},
      {Shapes(nested), "groups nested more than 8 deep"},
      {Shapes(list), "images[0].shapes: more than 20000 shapes"},
      {deep, "recipe: nested more than 40 deep"},
      {std::string(art::kMaxRecipeBytes + 1, ' '), "more than the limit"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that a message left by the previous case can't satisfy this one.
    std::string error;
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the wanted text
    // is printed to tell which row failed.
    EXPECT_FALSE(art::ReadRecipe(c.text, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwanted: " << c.error;
  }
}

// One shape of each of the ten types in a single image. The checks below pick shapes by index, so
// a shape inserted in the middle of the text shifts s[2], s[7] and s[9].
TEST(RecipeReader, ReadsEveryShapeOfTheContract) {
  std::string error;
  auto r = art::ReadRecipe(Shapes(R"(
      {"type": "rect", "at": [1, 2], "size": [3, 4], "radius": 1, "fill": {"linear": ["#FF0000", "#00FF00"], "angle": 90},
       "outline": {"color": "#000000", "width": 2}, "shadow": {"offset": [0, 2], "blur": 3, "color": "#3B2F4A40"}, "opacity": 0.5},
      {"type": "circle", "center": [5, 5], "radius": 4, "fill": {"radial": ["#FFFFFF", "#00000000"]}},
      {"type": "ellipse", "center": [5, 5], "radii": [4, 2], "outline": {"color": "#000000", "width": 1}},
      {"type": "polygon", "points": [[0, 0], [5, 0], [0, 5]], "fill": "#123456"},
      {"type": "star", "center": [5, 5], "radius": 4, "inner": 2, "points": 5, "fill": "#FFC83D"},
      {"type": "blob", "circles": [[1, 1, 1], [2, 2, 2]], "fill": "#FFFFFF"},
      {"type": "hills", "baseline": 15, "peaks": [[0, 2], [20, 5]], "fill": "#7ED957"},
      {"type": "text", "text": "Play", "at": [20, 15], "size": 12, "align": "center", "bold": true, "fill": "#FFFFFF"},
      {"type": "ring", "center": [5, 5], "radius": 4, "width": 2, "from": 0, "to": 90, "fill": "#9B6CFF"},
      {"type": "group", "offset": [1, 1], "scale": 2, "shapes": [{"type": "circle", "center": [0, 0], "radius": 1, "fill": "#FFFFFF"}]})"),
                           error);
  // Has to be an ASSERT: the lines below read through r, and there is nothing behind it when the
  // reader refuses the text.
  ASSERT_TRUE(r) << error;
  ASSERT_EQ(r->images.size(), 1u);
  const auto& s = r->images[0].shapes;
  // Counts the top level only. The circle inside the group is an eleventh shape, but it belongs to
  // the group's own list, which is checked separately.
  ASSERT_EQ(s.size(), 10u);
  EXPECT_EQ(s[0].fill->kind, art::Paint::Kind::Linear);
  EXPECT_FLOAT_EQ(s[0].fill->angle, 90);
  // An eight-digit colour carries its alpha in the last two digits: #3B2F4A40 ends in 40 hex,
  // which is 64 of 255, or about 0.25.
  EXPECT_FLOAT_EQ(s[0].shadow->color.a, 0x40 / 255.0f);
  EXPECT_FLOAT_EQ(s[0].opacity, 0.5f);
  // The ellipse has an outline and no fill, and is accepted with its fill left empty. A circle
  // with neither is refused with "fill: required" in the test above.
  EXPECT_FALSE(s[2].fill);
  EXPECT_EQ(s[7].align, art::Align::Center);
  EXPECT_TRUE(s[7].bold);
  EXPECT_EQ(s[9].shapes.size(), 1u);
  EXPECT_FLOAT_EQ(s[9].scale, 2);
}

// Holds the painted pixels and gives the tests a way to read one by its coordinates.
struct Painted {
  art::Pixels px;
  // Returns the first of four bytes, in the order red, green, blue, alpha; rows follow each other
  // from the top. In a picture 100 wide, At(30, 15) starts at byte (15 * 100 + 30) * 4 = 6120. The
  // coordinates must lie inside the picture, and the pointer lasts only as long as the pixels it
  // points into.
  const std::uint8_t* At(int x, int y) const {
    return &px.rgba[(static_cast<std::size_t>(y) * px.width + x) * 4];
  }
};

// Takes an image as recipe text through the real reader and then the painter, so the pixel tests
// depend on both. A fresh Painter with its default fonts is used for each picture.
Painted Paint(const std::string& image) {
  std::string error;
  auto r = art::ReadRecipe(One(image), error);
  // ASSERT can't be used here because it returns without a value, which a function returning
  // Painted doesn't allow. The failure is recorded and the early return below stops before r is
  // read.
  EXPECT_TRUE(r) << error;
  Painted p;
  if (!r) return p;
  art::Painter painter;
  EXPECT_TRUE(painter.Paint(r->images[0], p.px, error)) << error;
  return p;
}

TEST(Painter, ShapesCoverTheirPixelsWithSoftEdges) {
  // Shapes are painted in list order, later ones on top. The star shares the middle of the circle
  // and must cover it, while the rectangle stands clear of both on the black background.
  const Painted p = Paint(R"({"file": "a.png", "size": [100, 60], "background": "#000000",
      "shapes": [{"type": "circle", "center": [30.5, 30], "radius": 20, "fill": "#FF0000"},
                 {"type": "rect", "at": [60, 10], "size": [30, 40], "radius": 0, "fill": "#00FF00", "opacity": 0.5},
                 {"type": "star", "center": [30, 30], "radius": 8, "inner": 4, "fill": "#0000FF"}]})");
  // Stops the test when nothing was painted, before any pixel is read from an empty buffer.
  ASSERT_EQ(p.px.width, 100);
  // Pixel (30, 15) is about 15 above the circle's centre: inside its radius of 20 but beyond the
  // star's 8, so plain red is expected.
  EXPECT_EQ(p.At(30, 15)[0], 255) << "inside the circle";
  EXPECT_EQ(p.At(30, 15)[3], 255);
  EXPECT_EQ(p.At(5, 5)[0], 0) << "outside it";
  // The circle's edge at x = 10.5 crosses pixel (10, 30) half-way.
  const int edge = p.At(10, 30)[0];
  // Half of 255 is about 128. The wide range leaves room for how the painter smooths an edge, yet
  // a hard edge, giving 0 or 255, fails one of the two checks.
  EXPECT_GT(edge, 60);
  EXPECT_LT(edge, 200);
  // 255 * 0.5 is 127.5, so either way of rounding is accepted.
  EXPECT_NEAR(p.At(75, 30)[1], 128, 1) << "half-opaque green over black";
  EXPECT_EQ(p.At(30, 30)[2], 255) << "the star over the circle";
}

TEST(Painter, GradientsOutlinesShadowsHillsAndGroups) {
  // No background is given here, so a pixel that nothing covers keeps alpha 0. The "nothing beyond
  // the shadow" and "sky above the peak" checks rely on that.
  const Painted p = Paint(R"({"file": "a.png", "size": [200, 100],
      "shapes": [{"type": "rect", "at": [0, 0], "size": [100, 50], "fill": {"linear": ["#000000", "#FFFFFF"]}},
                 {"type": "rect", "at": [100, 0], "size": [100, 50], "fill": {"linear": ["#000000", "#FFFFFF"], "angle": 90}},
                 {"type": "circle", "center": [50, 75], "radius": 10, "fill": "#FFFFFF", "outline": {"color": "#FF0000", "width": 5},
                  "shadow": {"offset": [30, 0], "blur": 4, "color": "#0000FFFF"}},
                 {"type": "hills", "baseline": 100, "peaks": [[150, 30]], "fill": "#00FF00"},
                 {"type": "group", "offset": [180, 60], "scale": 2, "shapes": [{"type": "rect", "at": [0, 0], "size": [5, 5], "fill": "#FFFF00"}]}]})");
  // Without an angle the gradient runs from top to bottom. The middle of row 2 is 2.5 / 50 = 5% of
  // the way, about 13 of 255; row 47 is at 95%, about 242.
  EXPECT_LT(p.At(50, 2)[0], 20) << "vertical: dark at the top";
  EXPECT_GT(p.At(50, 47)[0], 235) << "light at the bottom";
  // With angle 90 it runs from left to right over x = 100 to 200, so column 102 is at 2.5% and
  // column 197 at 97.5%.
  EXPECT_LT(p.At(102, 25)[0], 20) << "angle 90: dark at the left";
  EXPECT_GT(p.At(197, 25)[0], 235);
  EXPECT_EQ(p.At(50, 75)[1], 255) << "the fill";
  // Row 62 is about 12.5 above the centre at y = 75, past the fill's radius of 10, so red without
  // green there can only be the outline.
  EXPECT_EQ(p.At(50, 62)[0], 255) << "the outline just outside the fill";
  EXPECT_EQ(p.At(50, 62)[1], 0);
  // The shadow's centre is the circle's moved by the offset: 50 + 30 = 80, on the same row.
  EXPECT_GT(p.At(80, 75)[2], 150) << "the shadow, moved right";
  EXPECT_EQ(p.At(110, 60)[3], 0) << "nothing beyond the shadow";
  // A peak's second number is its height above the baseline: 100 - 30 puts the top at y = 70. Row
  // 75 is inside the hill and row 65 above it.
  EXPECT_EQ(p.At(150, 75)[1], 255) << "the hill's top at its peak";
  EXPECT_EQ(p.At(150, 65)[3], 0) << "sky above the peak";
  EXPECT_LT(p.At(5, 98)[3], 40) << "the ridge meets the baseline at the left edge";
  // The 5 x 5 square doubles to 10 x 10 and moves to (180, 60), so it ends at (190, 70) and this
  // is its last pixel. Unscaled it would stop at (185, 65). The green hill has no red, so it can't
  // pass for the square.
  EXPECT_EQ(p.At(189, 69)[0], 255) << "the group, scaled twice";
  EXPECT_EQ(p.At(189, 69)[2], 0);
}

TEST(Painter, TextIsDrawnAndAFontThatIsMissingIsAnError) {
  const std::string text = R"({"file": "a.png", "size": [200, 80], "shapes": [
      {"type": "text", "text": "Play", "at": [100, 60], "size": 48, "align": "center", "bold": true, "fill": "#FFFFFF"}]})";
  const Painted p = Paint(text);
  // The two bounds start at the opposite edges, so the first lit pixel sets both of them.
  int lit = 0, left = 200, right = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x)
      if (p.At(x, y)[3] > 128) {
        ++lit;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // If nothing were lit, the bounds would still average (200 + 0) / 2 = 100 and pass the centring
  // check below. This count is what catches an empty picture.
  EXPECT_GT(lit, 500);
  // Measures the visible ink, not the width the font reserves for the word, hence the tolerance of
  // 6 pixels.
  EXPECT_NEAR((left + right) / 2.0, 100, 6) << "centred on its anchor";

  std::string error;
  auto r = art::ReadRecipe(One(text), error);
  // The same recipe is still read without trouble; the fonts matter only once the text is painted,
  // so the error has to come from Paint.
  art::Painter painter(art::Fonts{.regular = "/nonexistent.ttf", .bold = "/nonexistent.ttf"});
  art::Pixels px;
  EXPECT_FALSE(painter.Paint(r->images[0], px, error));
  EXPECT_NE(error.find("can't read the font /nonexistent.ttf"), std::string::npos) << error;
  EXPECT_FALSE(art::EncodePng(p.px).empty());
}

TEST(TuneReader, RefusesBadFilesAndSynthesisesLoops) {
  // Left open after the bracket of "sounds". A case that uses it must close the array and the
  // object itself with "]}".
  const std::string head = R"({"format": "lobby-tune", "version": 1, "sounds": [)";
  // Makes 2001 steps from one note. Repeated 64 times that is 128064 steps, at tempo 30 where a
  // beat lasts two seconds, which is far beyond the 180 seconds allowed.
  std::string held = "C4";
  for (int i = 0; i < 2000; ++i) held += " -";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"{", "tune: malformed JSON"},
      {R"({"format": "lobby-art", "version": 1, "sounds": []})", "format: expected \"lobby-tune\""},
      {head + "]}", "sounds: expected a list of sounds"},
      {head + R"({"file": "a.mp3", "voices": [{"notes": "C4"}]}]})", "sounds[0].file"},
      {head + R"({"file": "a.wav", "voices": []}]})", "sounds[0].voices: expected a list"},
      {head + R"({"file": "a.wav", "voices": [{"notes": "C4 H4"}]}]})",
       "sounds[0].voices[0].notes: \"H4\" is not a note"},
      {head + R"({"file": "a.wav", "voices": [{"notes": "C9"}]}]})", "\"C9\" is not a note"},
      {head + R"({"file": "a.wav", "voices": [{"wave": "saw", "notes": "C4"}]}]})",
       "sounds[0].voices[0].wave"},
      {head + R"({"file": "a.wav", "tempo": 5000, "voices": [{"notes": "C4"}]}]})",
       "sounds[0].tempo: expected a number from 30 to 300"},
      {head + R"({"file": "a.wav", "tempo": 30, "repeat": 64, "voices": [{"notes": ")" + held + R"("}]}]})",
       "longer than 180 seconds"},
      {head + R"({"file": "a.wav", "volume": 1, "voices": [{"notes": "C4"}], "gain": 2}]})",
       "sounds[0].gain: unknown member"},
      {head +
           R"({"file": "a.wav", "voices": [{"notes": "C4"}]}, {"file": "a.wav", "voices": [{"notes": "C4"}]}]})",
       "named twice"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(art::ReadTunes(c.text, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwanted: " << c.error;
  }
  std::string error;
  // The first voice has eight steps: notes, "-" and "." take one each, and the bar line "|" takes
  // none. The second voice has only two and must not shorten the tune. At tempo 120 a beat is half
  // a second, so two steps to the beat give a quarter second each.
  auto tunes = art::ReadTunes(head + R"({"file": "a.wav", "tempo": 120, "steps": 2, "volume": 0.5,
      "voices": [{"wave": "sine", "notes": "A4 - . C5 | E5 - - ."}, {"wave": "pluck", "notes": "A2 E3"}]}]})",
                              error);
  ASSERT_TRUE(tunes) << error;
  const auto samples = art::Synthesize((*tunes)[0]);
  // 8 steps of a quarter second.
  EXPECT_EQ(samples.size(), static_cast<std::size_t>(8 * std::lround(art::kTuneSampleRate / 4.0)));
  int peak = 0;
  // Loudness counts in both directions, so the largest distance from zero is taken, not the
  // largest value.
  for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // Half of the 16-bit maximum, 16383.5, give or take 200. A mix that ignored the volume, or
  // clipped, would land near 32767.
  EXPECT_NEAR(peak, 0.5 * 32767, 200) << "the loudest sample at the tune's volume";
  EXPECT_LT(std::abs(samples.front()), 400) << "soft start";
  EXPECT_LT(std::abs(samples.back()), 400) << "soft end: the loop does not click";
  const auto wav = art::EncodeWav(samples);
  // A 44-byte header followed by two bytes for each sample.
  EXPECT_EQ(wav.size(), 44 + samples.size() * 2);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
}

TEST(RenderTree, RendersRecipesBesideThemselvesAndRefusesClashes) {
  // The process id keeps test runs going at the same time out of each other's folders. Ids are
  // reused, so leftovers under the same name are removed first.
  const fs::path dir = fs::temp_directory_path() / ("lobby_art_tree_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "src/UI/x");
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the renderer looks. The folder must already exist; the stream doesn't create it.
  auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
  write(dir / "src/UI/x/icons.art.json", R"({"format": "lobby-art", "version": 1, "images": [
      {"file": "a.png", "size": [8, 8], "background": "#FF0000"}, {"file": "b.png", "size": [4, 4]}]})");
  // An ordinary file next to the recipe, to show that whatever isn't a recipe is copied along.
  write(dir / "src/UI/x/kept.txt", "kept");
  write(
      dir / "src/song.tune.json",
      R"({"format": "lobby-tune", "version": 1, "sounds": [{"file": "s.wav", "voices": [{"notes": "C4 E4"}]}]})");
  std::string error;
  ASSERT_TRUE(art::CopyRendered(dir / "src", dir / "out", art::Fonts{}, error)) << error;
  EXPECT_TRUE(fs::exists(dir / "out/UI/x/a.png"));
  EXPECT_TRUE(fs::exists(dir / "out/UI/x/b.png"));
  EXPECT_TRUE(fs::exists(dir / "out/UI/x/kept.txt"));
  EXPECT_TRUE(fs::exists(dir / "out/s.wav"));
  EXPECT_FALSE(fs::exists(dir / "out/UI/x/icons.art.json")) << "recipes are left out";
  EXPECT_FALSE(fs::exists(dir / "out/song.tune.json"));
  EXPECT_TRUE(fs::exists(dir / "src/UI/x/icons.art.json")) << "the source is untouched";

  // Puts a hand-made a.png beside the recipe that also names a.png. The copy must fail and name
  // the file instead of letting one replace the other.
  write(dir / "src/UI/x/a.png", "committed");
  EXPECT_FALSE(art::CopyRendered(dir / "src", dir / "out", art::Fonts{}, error));
  EXPECT_NE(error.find("a.png: already there"), std::string::npos) << error;
  // Takes the clash away again, so that the next failure can only come from the bad recipe.
  fs::remove(dir / "src/UI/x/a.png");
  write(dir / "src/UI/x/bad.art.json",
        R"({"format": "lobby-art", "version": 1, "images": [{"file": "c.png"}]})");
  // RenderRecipes gets a single folder and no separate output. The reader's message must come back
  // with the recipe's file name in front, or nobody could tell which of many recipes is wrong.
  EXPECT_FALSE(art::RenderRecipes(dir / "src", art::Fonts{}, error));
  EXPECT_NE(error.find("bad.art.json: images[0].size: required"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
