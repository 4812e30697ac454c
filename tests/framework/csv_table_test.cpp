// CSV tables: line and field splitting, the header and skipped second row, typed fields and records,
// malformed and hostile input, packaged and encrypted tables.
#include "framework/CSVTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

// The numbers are explicit because a table may give the value as a number as well as a name: "1"
// reads as Promotion.
enum class Kind { Town = 0, Promotion = 1 };

// Reads "x:y".
struct Point : RLFramework::IParseable {
  int x = 0;
  int y = 0;
  // Each half is an int field of its own, so signs are accepted: "-1:+2" gives x = -1 and y = 2.
  // Only the first colon splits, so a second one lands in the right half and makes it fail.
  bool Parse(std::string_view content) override {
    const auto colon = content.find(':');
    if (colon == std::string_view::npos) return false;
    auto a = RLFramework::CSVTable::ParseField<int>(content.substr(0, colon));
    auto b = RLFramework::CSVTable::ParseField<int>(content.substr(colon + 1));
    // Checked after both halves are parsed and before anything is assigned, so a failed parse
    // leaves x and y as they were.
    if (!a || !b) return false;
    x = *a, y = *b;
    return true;
  }
};

}  // namespace

namespace RLFramework {
// Links the enum to its names in a table. A specialisation has to stand in the template's own
// namespace and before its first use, hence the break between the two unnamed namespaces.
template <>
struct CSVEnumNames<Kind> {
  static constexpr std::pair<std::string_view, Kind> values[] = {{"Town", Kind::Town},
                                                                 {"Promotion", Kind::Promotion}};
};
}  // namespace RLFramework

namespace {

using RLFramework::CSVField;
using RLFramework::CSVTable;

// One member for each kind of field a record can have: text, integers of two widths, float, bool,
// enum, array, parseable type and static.
struct TownRow {
  std::string code;
  int order = 0;
  float scale = 0;
  bool locked = false;
  Kind kind = Kind::Town;
  std::vector<int> levels;
  Point at;
  std::int64_t size = 0;
  static inline std::string s_sheet;  // a static field: only lists set it

  // Pairs column names with members. The order matters for dictionaries, which take the first
  // entry, here "code", as their key.
  static std::vector<CSVField<TownRow>> CSVFieldList() {
    using F = CSVField<TownRow>;
    return {F::Member("code", &TownRow::code),    F::Member("order", &TownRow::order),
            F::Member("scale", &TownRow::scale),  F::Member("locked", &TownRow::locked),
            F::Member("kind", &TownRow::kind),    F::Member("levels", &TownRow::levels),
            F::Member("at", &TownRow::at),        F::Member("size", &TownRow::size),
            F::Static("sheet", &TownRow::s_sheet)};
  }
};

// Keyed by a number.
struct LevelRow {
  int id = 0;
  std::string name;
  static std::vector<CSVField<LevelRow>> CSVFieldList() {
    return {CSVField<LevelRow>::Member("id", &LevelRow::id),
            CSVField<LevelRow>::Member("name", &LevelRow::name)};
  }
};

// A record without fields has no first field and so can never supply a dictionary key.
struct NoFields {
  static std::vector<CSVField<NoFields>> CSVFieldList() { return {}; }
};

// The two rows differ in form on purpose: plain and exponent floats, lower and upper case
// booleans, the enum by name and by number, a filled and an empty array. The size 5000000000 does
// not fit in 32 bits.
const char* kTowns =
    "code, order, scale, locked, kind, levels, at, size, sheet\n"
    "town code, display order, ..., this line is skipped whatever it holds\n"
    "town_a, 1, 0.5, true, Town, 1|2|3, 3:4, 5000000000, v1\n"
    "town_b, 2, 1e-3, FALSE, 1, , -1:+2, 0, v2\n";

class CSVTableTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineSettings& settings) override {
    // Packaged resources are looked up in a folder of the test's own, which stays absent unless a
    // test creates it.
    settings.packaged_path = (tempDir() / "res").string();
  }
  // The decryptor, the key provider and `s_sheet` are static and outlive each test. They are reset
  // so that no test inherits them, and so that no stored lambda keeps a reference to a finished
  // test's local variables.
  void TearDown() override {
    CSVTable::SetDecryptor(nullptr);
    CSVTable::SetKeyProvider(nullptr);
    TownRow::s_sheet.clear();
    EngineTest::TearDown();
  }
};

