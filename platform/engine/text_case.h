#pragma once
// Comparisons of text that ignore letter case, byte by byte in the C library's sense of case: header
// names, URL schemes, hexadecimal digests. Any thread.
#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine {

inline bool SameCharNoCase(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameCharNoCase);
}

inline bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), SameCharNoCase);
}

}  // namespace engine
