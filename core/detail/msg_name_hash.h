#pragma once
// The hash of message names. Names are short words ("gohome", "SAVE_IMAGE") looked up on every trigger,
// so the hash reads them eight bytes at a time and stays inline.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace NV::Game::Core::detail {

struct MsgNameHash {
  using is_transparent = void;

  std::size_t operator()(std::string_view name) const {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    const char* p = name.data();
    std::size_t left = name.size();
    std::uint64_t h = static_cast<std::uint64_t>(left) * kMul;
    for (; left >= 8; p += 8, left -= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      h = (h ^ word) * kMul;
      h ^= h >> 29;
    }
    std::uint64_t tail = 0;
    for (std::size_t i = 0; i < left; ++i)
      tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ tail) * kMul;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

}  // namespace NV::Game::Core::detail
