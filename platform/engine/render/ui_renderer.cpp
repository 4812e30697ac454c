/*
 * Renders the canvases' graphics into a texture on the CPU. Render plans first: it walks the draw
 * order, keeps the graphics that have pixels to paint in and notes the box each covers opaquely.
 * It then paints back to front, each graphic in what the later covers leave of its clip, and puts
 * the GUI labels on top. SaveScreenshot runs the same pass and writes the result as a PNG. The
 * pixel buffer, the mesh quads, the gradient rows and the opacity answers are kept between frames.
 */
#include "platform/engine/render/ui_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/detail/gui_state.h"
#include "platform/engine/file_replace.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/detail/band_workers.h"
#include "platform/engine/render/detail/font_library.h"
#include "platform/engine/render/detail/image_painter.h"
#include "platform/engine/render/detail/mesh_painter.h"
#include "platform/engine/render/detail/occlusion.h"
#include "platform/engine/render/detail/raster.h"
#include "platform/engine/render/detail/screen_geometry.h"
#include "platform/engine/render/detail/text_layout.h"
#include "platform/engine/render/detail/text_painter.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/detail/draw_order.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_gradient.h"

namespace engine {
namespace {

// The background of the camera with the lowest depth, the first one found on a tie, or black
// without cameras. Alpha is forced to 1 because the frame has to start opaque: blending over an
// opaque pixel takes the path without divisions and leaves it opaque.
Color ClearColor() {
  const Camera* lowest = nullptr;
  for (const Camera* cam : Camera::allCameras())
    if (!lowest || cam->depth < lowest->depth) lowest = cam;
  Color c = lowest ? lowest->backgroundColor : Color::black();
  c.a = 1.0f;
  return c;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
               std::string& error) {
  std::string why;
  if (!ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                           &why, ".part")) {
    error = "can't replace " + path.string() + ": " + why;
    return false;
  }
  return true;
}

// A graphic of the frame with its camera and the pixels it may cover.
struct Planned {
  // Borrowed pointers, used within a single Render call.
  const Graphic* graphic = nullptr;
  const Camera* cam = nullptr;
  detail::PixelBox clip;
};

// The enabled gradient effect on the graphic's object, or null.
const UIGradient* GradientOf(const Graphic& graphic) {
  const UIGradient* gradient = graphic.gameObject()->GetComponent<UIGradient>();
  return gradient && gradient->isActiveAndEnabled() ? gradient : nullptr;
}

// The painting threads of a renderer, the calling one among them: a few, leaving the machine's other
// cores to the rest of the app.
int PaintingThreads() {
  // May be 0 when the count is unknown; the clamp then still gives one thread. 8 cores give 4
  // threads, and 12 or more give 6.
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores / 2, 1u, 6u));
}

}  // namespace

UiRenderer::UiRenderer(UiRendererSettings settings)
    : workers_(std::make_unique<detail::BandWorkers>(PaintingThreads())),
      opacity_(std::make_unique<detail::OpacityCache>()),
      fonts_(std::make_unique<detail::FontLibrary>(detail::FontFiles{
          .regular = std::move(settings.font_path),
          .bold = std::move(settings.bold_font_path),
          .italic = std::move(settings.italic_font_path),
          .bold_italic = std::move(settings.bold_italic_font_path),
      })) {}

UiRenderer::~UiRenderer() = default;

