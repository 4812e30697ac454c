#pragma once
// CSV tables: a comma-separated text (a packaged text resource or a given text, optionally encrypted)
// read into rows of column name -> field text, and typed records filled from the rows.
//
// Format: lines split at "\n" (one trailing "\n" ignored), each stripped at both ends of "\r", "\n" and
// "\t". Line 0 names the columns, line 1 is skipped whatever it holds, data rows start at line 2. Fields
// split at "," and are trimmed of white space; there is no quoting. A data row with another number of
// fields than the header is skipped. Array fields hold elements separated by "|"; 3-vectors are
// "{x;y;z}".
//
// Records have no reflection here: a record type lists its public fields, in declaration order, with
//
//   struct TownRow {
//     int id = 0;
//     std::string name;
//     std::vector<int> levels;
//     static std::vector<RLFramework::CSVField<TownRow>> CSVFieldList() {
//       using F = RLFramework::CSVField<TownRow>;
//       return {F::Member("id", &TownRow::id), F::Member("name", &TownRow::name),
//               F::Member("levels", &TownRow::levels)};
//     }
//   };
//
// Encrypted tables are decrypted by two slots that the lobby fills at start-up (the framework cannot
// reach the lobby's cipher or the host): the decryptor and the provider of the host's key text, which is
// asked each time and never kept. Errors go to `NVLog.Error`; no key or table text is ever logged.
// Main thread only.
#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/NVLog.h"
#include "framework/Singleton.h"
#include "platform/engine/math/vector3.h"

namespace RLFramework {

// A field type that reads itself from one field text. It must be default-constructible.
class IParseable {
 public:
  virtual ~IParseable() = default;
  // Reads `content`; false when it is not a valid text for this type.
  virtual bool Parse(std::string_view content) = 0;
};

// The value names of an enumeration, for reading enumeration fields by name (numbers always work).
// Specialise inside namespace RLFramework with
//   template <> struct CSVEnumNames<Kind> {
//     static constexpr std::pair<std::string_view, Kind> values[] = {{"Town", Kind::Town}, ...};
//   };
template <typename E>
struct CSVEnumNames {};

template <typename V>
struct IsVector : std::false_type {};
template <typename E>
struct IsVector<std::vector<E>> : std::true_type {
  using Element = E;
};

// The types ParseField reads: integers, floating point, bool, std::string, enumerations, IParseable
// types and vectors of these (arrays).
template <typename V>
concept CSVFieldType = std::is_arithmetic_v<V> || std::is_enum_v<V> || std::same_as<V, std::string> ||
                       (std::derived_from<V, IParseable>&& std::default_initializable<V>) ||
                       IsVector<V>::value;

// The name of a field type in "Parse Error" lines: "Int32", "Single", "Boolean", "String", an element
// name followed by "[]", or the class's own name.
template <typename V>
std::string CSVTypeName();

class CSVTable {
 public:
  using Row = std::map<std::string, std::string>;
  using Table = std::map<std::uint32_t, Row>;
  // Decrypts a table text with a key text; nothing when it does not decrypt.
  using Decryptor =
      std::function<std::optional<std::string>(std::string_view cipherText, std::string_view key)>;
  // The host's key text for the tables ("nuko_key"); nothing when the host gives none.
  using KeyProvider = std::function<std::optional<std::string>()>;

  // The characters stripped from both ends of each line.
  static inline const std::string trimChars = "\r\n\t";

  // Filled by the lobby at start-up; an empty slot makes encrypted tables fail.
  static void SetDecryptor(Decryptor decryptor);
  static void SetKeyProvider(KeyProvider provider);

  // `isInner`: `f_name` is the path of a text resource packaged with the app; otherwise it is the table
  // text itself. `decrypt`: the text is decrypted first. A missing resource, a missing slot or key, or a
  // text that does not decrypt leaves the table empty and not loaded, with an error line.
  explicit CSVTable(const std::string& f_name, bool isInner = false, bool decrypt = false);

  // False when the constructor failed (see above); an empty table that was read is loaded.
  bool IsLoaded() const { return m_loaded; }
  // Row number (counting kept rows from 0) -> column name -> field text.
  const Table& RawTable() const { return m_csvtable; }

