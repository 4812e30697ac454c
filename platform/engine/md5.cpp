/*
 * Computes MD5 through OpenSSL's EVP interface: in one call for bytes in memory, in a chunked loop
 * for files, and piece by piece through a stream object. The lower-case text comes from one shared
 * hex routine. A failing OpenSSL call shows up as an empty string or, for files, as nullopt.
 */
#include "platform/engine/md5.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <memory>
#include <system_error>

namespace engine {
namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::string ToHex(const unsigned char* digest, unsigned int length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(static_cast<std::size_t>(length) * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first: 0xA7 becomes "a7".
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0x0f]);
  }
  return hex;
}

}  // namespace

std::string Md5Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) return {};
  return ToHex(digest.data(), length);
}

std::string Md5Hex(std::span<const std::uint8_t> bytes) {
  return Md5Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string Md5HexUpper(std::string_view bytes) {
  std::string hex = Md5Hex(bytes);
  // The lambda takes unsigned char because std::toupper is undefined for negative values other
  // than EOF.
  std::transform(hex.begin(), hex.end(), hex.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return hex;
}

std::optional<std::string> FileMd5Hex(const std::filesystem::path& file) {
  std::error_code ec;
  // With the error_code overload a missing or inaccessible path yields false instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const DigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return std::nullopt;
  std::array<char, 64 * 1024> buffer{};
  while (in) {
    in.read(buffer.data(), buffer.size());
    // The last read usually comes up short, which ends the loop, yet its bytes still count:
    // 150,000 bytes arrive as 65,536, 65,536 and 18,928.
    const std::streamsize n = in.gcount();
    if (n > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(n)) != 1)
      return std::nullopt;
  }
  // Reaching the end sets eofbit and failbit but not badbit, so this catches only real read
  // errors.
  if (in.bad()) return std::nullopt;
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1) return std::nullopt;
  return ToHex(digest.data(), length);
}

Md5Stream::Md5Stream() : ctx_(EVP_MD_CTX_new()), ok_(false) {
  // Without a context `ok_` stays false, making Update do nothing and Finish return an empty
  // string.
  if (ctx_) ok_ = EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_md5(), nullptr) == 1;
}

Md5Stream::~Md5Stream() {
  EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_));
}

void Md5Stream::Update(std::string_view bytes) {
  if (ok_ && !bytes.empty())
    ok_ = EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), bytes.data(), bytes.size()) == 1;
}

std::string Md5Stream::Finish() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (!ok_ || EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), digest.data(), &length) != 1) {
    ok_ = false;
    return {};
  }
  // A finalized context takes no more data; clearing the flag makes later calls harmless no-ops.
  ok_ = false;
  return ToHex(digest.data(), length);
}

}  // namespace engine
