#pragma once
// The host messages that carry keys. Their parameters (derived from earlier keys) and replies (the keys)
// are passed through untouched but never written anywhere: the call log holds `kMaskedText` instead.
#include <string_view>

namespace host {

inline constexpr std::string_view kMaskedText = "<masked>";

// True for "nuko_key", "nuko_key_p1" and "nuko_key_p1_p2".
bool IsKeyMessage(std::string_view message);

}  // namespace host