std::shared_ptr<Texture2D> UiRenderer::Render() {
  Canvas::ForceUpdateCanvases();
  // Lends the last frame's buffer to the raster; the end of this method takes it back.
  detail::Raster raster(Screen::width(), Screen::height(), ClearColor(), std::move(frame_storage_),
                        workers_.get());
  const detail::PixelBox screen = raster.bounds();

  // First where each graphic may paint and what it paints over opaquely, then the graphics back to front,
  // each leaving out the edges of its clip that later ones cover whole.
  std::vector<Planned> planned;
  std::vector<detail::PixelBox> covers;
  for (const detail::DrawnGraphic& entry : detail::BuildDrawOrder()) {
    const Graphic& graphic = *entry.graphic;
    if (!graphic.rectTransform() || detail::IsHiddenMaskGraphic(graphic)) continue;
    const Camera* cam = entry.canvas->eventCamera();
    const detail::PixelBox clip = detail::ClipFor(graphic, cam, screen);
    if (clip.empty()) continue;
    planned.push_back({&graphic, cam, clip});
    // Pushed even when empty, so that covers[i] belongs to planned[i].
    covers.push_back(detail::OpaqueCover(graphic, cam, clip, *opacity_));
  }
  // Has to follow the last OpaqueCover call of the frame, as it drops the answers not asked for
  // since the previous EndFrame.
  opacity_->EndFrame();
  // The covering boxes of the graphics after each one, the frontmost first.
  std::vector<detail::PixelBox> later;
  std::vector<std::size_t> later_from(planned.size());
  // Walking from the front lets one list serve all graphics: the first later_from[i] entries are
  // the covers in front of graphic i. If graphics 1 and 2 of three have covers, later_from is 2,
  // 1, 0: graphic 0 is tested against both, graphic 1 against that of 2, and graphic 2 against
  // none.
  for (std::size_t i = planned.size(); i-- > 0;) {
    later_from[i] = later.size();
    if (!covers[i].empty()) later.push_back(covers[i]);
  }

  for (std::size_t i = 0; i < planned.size(); ++i) {
    const Graphic& graphic = *planned[i].graphic;
    const Camera* cam = planned[i].cam;
    const detail::PixelBox clip =
        detail::Uncovered(planned[i].clip, std::span<const detail::PixelBox>(later).first(later_from[i]));
    if (clip.empty()) continue;

    detail::PaintOutcome outcome;
    if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
      // The text's own colour is already in the runs of its layout, so the tint carries just the
      // renderer colour and the groups' alpha.
      Color tint = graphic.rendererColor();
      tint.a *= CanvasGroup::InheritedAlpha(graphic.transform());
      if (tint.a > 0.0f) detail::PaintText(raster, clip, *text, cam, tint, *fonts_);
      continue;
    }
    const Color color = graphic.drawColor();
    if (color.a <= 0.0f) continue;
    const UiMeshReader* reader = FindUiMeshReader(graphic.TypeName());
    if (reader) {
      // The reader appends, so quads of an earlier graphic have to go first.
      mesh_.clear();
      (*reader)(graphic, mesh_);
    }
    // `rows`, when not empty, scales the colour of each row of the clip (a gradient's).
    auto paint = [&](std::span<const Color> rows) {
      if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        outcome = detail::PaintImage(raster, clip, *image, cam, color, rows);
      } else if (const auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
        outcome = detail::PaintRawImage(raster, clip, *raw, cam, color, rows);
      } else {
        detail::PaintQuad(raster, clip, graphic, cam, color, rows);
      }
    };
    if (const UIGradient* gradient = GradientOf(graphic)) {
      // Each row in the gradient's colour at that height of the rectangle.
      const detail::ScreenQuad quad =
          detail::ToScreen(*graphic.rectTransform(), graphic.rectTransform()->rect(), cam);
      // Entry 0 belongs to row clip.y0, not to row 0 of the screen. The height is taken from the
      // whole rectangle, so clipping a graphic does not shift its gradient.
      row_scale_.clear();
      for (int y = clip.y0; y < clip.y1; ++y)
        row_scale_.push_back(gradient->ColorAtHeight(quad.FractionY(y)));
      if (reader) {
        // PaintMesh takes one tint per call, so the mesh is painted once per row, with a clip one
        // pixel high.
        for (int y = clip.y0; y < clip.y1; ++y)
          detail::PaintMesh(raster, detail::PixelBox{clip.x0, y, clip.x1, y + 1}, *graphic.rectTransform(),
                            cam, mesh_, row_scale_[static_cast<std::size_t>(y - clip.y0)]);
      } else {
        paint(row_scale_);
      }
    } else if (reader) {
      detail::PaintMesh(raster, clip, *graphic.rectTransform(), cam, mesh_, Color::white());
    } else {
      paint({});
    }

    // The insertion succeeds the first time an instance id is seen, so a texture is reported once
    // per renderer and not on every frame.
    if (outcome.unreadable && warned_textures_.insert(outcome.unreadable->GetInstanceID()).second)
      Debug::LogWarning("UiRenderer: texture '" + outcome.unreadable->name() + "' of " +
                        graphic.gameObject()->name() + " keeps no pixels (not readable); it is not drawn");
  }

  PaintGuiLabels(raster);

  auto texture = std::make_shared<Texture2D>(raster.width(), raster.height());
  texture->SetPixels32(raster.pixels());
  texture->Apply(false);
  // Comes after the pixels were passed to the texture, because this leaves the raster empty.
  frame_storage_ = raster.TakePixels();
  return texture;
}

void UiRenderer::PaintGuiLabels(detail::Raster& raster) {
  for (const detail::GuiLabel& label : detail::GuiLabels()) {
    if (label.text.empty()) continue;
    // GUI rectangles count down from the top edge; the raster's rows count up from the bottom.
    const float top = static_cast<float>(raster.height()) - label.position.y;
    // On a raster 600 high, a label at y = 10 with height 20 has top = 590 and fills rows 570 to
    // 589.
    const detail::ScreenQuad box{.x0 = label.position.x,
                                 .y0 = top - label.position.height,
                                 .x1 = label.position.x + label.position.width,
                                 .y1 = top};
    const detail::PixelBox clip = box.pixels().Intersect(raster.bounds());
    if (clip.empty()) continue;
    // One Text is made for the first visible label and reused for the rest; what differs between
    // labels is set below each time.
    if (!gui_text_) {
      gui_text_ = std::make_unique<Text>();
      gui_text_->set_supportRichText(false);
      gui_text_->set_alignment(TextAnchor::UpperLeft);
      gui_text_->set_horizontalOverflow(HorizontalWrapMode::Overflow);
      gui_text_->set_verticalOverflow(VerticalWrapMode::Overflow);
    }
    gui_text_->set_text(label.text);
    gui_text_->set_fontSize(label.style.fontSize);
    // White leaves the label's text colour, passed as the tint below, unchanged when the two are
    // multiplied.
    gui_text_->set_color(Color::white());
    // The scale of 1 makes the label's font size count in screen pixels.
    const detail::TextLayout layout =
        detail::LayoutText(*gui_text_, box.width(), box.height(), 1.0f, *fonts_);
    detail::PaintLayout(raster, clip, box, layout, label.style.textColor);
  }
}

bool UiRenderer::SaveScreenshot(const std::string& path) {
  const std::vector<std::uint8_t> png = Render()->EncodeToPNG();
  std::string error = png.empty() ? "the picture could not be encoded" : "";
  // A picture that failed to encode skips the write, so a file already at the path is left as it
  // was.
  if (error.empty() && WriteFile(path, png, error)) return true;
  Debug::LogError("UiRenderer: screenshot " + path + " not saved: " + error);
  return false;
}

}  // namespace engine
