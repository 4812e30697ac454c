// Reading the town catalogue: a list of 1 000 towns in its stored form (the Base64 text of its AES-ECB
// cipher) decrypted with `AES` and read into town items by `ClientAssetsManager::ParseTownList`, against
// the nearest bare baseline on the same bytes: OpenSSL's Base64 and EVP decryption calls, then a plain
// nlohmann::json parse of the text. The two halves are also timed alone. Prints the list's size, then
// "ratio <case>: X.XX" (lobby time / baseline time) for "decrypt", "parse" and "catalogue" at the end.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/common/best_time_reporter.h"
#include "lobby/AES.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "towns/ClientAssetsManager.h"

namespace {

using NV::GameLobby::AES;
using NV::GameLobby::ClientAssetsManager;

constexpr int kTowns = 1000;

struct Catalogue {
  std::string text;    // the compact JSON text of the list document
  std::string cipher;  // its stored form
  std::string key;     // 16 letters: AES-128
};

Catalogue& TheCatalogue() {
  static Catalogue catalogue;
  return catalogue;
}

std::string Hex32(std::mt19937_64& rng) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex(32, '0');
  for (char& c : hex) c = kDigits[rng() % 16];
  return hex;
}

// A list document as the content server sends it: every member an element can carry, towns with and
// without an introduction video, a few promotion items, and the document's other members.
std::string MakeListText() {
  std::mt19937_64 rng(20240611);
  nlohmann::json items = nlohmann::json::array();
  for (int i = 0; i < kTowns; ++i) {
    char code[32];
    std::snprintf(code, sizeof code, "town_%04d", i);
    const std::string bundle = Hex32(rng);
    nlohmann::json item{
        {"game_code", code},
        {"item_type", i % 25 == 0 ? 1 : 0},
        {"diverted_store_id", i % 25 == 0 ? "store." + std::string(code) : ""},
        {"diverted_app_bundle_id", i % 25 == 0 ? "com.example." + std::string(code) : ""},
        {"cartoon_resource_size", static_cast<std::int64_t>(200000 + rng() % 3000000)},
        {"cartoon_resource_url", "https://content.example.invalid/cartoon/" + bundle},
        {"cartoon_resource_md5", bundle},
        {"game_resource_url", "https://content.example.invalid/towns/" + std::string(code)},
        {"game_json_md5", Hex32(rng)},
        {"order_number", i},
        {"app_version", i % 3 == 0 ? "2.10.0" : "2.12.8"},
    };
    if (i % 4 == 0) {
      item["introduction_video"] = {
          {"show", 1}, {"url", "https://content.example.invalid/video/" + std::string(code) + ".mp4"}};
    }
    items.push_back(std::move(item));
  }
  nlohmann::json times = nlohmann::json::array();
  for (int i = 0; i < 20; ++i) times.push_back({{"min", i * 5}, {"max", i * 5 + 5}});
  const nlohmann::json document{{"game_items", items}, {"play_time_items", times}, {"plus_switch", 1}};
  return document.dump();
}

bool MakeCatalogue() {
  Catalogue& c = TheCatalogue();
  // A key of this run only: the bench stores nothing and needs no key of the app's.
  std::random_device rd;
  c.key.resize(16);
  for (char& ch : c.key) ch = static_cast<char>('a' + rd() % 26);
  c.text = MakeListText();
  const std::optional<std::string> cipher = AES::Encrypt(c.text, c.key);
  if (!cipher) return false;
  c.cipher = *cipher;
  std::printf("catalogue: %d towns, text %.1f KB, stored %.1f KB\n", kTowns, c.text.size() / 1024.0,
              c.cipher.size() / 1024.0);
  return true;
}

// The baseline decryption: OpenSSL's Base64 decoder and one EVP AES-128-ECB pass with PKCS7 padding.
std::optional<std::string> BareDecrypt(const std::string& base64, const std::string& key) {
  std::string bytes(base64.size() / 4 * 3 + 3, '\0');
  EVP_ENCODE_CTX* decode = EVP_ENCODE_CTX_new();
  EVP_DecodeInit(decode);
  int n = 0;
  int tail = 0;
  const bool decoded =
      EVP_DecodeUpdate(decode, reinterpret_cast<unsigned char*>(bytes.data()), &n,
                       reinterpret_cast<const unsigned char*>(base64.data()),
                       static_cast<int>(base64.size())) >= 0 &&
      EVP_DecodeFinal(decode, reinterpret_cast<unsigned char*>(bytes.data()) + n, &tail) == 1;
  EVP_ENCODE_CTX_free(decode);
  if (!decoded) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(n + tail));

  std::string plain(bytes.size() + 16, '\0');
  EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
  int out = 0;
  int last = 0;
  const bool ok =
      EVP_DecryptInit_ex(cipher, EVP_aes_128_ecb(), nullptr,
                         reinterpret_cast<const unsigned char*>(key.data()), nullptr) == 1 &&
      EVP_DecryptUpdate(cipher, reinterpret_cast<unsigned char*>(plain.data()), &out,
                        reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size())) == 1 &&
      EVP_DecryptFinal_ex(cipher, reinterpret_cast<unsigned char*>(plain.data()) + out, &last) == 1;
  EVP_CIPHER_CTX_free(cipher);
  if (!ok) return std::nullopt;
  plain.resize(static_cast<std::size_t>(out + last));
  return plain;
}

