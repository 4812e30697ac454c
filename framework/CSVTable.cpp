/*
 * Turns a table text into numbered rows and holds the text helpers that the record templates use.
 * The constructor obtains the text, decrypts it if asked through the two shared slots, and passes
 * it to Parse, which cuts it into lines, then fields, then rows. The splitting helpers work on
 * views into the caller's text, and copies are made only when a result is stored, so that text
 * must outlive the views.
 */
#include "framework/CSVTable.h"

#include <cctype>
#include <memory>

#include "core/NVLog.h"
#include "platform/engine/resources.h"
#include "platform/engine/text_asset.h"

namespace RLFramework {
namespace {

using NV::Game::Core::NVLog;

// A local static is built on first use, so a slot can be filled during static initialisation of
// another source file.
CSVTable::Decryptor& DecryptorSlot() {
  static CSVTable::Decryptor slot;
  return slot;
}

CSVTable::KeyProvider& KeyProviderSlot() {
  static CSVTable::KeyProvider slot;
  return slot;
}

// Length of the white-space character that starts `s`, 0 when none. Besides ASCII white space these are
// the Unicode space characters, in their UTF-8 forms: U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000.
std::size_t WhiteAtStart(std::string_view s) {
  if (s.empty()) return 0;
  // Reading past the end gives 0, so a sequence cut off at the end of the text matches none of the
  // patterns below.
  const auto b = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  const unsigned c = b(0);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;
  // The lower bound on the third byte is needed because a missing byte reads as 0, which would
  // otherwise pass the <= 0x8A test.
  if (c == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF) &&
      b(2) >= 0x80)
    return 3;
  if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;
  if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;
  return 0;
}

// Length of the white-space character that ends `s`, 0 when none.
std::size_t WhiteAtEnd(std::string_view s) {
  // The match must cover the whole suffix. For "a" followed by C2 A0, the suffix A0 alone matches
  // nothing and the two-byte suffix gives 2.
  for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n)
    if (WhiteAtStart(s.substr(s.size() - n)) == n) return n;
  return 0;
}