  // One new record per row, added to `itemDic` under the row's text in the column of the record's first
  // field, converted to the map's key type. When the record lists no instance field, or the first one's
  // type is not exactly the key type, every row is skipped. Fails (false, with an error line; records
  // added before stay) when the table lacks a column of a listed field, when a key text does not convert,
  // or on a key already in the map.
  template <typename Map>
  bool GetItemDictionary(Map& itemDic) const;

  // One new record per row, appended to `itemList`, every listed field (static ones included) set from
  // its column. Fails like GetItemDictionary when a column is missing.
  template <typename T>
  bool GetItemList(std::vector<T>& itemList) const;

  // One field text as V. On failure logs "Parse Error : " + content + ", type: " + V's name and gives
  // nothing; an IParseable type whose Parse refuses the text gives nothing without a line.
  template <CSVFieldType V>
  static std::optional<V> ParseField(std::string_view content);
  // Empty text: no elements. Otherwise the "|"-separated, trimmed elements through ParseField; an element
  // that does not convert is its type's default value.
  template <CSVFieldType E>
  static std::vector<E> ParseArray(std::string_view content);
  // "{x;y;z}" as a vector; the zero vector when the text is not in braces or has not exactly 3 parts (or
  // a part is not a number, which is logged).
  static engine::Vector3 ParseVector3(std::string_view content);
  // Splits at ";" and trims the parts; a part taken inside a "{...}" group is joined back to the previous
  // element with ";".
  static std::vector<std::string> SplitField(std::string_view content);

  static std::vector<std::string> GetCSVLines(std::string_view contentTxt);
  static std::vector<std::string> GetCSVString(std::string_view csv_line);

  // Both ends of `text` without white space (ASCII and the Unicode space characters).
  static std::string_view TrimWhiteSpace(std::string_view text);

 private:
  template <CSVFieldType V>
  static std::optional<V> Convert(std::string_view content);
  static std::optional<bool> ConvertBool(std::string_view content);
  static void LogParseError(std::string_view content, const std::string& type);
  // Logs `text` and returns false, for the failing filling calls.
  static bool Fail(const std::string& text);
  static bool MissingColumn(const std::string& column);
  void Parse(std::string_view text);

  Table m_csvtable;
  bool m_loaded = false;
};

// One listed field of record type T: its column name, its type and how to set it from a field text.
template <typename T>
class CSVField {
 public:
  // An instance field, set through ParseField (its type's default value when the text does not convert).
  template <CSVFieldType V>
  static CSVField Member(std::string name, V T::*member) {
    return CSVField(std::move(name), typeid(V), false, [member](T& item, std::string_view text) {
      item.*member = CSVTable::ParseField<V>(text).value_or(V{});
    });
  }
  // A static field (only GetItemList sets these).
  template <CSVFieldType V>
  static CSVField Static(std::string name, V* variable) {
    return CSVField(std::move(name), typeid(V), true, [variable](T&, std::string_view text) {
      *variable = CSVTable::ParseField<V>(text).value_or(V{});
    });
  }

  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  bool isStatic() const { return static_; }
  void Set(T& item, std::string_view text) const { set_(item, text); }

 private:
  using Setter = std::function<void(T&, std::string_view)>;
  CSVField(std::string name, std::type_index type, bool is_static, Setter set)
      : name_(std::move(name)), type_(type), static_(is_static), set_(std::move(set)) {}

  std::string name_;
  std::type_index type_;
  bool static_;
  Setter set_;
};

// A record type CSVTable can fill.
template <typename T>
concept CSVRecord = std::default_initializable<T> && requires {
  { T::CSVFieldList() } -> std::convertible_to<std::vector<CSVField<T>>>;
};

// ---- templates ----

template <typename V>
std::string CSVTypeName() {
  if constexpr (IsVector<V>::value)
    return CSVTypeName<typename IsVector<V>::Element>() + "[]";
  else if constexpr (std::same_as<V, bool>)
    return "Boolean";
  else if constexpr (std::same_as<V, std::string>)
    return "String";
  else if constexpr (std::same_as<V, float>)
    return "Single";
  else if constexpr (std::same_as<V, double>)
    return "Double";
  else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>)
    return sizeof(V) == 1 ? "SByte" : sizeof(V) == 2 ? "Int16" : sizeof(V) == 4 ? "Int32" : "Int64";
  else if constexpr (std::is_integral_v<V>)
    return sizeof(V) == 1 ? "Byte" : sizeof(V) == 2 ? "UInt16" : sizeof(V) == 4 ? "UInt32" : "UInt64";
  else
    return detail::SimpleClassName(typeid(V));
}