// The lobby's reading, as the catalogue does it for a list file's contents.
std::optional<std::size_t> LobbyRead(const std::string& text) {
  nlohmann::json play_time_items;
  std::int32_t plus_switch = 0;
  const auto items = ClientAssetsManager::ParseTownList(text, play_time_items, plus_switch);
  if (!items) return std::nullopt;
  return items->size();
}

std::optional<std::size_t> BareRead(const std::string& text) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.contains("game_items")) return std::nullopt;
  return document["game_items"].size();
}

bool SameText(const std::optional<std::string>& text) {
  return text && *text == TheCatalogue().text;
}
bool AllTowns(const std::optional<std::size_t>& count) {
  return count && *count == static_cast<std::size_t>(kTowns);
}

void DecryptLobby(benchmark::State& state) {
  const Catalogue& c = TheCatalogue();
  for (auto _ : state) {
    std::optional<std::string> text = AES::Decrypt(c.cipher, c.key);
    if (!SameText(text)) return state.SkipWithError("AES::Decrypt gave another text");
    benchmark::DoNotOptimize(text);
  }
}

void DecryptBare(benchmark::State& state) {
  const Catalogue& c = TheCatalogue();
  for (auto _ : state) {
    std::optional<std::string> text = BareDecrypt(c.cipher, c.key);
    if (!SameText(text)) return state.SkipWithError("the EVP decryption gave another text");
    benchmark::DoNotOptimize(text);
  }
}

void ParseLobby(benchmark::State& state) {
  for (auto _ : state) {
    if (!AllTowns(LobbyRead(TheCatalogue().text)))
      return state.SkipWithError("ParseTownList did not give every town");
  }
}

void ParseBare(benchmark::State& state) {
  for (auto _ : state) {
    if (!AllTowns(BareRead(TheCatalogue().text))) return state.SkipWithError("the JSON parse failed");
  }
}

void CatalogueLobby(benchmark::State& state) {
  const Catalogue& c = TheCatalogue();
  for (auto _ : state) {
    const std::optional<std::string> text = AES::Decrypt(c.cipher, c.key);
    if (!text || !AllTowns(LobbyRead(*text))) return state.SkipWithError("the lobby's reading failed");
  }
}

void CatalogueBare(benchmark::State& state) {
  const Catalogue& c = TheCatalogue();
  for (auto _ : state) {
    const std::optional<std::string> text = BareDecrypt(c.cipher, c.key);
    if (!text || !AllTowns(BareRead(*text))) return state.SkipWithError("the baseline's reading failed");
  }
}

struct Pair {
  const char* name;
  void (*lobby)(benchmark::State&);
  void (*bare)(benchmark::State&);
};
const Pair kPairs[] = {
    {"decrypt", DecryptLobby, DecryptBare},
    {"parse", ParseLobby, ParseBare},
    {"catalogue", CatalogueLobby, CatalogueBare},
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  engine::Debug::SetConsoleEcho(false);
  engine::Engine::Reset();
  if (!MakeCatalogue()) {
    std::fprintf(stderr, "could not make the catalogue\n");
    return 1;
  }
  // Alternating repetitions, so both sides see the same drift of the machine's load.
  for (int i = 0; i < 3; ++i) {
    for (const Pair& pair : kPairs) {
      benchmark::RegisterBenchmark((std::string(pair.name) + "/lobby").c_str(), pair.lobby)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(0.2);
      benchmark::RegisterBenchmark((std::string(pair.name) + "/bare").c_str(), pair.bare)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(0.2);
    }
  }
  bench_support::BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const Pair& pair : kPairs)
    reporter.PrintRatio(pair.name, std::string(pair.name) + "/lobby", std::string(pair.name) + "/bare");
  return 0;
}
