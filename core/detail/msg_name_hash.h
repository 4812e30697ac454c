#pragma once
// The hash and equality of message names. Names are short words ("gohome", "SAVE_IMAGE") looked up on
// every trigger, so both read them a word at a time, with no byte loop and no library call: the last word
// of a name is read overlapping the one before it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace NV::Game::Core::detail {

inline std::uint64_t MsgLoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// Bytes [0, n) of a name shorter than eight bytes, packed so that two names of the same length give equal
// values exactly when their bytes are equal.
inline std::uint64_t MsgLoadShort(const char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    return (static_cast<std::uint64_t>(head) << 32) | tail;
  }
  if (n == 0) return 0;
  const auto byte = [p](std::size_t i) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i]));
  };
  return (byte(0) << 16) | (byte(n >> 1) << 8) | byte(n - 1);
}

struct MsgNameHash {
  using is_transparent = void;

  std::size_t operator()(std::string_view name) const {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    const char* p = name.data();
    const std::size_t n = name.size();
    std::uint64_t h = static_cast<std::uint64_t>(n) * kMul;
    if (n < 8) {
      h = (h ^ MsgLoadShort(p, n)) * kMul;
    } else {
      for (std::size_t i = 0; i + 8 < n; i += 8) {
        h = (h ^ MsgLoadWord(p + i)) * kMul;
        h ^= h >> 29;
      }
      h = (h ^ MsgLoadWord(p + n - 8)) * kMul;
    }
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

struct MsgNameEqual {
  using is_transparent = void;

  bool operator()(std::string_view a, std::string_view b) const {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n < 8) return MsgLoadShort(a.data(), n) == MsgLoadShort(b.data(), n);
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (MsgLoadWord(a.data() + i) != MsgLoadWord(b.data() + i)) return false;
    }
    return MsgLoadWord(a.data() + n - 8) == MsgLoadWord(b.data() + n - 8);
  }
};

}  // namespace NV::Game::Core::detail
