/*
 * Converts colours between float channels, bytes and text. Hex text goes through Color32 both
 * ways, so the ToHtmlString functions take on the clamping and rounding of ToByte.
 */
#include "platform/engine/math/color.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {

uint8_t ToByte(float channel) {
  // Clamping comes first because casting a float outside the byte range is undefined. A channel of
  // 0.5 gives 127.5, which rounds to 128.
  return static_cast<uint8_t>(std::nearbyint(Mathf::Clamp01(channel) * 255.0f));
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Color32::ToString() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "RGBA(%u, %u, %u, %u)", unsigned{r}, unsigned{g}, unsigned{b},
                unsigned{a});
  return buffer;
}

std::string Color::ToString() const {
  // Large enough for four channels at float's limit, 39 digits before the point each.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
  return buffer;
}

Color::operator Color32() const {
  return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
}

std::optional<Color> Color::FromHtml(std::string_view html) {
  if (html.empty() || html.front() != '#') return std::nullopt;
  const std::string_view digits = html.substr(1);
  const size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  // Short forms repeat each digit: "#F80" is "#FF8800".
  const size_t width = n <= 4 ? 1 : 2;
  const size_t channels = n / width;
  // Alpha starts at 255, so forms without alpha digits come out opaque.
  uint8_t bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < channels; ++i) {
    int value = 0;
    for (size_t k = 0; k < width; ++k) {
      const int digit = HexValue(digits[i * width + k]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    // Multiplying by 17 repeats a hex digit: 8 becomes 136, which is 0x88.
    bytes[i] = static_cast<uint8_t>(width == 1 ? value * 17 : value);
  }
  return Color(Color32{bytes[0], bytes[1], bytes[2], bytes[3]});
}

std::string Color::ToHtmlStringRGB(Color color) {
  const Color32 c = color;
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", unsigned{c.r}, unsigned{c.g}, unsigned{c.b});
  return buffer;
}

std::string Color::ToHtmlStringRGBA(Color color) {
  const Color32 c = color;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", unsigned{c.r}, unsigned{c.g}, unsigned{c.b},
                unsigned{c.a});
  return buffer;
}

}  // namespace engine
