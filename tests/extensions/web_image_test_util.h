#pragma once
// Images for the web image suites: PNG and JPG bytes made with the engine's encoder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/media/texture2d.h"

namespace web_image_test {

// A `width` x `height` image of one colour, PNG-encoded (JPG with `jpg`), as text for the local server.
inline std::string ImageBytes(int width, int height, bool jpg = false) {
  auto texture = std::make_shared<engine::Texture2D>(width, height);
  texture->Fill(engine::Color(1, 0, 0, 1));
  const std::vector<std::uint8_t> bytes = jpg ? texture->EncodeToJPG() : texture->EncodeToPNG();
  return std::string(bytes.begin(), bytes.end());
}

inline bool IsPng(const std::string& bytes) {
  return bytes.size() > 4 && bytes.compare(1, 3, "PNG") == 0;
}
inline bool IsJpg(const std::string& bytes) {
  return bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8;
}

}  // namespace web_image_test
