#pragma once
// MD5 digests as the parents' area names its files with them.
#include <string>
#include <string_view>

namespace NV::GameLobby::detail {

// The MD5 digest of the text's bytes as 32 upper-case hexadecimal digits.
std::string Md5UpperHex(std::string_view text);

}  // namespace NV::GameLobby::detail
