#pragma once
// The faces text is drawn in, loaded on first use: a regular face and, when their files exist, bold,
// italic and bold-italic ones (the regular face stands in for any that is missing). Without the regular
// face there is no text: the first request logs one error and every later one quietly gets null.
// Internal to platform/engine/render.
#include <array>
#include <memory>
#include <string>

#include "platform/engine/render/detail/font_face.h"

namespace engine::detail {

struct FontFiles {
  std::string regular{};
  std::string bold{};
  std::string italic{};
  std::string bold_italic{};
};

class FontLibrary {
 public:
  explicit FontLibrary(FontFiles files);

  // The face for a style, or null when the regular face can't be loaded.
  FontFace* Face(bool bold, bool italic);

 private:
  enum class State { NotLoaded, Loaded, Missing };

  FontFiles files_;
  State state_ = State::NotLoaded;
  // Regular, bold, italic, bold-italic; an absent style points at the regular face.
  std::array<std::unique_ptr<FontFace>, 4> owned_;
  std::array<FontFace*, 4> faces_{};
};

}  // namespace engine::detail
