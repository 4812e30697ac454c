/*
 * Loads the regular face on the first request, then each styled one whose file exists, and after
 * that serves requests from a table of four pointers. The outcome is remembered, so neither
 * success nor failure touches the disk again.
 */
#include "platform/engine/render/detail/font_library.h"

#include <filesystem>
#include <utility>

#include "platform/engine/log.h"

namespace engine::detail {

FontLibrary::FontLibrary(FontFiles files) : files_(std::move(files)) {}

FontFace* FontLibrary::Face(bool bold, bool italic) {
  if (state_ == State::NotLoaded) {
    auto regular = std::make_unique<FontFace>();
    std::string error;
    if (!regular->Load(files_.regular, error)) {
      state_ = State::Missing;
      Debug::LogError("UiRenderer: no font, text is not drawn: " + error);
      return nullptr;
    }
    state_ = State::Loaded;
    owned_[0] = std::move(regular);
    const std::string* styled[4] = {nullptr, &files_.bold, &files_.italic, &files_.bold_italic};
    for (int i = 1; i < 4; ++i) {
      // Set first, so both `continue` paths below leave the regular face in this slot.
      faces_[i] = owned_[0].get();
      std::error_code ec;
      if (styled[i]->empty() || !std::filesystem::exists(*styled[i], ec)) continue;
      auto face = std::make_unique<FontFace>();
      if (!face->Load(*styled[i], error)) {
        Debug::LogWarning("UiRenderer: " + error + "; the regular face stands in");
        continue;
      }
      owned_[i] = std::move(face);
      faces_[i] = owned_[i].get();
    }
    faces_[0] = owned_[0].get();
  }
  if (state_ == State::Missing) return nullptr;
  // Bold adds 1 and italic 2, matching the order of `styled`: bold italic is slot 3.
  return faces_[(bold ? 1 : 0) + (italic ? 2 : 0)];
}

}  // namespace engine::detail
