#pragma once
// UTF-8 to code points and back, for text that counts characters. Internal to platform/engine/ui.
#include <string>
#include <string_view>

namespace engine::detail {

// Malformed sequences become U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine::detail