TEST_F(CSVTableTest, HeaderSkippedSecondLineAndRowsOfTheHeadersWidth) {
  // The header has two columns, so the row with three fields is dropped whole, not cut to fit.
  const CSVTable table("id,name\nanything at all\n1,Nuko\n2,Lumo,extra\n");
  ASSERT_TRUE(table.IsLoaded());
  ASSERT_EQ(table.RawTable().size(), 1u);
  EXPECT_EQ(table.RawTable().at(0), (CSVTable::Row{{"id", "1"}, {"name", "Nuko"}}));

  // Kept rows are numbered from 0 without gaps.
  const CSVTable gaps("a,b\n-\n1,2\nbad\n3,4\n5,6,7\n8,9");
  ASSERT_EQ(gaps.RawTable().size(), 3u);
  EXPECT_EQ(gaps.RawTable().at(2).at("a"), "8");
}

TEST_F(CSVTableTest, LineEndsAndWhiteSpace) {
  const CSVTable unix("id,name\n-\n1, Nuko \n");
  const CSVTable windows("id,name\r\n-\r\n1, Nuko \r\n");
  EXPECT_EQ(unix.RawTable(), windows.RawTable());
  // Lines lose "\r", "\n" and tab at their ends; fields lose every kind of white space, Unicode too.
  const CSVTable spaced("\tid ,\xE3\x80\x80name\t\n-\n\t 1\xC2\xA0, \xE2\x80\x83Nuko\xE3\x80\x80 \t");
  EXPECT_EQ(spaced.RawTable().at(0), (CSVTable::Row{{"id", "1"}, {"name", "Nuko"}}));

  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {""}},         {"a", {"a"}},
      {"a\n", {"a"}},     {"a\n\n", {"a", ""}},  // only one trailing line feed is dropped
      {"\r\n", {""}},     {"a\r\nb\t\r\n\tc", {"a", "b", "c"}},
      {" a \n", {" a "}},  // lines keep their spaces; fields are trimmed later
  };
  for (const Case& c : cases) EXPECT_EQ(CSVTable::GetCSVLines(c.text), c.lines) << c.text;
  EXPECT_EQ(CSVTable::GetCSVString(" a ,b,, c"), (std::vector<std::string>{"a", "b", "", "c"}));
  // Even an empty text is one field, never zero fields.
  EXPECT_EQ(CSVTable::GetCSVString(""), std::vector<std::string>{""});
}

TEST_F(CSVTableTest, ShortTextsGiveEmptyTables) {
  // None of these texts goes past the second line, which is always skipped. The table counts as
  // loaded because having no rows is not an error.
  for (const char* text : {"", "id,name", "id,name\n", "id,name\nsecond"}) {
    const CSVTable table(text);
    EXPECT_TRUE(table.IsLoaded()) << text;
    EXPECT_TRUE(table.RawTable().empty()) << text;
  }
  // A header of one column turns an empty last line into a row of one empty field.
  EXPECT_EQ(CSVTable("a\n-\n1\n\n").RawTable().size(), 2u);
}