std::string_view StripLine(std::string_view line) {
  const std::string& chars = CSVTable::trimChars;
  const auto first = line.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  const auto last = line.find_last_not_of(chars);
  return line.substr(first, last - first + 1);
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part, so
// the result is never empty.
std::vector<std::string_view> SplitAt(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

void CSVTable::SetDecryptor(Decryptor decryptor) {
  DecryptorSlot() = std::move(decryptor);
}
void CSVTable::SetKeyProvider(KeyProvider provider) {
  KeyProviderSlot() = std::move(provider);
}

CSVTable::CSVTable(const std::string& f_name, bool isInner, bool decrypt) {
  std::string text;
  if (isInner) {
    const auto asset = engine::Resources::Load<engine::TextAsset>(f_name);
    if (!asset) {
      NVLog::Error("CSVTable: no text resource \"" + f_name + "\"");
      return;
    }
    text = asset->text();
  } else {
    text = f_name;
  }
  if (decrypt) {
    const Decryptor& decryptor = DecryptorSlot();
    const KeyProvider& keys = KeyProviderSlot();
    if (!decryptor || !keys) {
      NVLog::Error("CSVTable: an encrypted table, but no decryptor or key provider is set");
      return;
    }
    const std::optional<std::string> key = keys();
    if (!key) {
      NVLog::Error("CSVTable: no key for an encrypted table");
      return;
    }
    std::optional<std::string> plain = decryptor(text, *key);
    if (!plain) {
      NVLog::Error("CSVTable: the table text does not decrypt with the key");
      return;
    }
    text = std::move(*plain);
  }
  // Reached only when the text was obtained and, if asked for, decrypted; each failure above
  // returns with m_loaded still false.
  Parse(text);
  m_loaded = true;
}

void CSVTable::Parse(std::string_view text) {
  const std::vector<std::string> lines = GetCSVLines(text);
  if (lines.size() < 2) return;
  const std::vector<std::string> columns = GetCSVString(lines[0]);
  std::uint32_t next = 0;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::vector<std::string> fields = GetCSVString(lines[i]);
    // A blank line counts as one empty field, so it is dropped from a table of several columns but
    // kept as a row where the header has a single column.
    if (fields.size() != columns.size()) continue;
    // The number advances only for kept rows, so row numbers have no gaps.
    Row& row = m_csvtable[next++];
    for (std::size_t c = 0; c < columns.size(); ++c) row[columns[c]] = std::move(fields[c]);
  }
}

std::vector<std::string> CSVTable::GetCSVLines(std::string_view contentTxt) {
  if (!contentTxt.empty() && contentTxt.back() == '\n') contentTxt.remove_suffix(1);
  std::vector<std::string> lines;
  for (std::string_view line : SplitAt(contentTxt, '\n')) lines.emplace_back(StripLine(line));
  return lines;
}

std::vector<std::string> CSVTable::GetCSVString(std::string_view csv_line) {
  std::vector<std::string> fields;
  for (std::string_view field : SplitAt(csv_line, ',')) fields.emplace_back(TrimWhiteSpace(field));
  return fields;
}

std::vector<std::string> CSVTable::SplitField(std::string_view content) {
  std::vector<std::string> out;
  long depth = 0;
  for (std::string_view raw : SplitAt(content, ';')) {
    const std::string_view part = TrimWhiteSpace(raw);
    // Depth still reflects the earlier parts here, so the part that opens a group starts a new
    // element. "1;{2;3};4" splits into "1", "{2", "3}" and "4"; "3}" arrives at depth 1 and is
    // joined, giving "1", "{2;3}" and "4".
    if (depth > 0 && !out.empty()) {
      out.back() += ';';
      out.back() += part;
    } else {
      out.emplace_back(part);
    }
    for (char c : part) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
  }
  return out;
}

engine::Vector3 CSVTable::ParseVector3(std::string_view content) {
  // The size test comes first because front and back need a non-empty text, and it also refuses a
  // lone brace. Outer white space is not trimmed, so " {1;2;3}" gives the zero vector.
  if (content.size() < 2 || content.front() != '{' || content.back() != '}') return engine::Vector3::zero();
  const std::vector<std::string> parts = SplitField(content.substr(1, content.size() - 2));
  if (parts.size() != 3) return engine::Vector3::zero();
  engine::Vector3 v;
  for (int i = 0; i < 3; ++i) {
    const auto f = ParseField<float>(parts[static_cast<std::size_t>(i)]);
    if (!f) return engine::Vector3::zero();
    v[i] = *f;
  }
  return v;
}

// Each pass removes one whole character, so a multi-byte space is never cut in half. Text of
// nothing but white space ends up empty.
std::string_view CSVTable::TrimWhiteSpace(std::string_view text) {
  while (const std::size_t n = WhiteAtStart(text)) text.remove_prefix(n);
  while (const std::size_t n = WhiteAtEnd(text)) text.remove_suffix(n);
  return text;
}

// Letter case is ignored, so " TRUE " reads as true, but numbers such as "1" give nothing. Only
// the content is lowered, so the words compared with must be in lower case.
std::optional<bool> CSVTable::ConvertBool(std::string_view content) {
  const std::string_view s = TrimWhiteSpace(content);
  const auto same = [&](std::string_view word) {
    if (s.size() != word.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) return false;
    return true;
  };
  if (same("true")) return true;
  if (same("false")) return false;
  return std::nullopt;
}

void CSVTable::LogParseError(std::string_view content, const std::string& type) {
  NVLog::Error("Parse Error : " + std::string(content) + ", type: " + type);
}

bool CSVTable::Fail(const std::string& text) {
  NVLog::Error(text);
  return false;
}

bool CSVTable::MissingColumn(const std::string& column) {
  return Fail("CSVTable: the table has no column \"" + column + "\" for a record field");
}

}  // namespace RLFramework
