#pragma once
// A software renderer of the UI: draws what the screen shows into an image, for screenshots of the
// lobby and for tests that look at pixels.
//
// A frame is the screen's size (`Screen`). It starts filled with the background colour of the
// lowest-depth enabled camera whatever its clear flags (black without a camera), made opaque: a screen has
// no transparency. Then every graphic under an enabled root canvas of the loaded scenes is drawn back
// to front in the UI's own drawing order (canvas.h: cameras by depth, overlays last, then sorting
// layer, sorting order and hierarchy), the order raycasts use, so what is seen on top is what a tap
// hits. Each graphic is blended source-over in its draw colour (colour, selectable tint and the alpha
// of the canvas groups above), clipped to the screen, its camera's viewport and every enabled
// RectMask2D and Mask above it (a mask clips by its rectangle, not by its sprite's shape; a mask
// hiding its graphic hides it here too).
//
// Images draw their sprite (nearest or bilinear by the texture's filter mode; Simple, Sliced, Tiled and
// Filled with every fill method) or a plain colour; raw images their texture through `uvRect`; text
// is laid out with the fonts below at its size times the pixels one canvas unit covers (the canvas
// scale factor for unscaled UI), with wrapping, truncation, alignment, best fit and the rich-text
// markup; a graphic with a mesh reader (ui_mesh.h) draws its quads, which keep their rotation; any
// other graphic fills its rectangle. A graphic whose object carries an enabled UIGradient has its colour
// multiplied, row by row, by the gradient's colour at that height of its rectangle. Rotation is not drawn:
// each rectangle is drawn as the axis-aligned box around its corners on the screen (mirroring is kept).
// Last come the labels of the immediate-mode interface's last pass (gui.h), in the order they were drawn,
// each in its style's colour and size in screen pixels, upper-left in its rectangle and clipped to it.
// Everything is drawn in one Render call on the main thread (large rectangles are painted in bands on a
// few worker threads the renderer owns, with the same result). What an opaque image or rectangle covers
// whole rows or columns of is not painted below it. Kept between frames: the loaded fonts and their
// glyphs, the last frame's pixel memory, and whether each sprite's texels are all opaque, for each
// version of its texture: pixels changed count from the texture's next `Apply`.
//
// Faults end in a usable picture and a log line: without the regular font file one error is logged
// and text is left out; a texture whose pixels were dropped (non-readable) is skipped with a warning.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/render/ui_mesh.h"

namespace engine {

class Text;
class Texture2D;
namespace detail {
class BandWorkers;
class FontLibrary;
class OpacityCache;
class Raster;
}  // namespace detail

struct UiRendererSettings {
  // DejaVu Sans, from Debian's fonts-dejavu-core. Every text is drawn in these faces whatever font it
  // names; the styled faces are optional (the regular one stands in).
  std::string font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string bold_font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::string italic_font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
  std::string bold_italic_font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
};

class UiRenderer {
 public:
  explicit UiRenderer(UiRendererSettings settings = {});
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // The UI as it stands now (canvases are laid out first), as a new readable RGBA32 texture of the
  // screen's size, bottom row first. Main thread.
  std::shared_ptr<Texture2D> Render();

  // Renders and writes the picture as a PNG file at `path`, creating missing folders; an existing file
  // is replaced whole (written beside it, then renamed). False with a logged error when the file can't
  // be written.
  bool SaveScreenshot(const std::string& path);

 private:
  // The threads large paint calls split their rows over; the picture is the same as on one thread.
  std::unique_ptr<detail::BandWorkers> workers_;
  // Which sprites are opaque, so that what they hide is not painted.
  std::unique_ptr<detail::OpacityCache> opacity_;
  std::unique_ptr<detail::FontLibrary> fonts_;
  // Non-readable textures already warned about, by instance id: one line each, not one per frame.
  std::unordered_set<int> warned_textures_;
  // The last frame's pixel memory, reused by the next one.
  std::vector<Color32> frame_storage_;
  // The quads of the mesh graphic being drawn, kept to reuse their storage.
  std::vector<UiMeshQuad> mesh_;
  // The gradient's colour of each row of the graphic being drawn, kept to reuse its storage.
  std::vector<Color> row_scale_;
  // Stands for each immediate-mode label in the text layout, which lays out text components; attached to
  // no scene object. Made on the first label.
  std::unique_ptr<Text> gui_text_;

  void PaintGuiLabels(detail::Raster& raster);
};

}  // namespace engine