// Each result is an optional, and comparing it with a plain value also fails when it is empty.
TEST_F(CSVTableTest, FieldsConvertToTheirTypes) {
  EXPECT_EQ(CSVTable::ParseField<int>("-42"), -42);
  EXPECT_EQ(CSVTable::ParseField<int>(" +7 "), 7);
  // 255 is the largest value of the type, and it is read as a number, not as a character.
  EXPECT_EQ(CSVTable::ParseField<std::uint8_t>("255"), 255);
  EXPECT_EQ(CSVTable::ParseField<std::int64_t>("-9000000000"), -9000000000);
  EXPECT_EQ(CSVTable::ParseField<float>("1.5e2"), 150.0f);
  EXPECT_EQ(CSVTable::ParseField<double>("-0.25"), -0.25);
  EXPECT_EQ(CSVTable::ParseField<bool>("True"), true);
  EXPECT_EQ(CSVTable::ParseField<bool>("false"), false);
  EXPECT_EQ(CSVTable::ParseField<std::string>("as is"), "as is");
  EXPECT_EQ(CSVTable::ParseField<Kind>("Promotion"), Kind::Promotion);
  EXPECT_EQ(CSVTable::ParseField<Kind>("0"), Kind::Town);
  EXPECT_EQ(CSVTable::ParseField<std::vector<std::string>>("a | b"), (std::vector<std::string>{"a", "b"}));
  const auto p = CSVTable::ParseField<Point>("3:-4");
  // Stops the test before an empty result is dereferenced.
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->y, -4);
}