template <CSVFieldType V>
std::optional<V> CSVTable::Convert(std::string_view content) {
  if constexpr (std::same_as<V, std::string>) {
    return std::string(content);
  } else if constexpr (std::same_as<V, bool>) {
    return ConvertBool(content);
  } else if constexpr (std::is_arithmetic_v<V>) {
    std::string_view s = TrimWhiteSpace(content);
    // A leading '+' is a valid sign in the table's number texts; from_chars reads only '-'.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    V v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
  } else if constexpr (std::is_enum_v<V>) {
    const std::string_view s = TrimWhiteSpace(content);
    if constexpr (requires { CSVEnumNames<V>::values; }) {
      for (const auto& [name, value] : CSVEnumNames<V>::values)
        if (name == s) return value;
    }
    auto n = Convert<std::underlying_type_t<V>>(s);
    if (!n) return std::nullopt;
    return static_cast<V>(*n);
  } else if constexpr (IsVector<V>::value) {
    return ParseArray<typename IsVector<V>::Element>(content);
  } else {
    V v{};
    if (!v.Parse(content)) return std::nullopt;
    return v;
  }
}

template <CSVFieldType V>
std::optional<V> CSVTable::ParseField(std::string_view content) {
  auto v = Convert<V>(content);
  if constexpr (!std::derived_from<V, IParseable>) {
    if (!v) LogParseError(content, CSVTypeName<V>());
  }
  return v;
}

template <CSVFieldType E>
std::vector<E> CSVTable::ParseArray(std::string_view content) {
  std::vector<E> out;
  if (content.empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = content.find('|', start);
    const std::string_view part = TrimWhiteSpace(
        content.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    out.push_back(ParseField<E>(part).value_or(E{}));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return out;
}

template <typename Map>
bool CSVTable::GetItemDictionary(Map& itemDic) const {
  using TKey = typename Map::key_type;
  using T = typename Map::mapped_type;
  static_assert(CSVRecord<T>, "the record type lists its fields with a static CSVFieldList()");
  static_assert(CSVFieldType<TKey>, "the key type is a field type");
  std::vector<CSVField<T>> fields;
  for (auto& f : T::CSVFieldList())
    if (!f.isStatic()) fields.push_back(std::move(f));
  if (fields.empty() || fields.front().type() != std::type_index(typeid(TKey))) return true;
  const std::string& key_column = fields.front().name();
  for (const auto& [number, row] : m_csvtable) {
    T item{};
    const auto key_text = row.find(key_column);
    if (key_text == row.end()) return MissingColumn(key_column);
    auto key = Convert<TKey>(key_text->second);
    if (!key)
      return Fail("CSVTable: the key of row " + std::to_string(number) + " is not a valid " +
                  CSVTypeName<TKey>());
    for (const auto& field : fields) {
      const auto text = row.find(field.name());
      if (text == row.end()) return MissingColumn(field.name());
      field.Set(item, text->second);
    }
    if (!itemDic.emplace(std::move(*key), std::move(item)).second)
      return Fail("CSVTable: row " + std::to_string(number) + " repeats the key \"" + key_text->second +
                  "\"");
  }
  return true;
}

template <typename T>
bool CSVTable::GetItemList(std::vector<T>& itemList) const {
  static_assert(CSVRecord<T>, "the record type lists its fields with a static CSVFieldList()");
  const std::vector<CSVField<T>> fields = T::CSVFieldList();
  for (const auto& [number, row] : m_csvtable) {
    T item{};
    for (const auto& field : fields) {
      const auto text = row.find(field.name());
      if (text == row.end()) return MissingColumn(field.name());
      field.Set(item, text->second);
    }
    itemList.push_back(std::move(item));
  }
  return true;
}

}  // namespace RLFramework
