/*
 * Wraps a body in a header with either a SHA-256 checksum or AES-GCM encryption, and takes it
 * apart again. SealFile writes the fields front to back at the places the offset constants name.
 * OpenFile checks the common header and whether the file's protection agrees with the settings,
 * then passes on to OpenPlain or OpenEncrypted, which test the size before reading further. The
 * salt travels out through OpenedFile and back in through SealFile's parameter, so a rewrite can
 * use the same derived keys.
 */
#include "platform/savestore/detail/file_format.h"

#include <cstring>

#include <openssl/crypto.h>

#include "platform/savestore/detail/value_codec.h"

namespace savestore::detail {
namespace {

constexpr char kMagic[4] = {'S', 'V', 'S', 'T'};
constexpr std::uint16_t kVersion = 1;
constexpr std::uint8_t kPlain = 0;
constexpr std::uint8_t kAesGcm = 1;

constexpr std::size_t kCommonHeader = 8;
constexpr std::size_t kPlainHeader = 16;
constexpr std::size_t kDigestSize = 32;
constexpr std::size_t kAesHeader = 64;

constexpr std::size_t kIterationsAt = 8;
constexpr std::size_t kSaltAt = 12;
constexpr std::size_t kCheckAt = kSaltAt + kSaltSize;
constexpr std::size_t kNonceAt = kCheckAt + kKeyCheckSize;
constexpr std::size_t kAesLengthAt = kNonceAt + kNonceSize;
// The length field starts at 12 + 16 + 16 + 12 = 56 and takes 8 bytes, so the header ends at 64. A
// changed field size stops the build here.
static_assert(kAesLengthAt + 8 == kAesHeader);

Error Damaged(std::string why) {
  return {ErrorCode::Damaged, "damaged save file (" + std::move(why) + ")"};
}

// The decoded value is used without a test, so the caller must have checked that sizeof(U) bytes
// exist at that offset.
template <typename U>
U ReadAt(std::string_view bytes, std::size_t at) {
  return *DecodeLittleEndian<U>(std::string(bytes.substr(at, sizeof(U))));
}

// The copy has no bounds check; the caller must have checked the size.
template <std::size_t N>
std::array<std::uint8_t, N> BytesAt(std::string_view bytes, std::size_t at) {
  std::array<std::uint8_t, N> out{};
  std::memcpy(out.data(), bytes.data() + at, N);
  return out;
}

template <std::size_t N>
void Append(std::string& out, const std::array<std::uint8_t, N>& a) {
  out.append(reinterpret_cast<const char*>(a.data()), N);
}

std::string CommonHeader(ContentKind kind, std::uint8_t protection) {
  std::string h(kMagic, sizeof kMagic);
  h += EncodeLittleEndian(kVersion);
  h += static_cast<char>(kind);
  h += static_cast<char>(protection);
  return h;
}

// The length field must account for every byte of the file; comparing against the size first means a
// huge length is refused without being used.
bool LengthMatches(std::uint64_t length, std::size_t file_size, std::size_t overhead) {
  // The size test comes first because the unsigned subtraction would wrap. For a plain file of 58
  // bytes the overhead is 16 + 32 = 48, so only a length of 10 passes.
  return file_size >= overhead && length == file_size - overhead;
}

Result<OpenedFile> OpenPlain(std::string_view file, ContentKind kind) {
  if (file.size() < kPlainHeader + kDigestSize) return Damaged("truncated");
  const auto length = ReadAt<std::uint64_t>(file, kCommonHeader);
  if (!LengthMatches(length, file.size(), kPlainHeader + kDigestSize))
    return Damaged("length field does not match the file size");
  const std::size_t end = kPlainHeader + static_cast<std::size_t>(length);
  // The digest covers the header too, so a changed kind byte is caught as well as a changed body.
  const Digest expected = Sha256(file.substr(0, end));
  const auto stored = BytesAt<kDigestSize>(file, end);
  if (!SameBytes(expected.data(), stored.data(), kDigestSize)) return Damaged("checksum mismatch");
  return OpenedFile{kind, std::string(file.substr(kPlainHeader, length)), std::nullopt};
}

Result<OpenedFile> OpenEncrypted(std::string_view file, ContentKind kind, const std::string& password) {
  if (file.size() < kAesHeader + kTagSize) return Damaged("truncated");
  const auto iterations = ReadAt<std::uint32_t>(file, kIterationsAt);
  // Tested before DeriveKeys, which would run whatever count the header gives.
  if (iterations == 0 || iterations > kMaxIterations) return Damaged("implausible key derivation count");
  const auto length = ReadAt<std::uint64_t>(file, kAesLengthAt);
  if (!LengthMatches(length, file.size(), kAesHeader + kTagSize))
    return Damaged("length field does not match the file size");
  const Salt salt = BytesAt<kSaltSize>(file, kSaltAt);
  const auto keys = DeriveKeys(password, salt, iterations);
  // A failure inside OpenSSL says nothing about the file, so it is not reported as Damaged.
  if (!keys) return Error{ErrorCode::Io, "key derivation failed"};
  const KeyCheck check = BytesAt<kKeyCheckSize>(file, kCheckAt);
  // Compared before decrypting, because a wrong password would also fail the tag and look like
  // damage. A file whose salt, count or check bytes were altered can therefore report
  // WrongPassword too.
  if (!SameBytes(check.data(), keys->check.data(), kKeyCheckSize))
    return Error{ErrorCode::WrongPassword, "the password does not open this save file"};
  const Nonce nonce = BytesAt<kNonceSize>(file, kNonceAt);
  const Tag tag = BytesAt<kTagSize>(file, kAesHeader + static_cast<std::size_t>(length));
  // The header goes in as associated data exactly as it stands in the file, so a change to any of
  // its 64 bytes fails the tag.
  auto plain = GcmOpen(*keys, nonce, file.substr(0, kAesHeader), file.substr(kAesHeader, length), tag);
  if (!plain) return Damaged("authentication failed");
  return OpenedFile{kind, std::move(*plain), salt};
}

}  // namespace

Result<std::string> SealFile(ContentKind kind, std::string_view body, const Settings& settings,
                             std::optional<Salt>& salt) {
  if (settings.encryption == Encryption::None) {
    std::string out = CommonHeader(kind, kPlain);
    out += EncodeLittleEndian(static_cast<std::uint64_t>(body.size()));
    out += body;
    // The digest is computed before Append extends the string, so it covers header and body but
    // not itself.
    Append(out, Sha256(out));
    return out;
  }
  // A new salt is handed to the caller even if a later step fails, and the next attempt then uses
  // it.
  if (!salt) {
    Salt fresh{};
    if (!RandomBytes(fresh)) return Error{ErrorCode::Io, "no random bytes for a salt"};
    salt = fresh;
  }
  const Salt file_salt = *salt;
  Nonce nonce{};
  // The key stays the same across rewrites with one salt, so each write needs its own nonce.
  if (!RandomBytes(nonce)) return Error{ErrorCode::Io, "no random bytes for a nonce"};
  // A file opened with another count moves to this one when it is written again.
  const auto keys = DeriveKeys(settings.password, file_salt, kDefaultIterations);
  if (!keys) return Error{ErrorCode::Io, "key derivation failed"};

  std::string out = CommonHeader(kind, kAesGcm);
  out += EncodeLittleEndian(kDefaultIterations);
  Append(out, file_salt);
  Append(out, keys->check);
  Append(out, nonce);
  out += EncodeLittleEndian(static_cast<std::uint64_t>(body.size()));
  Tag tag{};
  // At this point the string holds just the 64 header bytes, the same range OpenEncrypted
  // authenticates. Appending anything earlier would make the file impossible to open.
  auto cipher = GcmSeal(*keys, nonce, out, body, tag);
  if (!cipher) return Error{ErrorCode::Io, "encryption failed"};
  out += *cipher;
  Append(out, tag);
  return out;
}

Result<OpenedFile> OpenFile(std::string_view file, const Settings& settings) {
  if (file.empty()) return Damaged("empty file");
  if (file.size() < kCommonHeader) return Damaged("truncated header");
  if (std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return Damaged("not a save file");
  const auto version = ReadAt<std::uint16_t>(file, 4);
  if (version != kVersion) return Damaged("unsupported format version " + std::to_string(version));
  const auto kind_byte = static_cast<std::uint8_t>(file[6]);
  if (kind_byte != static_cast<std::uint8_t>(ContentKind::Records) &&
      kind_byte != static_cast<std::uint8_t>(ContentKind::Raw))
    return Damaged("unknown content kind");
  const auto kind = static_cast<ContentKind>(kind_byte);
  const auto protection = static_cast<std::uint8_t>(file[7]);
  if (protection != kPlain && protection != kAesGcm) return Damaged("unknown protection");

  // Both kinds of mismatch are refused. A plain file put in place of an encrypted one is thus an
  // error and is not read as if it were valid.
  const bool want_aes = settings.encryption == Encryption::Aes;
  if (protection == kAesGcm && !want_aes)
    return Error{ErrorCode::EncryptionMismatch, "the save file is encrypted but no password was given"};
  if (protection == kPlain && want_aes)
    return Error{ErrorCode::EncryptionMismatch, "the save file is not encrypted but encryption was expected"};
  return protection == kPlain ? OpenPlain(file, kind) : OpenEncrypted(file, kind, settings.password);
}

}  // namespace savestore::detail