TEST_F(CSVTableTest, FieldsThatDoNotConvertAreLoggedAndGiveNothing) {
  struct Case {
    std::string text;
    std::string type;
    // A plain function pointer, which a lambda can become only if it captures nothing. It lets one
    // table hold parsers for different types.
    bool (*parse)(std::string_view);
  };
  // The whole field has to convert: trailing letters, a second sign and the hexadecimal form are
  // refused, and so are values out of range, such as 99999999999 for an int or -1 for an unsigned
  // one.
  const Case cases[] = {
      {"", "Int32", [](std::string_view t) { return CSVTable::ParseField<int>(t).has_value(); }},
      {"abc", "Int32", [](std::string_view t) { return CSVTable::ParseField<int>(t).has_value(); }},
      {"12abc", "Int32", [](std::string_view t) { return CSVTable::ParseField<int>(t).has_value(); }},
      {"99999999999", "Int32", [](std::string_view t) { return CSVTable::ParseField<int>(t).has_value(); }},
      {"+-1", "Int32", [](std::string_view t) { return CSVTable::ParseField<int>(t).has_value(); }},
      {"0x10", "Int32", [](std::string_view t) { return CSVTable::ParseField<int>(t).has_value(); }},
      {"-1", "UInt32", [](std::string_view t) { return CSVTable::ParseField<std::uint32_t>(t).has_value(); }},
      {"1e999", "Single", [](std::string_view t) { return CSVTable::ParseField<float>(t).has_value(); }},
      {"1,5", "Single", [](std::string_view t) { return CSVTable::ParseField<float>(t).has_value(); }},
      {"yes", "Boolean", [](std::string_view t) { return CSVTable::ParseField<bool>(t).has_value(); }},
      {"1", "Boolean", [](std::string_view t) { return CSVTable::ParseField<bool>(t).has_value(); }},
      {"Castle", "Kind", [](std::string_view t) { return CSVTable::ParseField<Kind>(t).has_value(); }},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the expected count of one cannot be met by a line from an
    // earlier case.
    testing_support::LogCapture log;
    EXPECT_FALSE(c.parse(c.text)) << c.text;
    EXPECT_EQ(log.Count("Parse Error : " + c.text + ", type: " + c.type), 1) << c.text;
  }
  // An IParseable type that refuses its text gives nothing without a line of its own.
  testing_support::LogCapture log;
  EXPECT_FALSE(CSVTable::ParseField<Point>("no colon").has_value());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(CSVTableTest, ArraysSplitAtBarsAndTrimTheirElements) {
  EXPECT_EQ(CSVTable::ParseArray<int>(" 1 | 2 |3 "), (std::vector<int>{1, 2, 3}));
  // An empty text gives no elements, but as soon as there is a bar the empty pieces count: "a||b|"
  // has three bars and so four elements.
  EXPECT_TRUE(CSVTable::ParseArray<int>("").empty());
  EXPECT_EQ(CSVTable::ParseArray<std::string>("a||b|"), (std::vector<std::string>{"a", "", "b", ""}));
  testing_support::LogCapture log;
  // A bad element becomes the default and keeps its place, so the elements after it do not shift.
  EXPECT_EQ(CSVTable::ParseArray<int>("1|x|3"), (std::vector<int>{1, 0, 3}));
  EXPECT_EQ(log.Count("Parse Error : x, type: Int32"), 1);
  EXPECT_EQ(CSVTable::ParseField<std::vector<int>>("1|2"), (std::vector<int>{1, 2}));
}

// A semicolon splits only where the opening and closing braces before it balance. In "{b;{c;d}}"
// none does, so the group stays whole, with its braces.
TEST_F(CSVTableTest, SplitFieldKeepsBraceGroupsAndVectorsNeedThreeParts) {
  EXPECT_EQ(CSVTable::SplitField("{1;2};3"), (std::vector<std::string>{"{1;2}", "3"}));
  EXPECT_EQ(CSVTable::SplitField(" a ; {b;{c;d}};e "), (std::vector<std::string>{"a", "{b;{c;d}}", "e"}));
  // The braces are counted, not matched: one closing and one opening brace cancel out, so the
  // semicolon splits.
  EXPECT_EQ(CSVTable::SplitField("}{;x"), (std::vector<std::string>{"}{", "x"}));
  EXPECT_EQ(CSVTable::ParseVector3("{1; 2.5;-3}"), (engine::Vector3{1, 2.5f, -3}));
  // Wrong part counts, missing outer braces, and a part that is itself a group all give zero. The
  // last text does have three parts, but "{1;2}" is not a number.
  for (const char* zero : {"{1;2}", "{1;2;3;4}", "1;2;3", "{1;2;3", "", "{", "{}", "{{1;2};3;4}"})
    EXPECT_EQ(CSVTable::ParseVector3(zero), engine::Vector3::zero()) << zero;
  testing_support::LogCapture log;
  // One bad part discards the whole vector, whereas an array replaces just the bad element.
  EXPECT_EQ(CSVTable::ParseVector3("{1;b;3}"), engine::Vector3::zero());
  EXPECT_EQ(log.Count("Parse Error : b, type: Single"), 1);
}

// Columns are matched to members by the names in the header, and each field is converted to the
// type of its member.
TEST_F(CSVTableTest, ListsFillEveryFieldStaticOnesToo) {
  const CSVTable table(kTowns);
  std::vector<TownRow> rows;
  ASSERT_TRUE(table.GetItemList(rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].code, "town_a");
  EXPECT_EQ(rows[0].order, 1);
  EXPECT_EQ(rows[0].scale, 0.5f);
  EXPECT_TRUE(rows[0].locked);
  EXPECT_EQ(rows[0].kind, Kind::Town);
  EXPECT_EQ(rows[0].levels, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(rows[0].at.x, 3);
  EXPECT_EQ(rows[0].size, 5000000000);
  EXPECT_EQ(rows[1].scale, 1e-3f);
  EXPECT_FALSE(rows[1].locked);
  EXPECT_EQ(rows[1].kind, Kind::Promotion);
  // The empty field is a valid empty array, not a failed conversion.
  EXPECT_TRUE(rows[1].levels.empty());
  EXPECT_EQ(rows[1].at.y, 2);
  // Every row writes the same static variable, so "v1" is overwritten.
  EXPECT_EQ(TownRow::s_sheet, "v2");  // the last row's value
}

// The bad number costs only that one member, which becomes 0. The call still succeeds, so a caller
// learns of the problem from the log alone.
TEST_F(CSVTableTest, ABadFieldTakesItsDefaultAndTheRowStays) {
  const CSVTable table("id,name\n-\nseven,Nuko\n2,Lumo\n");
  testing_support::LogCapture log;
  std::vector<LevelRow> rows;
  ASSERT_TRUE(table.GetItemList(rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, 0);
  EXPECT_EQ(rows[0].name, "Nuko");
  EXPECT_EQ(log.Count("Parse Error : seven, type: Int32"), 1);
}

// The key is also stored in the record itself, as the `id` check shows.
TEST_F(CSVTableTest, DictionariesKeyByTheFirstField) {
  const CSVTable table("id,name\n-\n3,Nuko\n1,Lumo\n");
  std::map<int, LevelRow> byId;
  ASSERT_TRUE(table.GetItemDictionary(byId));
  ASSERT_EQ(byId.size(), 2u);
  EXPECT_EQ(byId.at(3).name, "Nuko");
  EXPECT_EQ(byId.at(1).id, 1);

  std::unordered_map<std::string, TownRow> byCode;
  ASSERT_TRUE(CSVTable(kTowns).GetItemDictionary(byCode));
  EXPECT_EQ(byCode.at("town_b").order, 2);
  EXPECT_TRUE(TownRow::s_sheet.empty());  // dictionaries set instance fields only

  // A first field of another type than the key, or no fields at all: every row is skipped.
  std::map<std::string, LevelRow> wrongKey;
  // The result is true even though nothing was added, so success does not mean that the dictionary
  // has entries.
  EXPECT_TRUE(table.GetItemDictionary(wrongKey));
  EXPECT_TRUE(wrongKey.empty());
  std::map<int, NoFields> none;
  EXPECT_TRUE(table.GetItemDictionary(none));
  EXPECT_TRUE(none.empty());
}

TEST_F(CSVTableTest, FillingFailsOnAMissingColumnADuplicateOrABadKey) {
  testing_support::LogCapture log;
  std::map<int, LevelRow> dup;
  // Filling stops at the third row: keys 1 and 2 are in, the second 1 fails, and row 3 is never
  // reached. The first record for key 1 is not overwritten.
  EXPECT_FALSE(CSVTable("id,name\n-\n1,a\n2,b\n1,c\n3,d\n").GetItemDictionary(dup));
  EXPECT_EQ(dup.size(), 2u);  // what came before the duplicate stays
  EXPECT_EQ(dup.at(1).name, "a");
  EXPECT_EQ(log.Count("repeats the key \"1\""), 1);

  std::map<int, LevelRow> badKey;
  // A bad key ends the filling, unlike a bad value in a list, since there is no sensible default
  // to file the row under.
  EXPECT_FALSE(CSVTable("id,name\n-\n1,a\nx,b\n").GetItemDictionary(badKey));
  EXPECT_EQ(badKey.size(), 1u);
  EXPECT_EQ(log.Count("is not a valid Int32"), 1);

  std::vector<LevelRow> missing;
  // The column is missed while filling the first row, and that half-filled record is not added.
  EXPECT_FALSE(CSVTable("id,title\n-\n1,a\n").GetItemList(missing));
  EXPECT_TRUE(missing.empty());
  std::map<int, LevelRow> missingKey;
  EXPECT_FALSE(CSVTable("name\n-\na\n").GetItemDictionary(missingKey));
  EXPECT_EQ(log.Count("no column \"name\""), 1);
  EXPECT_EQ(log.Count("no column \"id\""), 1);
  // A table without rows has nothing to miss.
  EXPECT_TRUE(CSVTable("title\n-\n").GetItemList(missing));
}

TEST_F(CSVTableTest, HostileTextNeverBreaksTheTable) {
  std::string wide = "a";
  // Adds 20000 columns to the first, which gives the 20001 fields counted at the end.
  for (int i = 0; i < 20000; ++i) wide += ",c" + std::to_string(i);
  // The first text contains a zero byte, so its length of 15 is passed explicitly; without it the
  // string would end at that byte.
  const std::string texts[] = {
      std::string("id,name\n-\n1\0,x\n", 15),
      ",,,,\n,,,,\n,,,,\n",
      "\n\n\n\n",
      wide + "\n-\n" + wide + "\n",
      std::string(100000, '|'),
      "id\n-\n" + std::string(50000, '{') + "\n",
      "\xFF\xFE\xFD,\xC3\n-\n\xE2\x80,\xE3\x80\n",
  };
  for (const std::string& text : texts) {
    const CSVTable table(text);
    EXPECT_TRUE(table.IsLoaded());
    std::vector<LevelRow> rows;
    table.GetItemList(rows);  // fails or not; it must not crash
  }
  EXPECT_EQ(CSVTable(wide + "\n-\n" + wide + "\n").RawTable().at(0).size(), 20001u);
  // The depth never returns to zero, so the semicolon does not split and the text stays one part.
  EXPECT_EQ(CSVTable::SplitField(std::string(50000, '{') + ";x").size(), 1u);
}

TEST_F(CSVTableTest, PackagedTablesAndMissingResources) {
  const auto file = tempDir() / "res" / "Tables" / "levels.csv";
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps the "\r\n" line ends exactly as written on every platform.
  std::ofstream(file, std::ios::binary) << "id,name\r\nID,NAME\r\n1,Nuko\r\n";
  // The second argument makes the first one a resource name instead of table text. The name leaves
  // out the folder "res" and the ending ".csv".
  const CSVTable packaged("Tables/levels", true);
  ASSERT_TRUE(packaged.IsLoaded());
  EXPECT_EQ(packaged.RawTable().at(0).at("name"), "Nuko");

  testing_support::LogCapture log;
  const CSVTable missing("Tables/none", true);
  // This tells a missing resource from an empty table, which has no rows either but counts as
  // loaded.
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_TRUE(missing.RawTable().empty());
  EXPECT_EQ(log.Count("no text resource \"Tables/none\""), 1);
}

TEST_F(CSVTableTest, EncryptedTablesUseTheSlotsAndNeverLogTheKey) {
  // A stand-in cipher: the real one belongs to the lobby. Text is stored reversed, keyed by a word.
  int keyRequests = 0;
  CSVTable::SetKeyProvider([&]() -> std::optional<std::string> {
    ++keyRequests;
    return std::string("k3y-s3cr3t");
  });
  // The decryptor signals failure with an empty optional, and the table then stays unloaded
  // instead of parsing garbage.
  CSVTable::SetDecryptor([](std::string_view cipher, std::string_view key) -> std::optional<std::string> {
    if (key != "k3y-s3cr3t") return std::nullopt;
    return std::string(cipher.rbegin(), cipher.rend());
  });
  const std::string plain = "id,name\n-\n1,Nuko\n";
  const std::string cipher(plain.rbegin(), plain.rend());
  // The false says that the first argument is the text itself, the true that it has to be
  // decrypted before parsing.
  const CSVTable table(cipher, false, true);
  ASSERT_TRUE(table.IsLoaded());
  EXPECT_EQ(table.RawTable().at(0).at("name"), "Nuko");
  const CSVTable again(cipher, false, true);
  EXPECT_EQ(keyRequests, 2);  // asked each time, never kept

  testing_support::LogCapture log;
  CSVTable::SetKeyProvider([] { return std::optional<std::string>("wrong-k3y"); });
  const CSVTable wrongKey(cipher, false, true);
  EXPECT_FALSE(wrongKey.IsLoaded());
  EXPECT_TRUE(wrongKey.RawTable().empty());
  // A provider may also have no key to give, which must fail the load in the same way as a wrong
  // one.
  CSVTable::SetKeyProvider([] { return std::optional<std::string>(); });
  EXPECT_FALSE(CSVTable(cipher, false, true).IsLoaded());
  CSVTable::SetDecryptor(nullptr);
  EXPECT_FALSE(CSVTable(cipher, false, true).IsLoaded());
  // The three refused loads log three errors in all.
  EXPECT_EQ(log.Count(engine::LogType::Error), 3);
  for (const auto& line : log.lines()) {
    // The searched piece occurs in both the right and the wrong key, so a log line quoting either
    // one is caught. The next check does the same for the decrypted content.
    EXPECT_EQ(line.text.find("k3y"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("Nuko"), std::string::npos) << line.text;
  }
}

}  // namespace
