// The town list read by its events against the same text parsed whole and read element by element: the
// same items, play times and switch for documents of every shape, for members given twice, and for
// truncated and altered texts; and the reader's refusals of hostile text.
#include "towns/detail/town_list_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/json_reader.h"
#include "tests/common/engine_fixture.h"
#include "towns/detail/catalogue_version.h"

namespace {

using namespace std::string_literals;
using nlohmann::json;
using NV::GameLobby::TownItem;
using NV::GameLobby::detail::ReadTownList;
using NV::GameLobby::detail::TownListDocument;

// The reading the events reader replaces: the whole value, then each element on its own.
std::optional<TownListDocument> ReadWhole(const std::string& text) {
  // The parser's object keeps a single value per key, the last one given, so this reading settles
  // repeated members by itself and sets the rule the events reader is held to.
  const std::optional<json> document = engine::ReadJson(text);
  if (!document || !document->is_object()) return std::nullopt;
  const auto elements = document->find("game_items");
  // Only the list itself can refuse a document here. A list repeated as an object after an array
  // is refused too, since `find` sees the later value alone.
  if (elements == document->end() || !elements->is_array()) return std::nullopt;
  TownListDocument out;
  // An element that yields no item is dropped without a trace, so an index into `items` counts
  // accepted towns and not positions in the array.
  for (const json& element : *elements)
    if (auto item = TownItem::FromListElement(element).item) out.items.push_back(std::move(item));
  if (const auto times = document->find("play_time_items"); times != document->end() && times->is_array())
    out.play_time_items = *times;
  // An absent switch keeps the default of `TownListDocument`, while one that is present but gives
  // no integer becomes 1; the two cases are separate paths.
  if (const auto sw = document->find("plus_switch"); sw != document->end())
    out.plus_switch = NV::GameLobby::detail::ListInt32(*sw).value_or(1);
  return out;
}

// Flattens an item into one JSON value, so a single comparison covers the listed fields and a
// mismatch prints both sides in full. A field added to `TownItem` is compared only once it is
// listed here too.
json Fields(const TownItem& item) {
  // Null marks an item without a video, which keeps it distinct from one whose video has `show` 0
  // and an empty url.
  json video = nullptr;
  if (item.introduction_video) {
    video = {{"show", item.introduction_video->show}, {"url", item.introduction_video->url}};
  }
  return {{"game_code", item.game_code},
          {"item_type", item.item_type},
          {"diverted_store_id", item.diverted_store_id},
          {"diverted_app_bundle_id", item.diverted_app_bundle_id},
          {"cartoon_resource_size", item.cartoon_resource_size},
          {"cartoon_resource_url", item.cartoon_resource_url},
          {"cartoon_resource_md5", item.cartoon_resource_md5},
          {"game_resource_url", item.game_resource_url},
          {"game_json_md5", item.game_json_md5},
          {"order_number", item.order_number},
          {"version", item.version},
          {"introduction_video", video}};
}

// Both readings of `text` agree: both refuse it, or both give the same document.
void ExpectSameReading(const std::string& text) {
  // `PrintToString` escapes unprintable bytes, so control characters put in by the altering test
  // stay readable in a failure message.
  SCOPED_TRACE(testing::PrintToString(text.size() > 400 ? text.substr(0, 400) + "..." : text));
  std::string why;
  const std::optional<TownListDocument> events = ReadTownList(text, &why);
  const std::optional<TownListDocument> whole = ReadWhole(text);
  // An `ASSERT` leaves only this function, so the caller goes on to its next text. Past this line
  // both readings have a value or neither has, which is why testing `events` alone is enough
  // below.
  ASSERT_EQ(events.has_value(), whole.has_value()) << why;
  if (!events) {
    EXPECT_FALSE(why.empty());
    return;
  }
  // Must stop on unequal counts, because the loop indexes both lists by the length of the first.
  ASSERT_EQ(events->items.size(), whole->items.size());
  for (std::size_t i = 0; i < events->items.size(); ++i)
    EXPECT_EQ(Fields(*events->items[i]), Fields(*whole->items[i])) << "item " << i;
  EXPECT_EQ(events->play_time_items, whole->play_time_items);
  EXPECT_EQ(events->plus_switch, whole->plus_switch);
}

// The base text for the cuts and edits below. The `game_code` nested under `extra` must not
// replace "town_c", and the switch is 0 so that a reader falling back to 1 would be noticed.
const char* const kFull = R"({"game_items":[
  {"game_code":"town_a","item_type":0,"diverted_store_id":"","diverted_app_bundle_id":"",
   "cartoon_resource_size":1325836,"cartoon_resource_url":"http://127.0.0.1/cartoon/8cb0",
   "cartoon_resource_md5":"8cb0897287f47d976d71a3a10ad89026","game_resource_url":"http://127.0.0.1/towns/town_a",
   "game_json_md5":"0f3e","order_number":3,"app_version":"2.10.0",
   "introduction_video":{"show":1,"url":"http://127.0.0.1/video/town_a.mp4"}},
  {"game_code":"promo_b","item_type":1,"diverted_store_id":"store.b","diverted_app_bundle_id":"com.example.b"},
  {"game_code":"town_c","extra":{"deep":[{"game_code":"not_me"}]},"introduction_video":{"show":0}}
 ],"play_time_items":[{"min":0,"max":5},{"min":5,"max":10,"tags":["a",{"b":null}]}],"plus_switch":0})";

TEST(TownListReader, ReadsAsTheWholeValueWouldBeRead) {
  // The table holds texts only: the expected result is whatever `ReadWhole` makes of each, so a
  // new case needs no answer written beside it. Line breaks inside the raw strings are plain JSON
  // whitespace.
  const std::vector<std::string> texts = {
      kFull,
      R"({"game_items":[]})",
      R"({"game_items":[],"play_time_items":[],"plus_switch":1})",
      // Elements of other types, and elements without a usable code.
      R"({"game_items":[1,"town",null,true,[{"game_code":"in_array"}],{},{"game_code":""},{"game_code":5},
          {"game_code":"ok"}]})",
      // Members of the wrong type read as missing.
      R"({"game_items":[{"game_code":"t","item_type":"1","order_number":[2],"cartoon_resource_size":"9",
          "game_json_md5":7,"app_version":2.13,"introduction_video":"yes"},
          {"game_code":"u","introduction_video":{"show":"1","url":5}}]})",
      // Numbers cut toward zero and held to each field's range.
      R"({"game_items":[{"game_code":"t","item_type":-2.9,"order_number":1e300,
          "cartoon_resource_size":18446744073709551615,"introduction_video":{"show":-1e300}},
          {"game_code":"u","item_type":4294967296,"order_number":-9223372036854775808,
          "cartoon_resource_size":-1.5e19}],"plus_switch":-7.9})",
      // Members given twice: the last one counts, whatever the earlier one's type.
      R"({"game_items":[{"game_code":"first","game_code":"second","item_type":1,"item_type":"x",
          "introduction_video":{"show":1,"url":"a","url":"b"},"introduction_video":5},
          {"game_code":"v","introduction_video":5,"introduction_video":{"url":"c","show":2,"show":1}},
          {"game_code":"w","game_code":7}]})",
      R"({"game_items":[{"game_code":"early"}],"plus_switch":0,"game_items":[{"game_code":"late"}],
          "plus_switch":"0","play_time_items":[1],"play_time_items":{"a":1}})",
      R"({"game_items":[{"game_code":"gone"}],"game_items":{"game_code":"x"}})",
      R"({"play_time_items":[{"a":1,"a":2,"b":[[],{}]}],"game_items":[],"plus_switch":3,"plus_switch":null})",
      // The document's other members, however shaped, are passed over.
      R"({"_s":"sig","more":{"game_items":[{"game_code":"hidden"}]},"list":[[[{"k":"v"}]]],
          "game_items":[{"game_code":"shown"}]})",
      // No town list.
      R"({"plus_switch":1})",
      R"([{"game_items":[]}])",
      R"("game_items")",
      "5",
      "null",
      R"({"game_items":null})",
      R"({"game_items":"[]"})",
      // Escapes and non-ASCII text come through as the parser decodes them.
      R"({"game_items":[{"game_code":"town_\u00e9\"q","game_resource_url":"http:\/\/h\/\u5c0f\u9547"}]})",
  };
  for (const std::string& text : texts) ExpectSameReading(text);
}

TEST(TownListReader, TruncatedAndAlteredTextsReadAsTheWholeValueWould) {
  const std::string full = kFull;
  // Stops one byte short of the full text. As that text ends with the brace closing the document,
  // each cut leaves it unfinished.
  for (std::size_t cut = 0; cut < full.size(); ++cut) ExpectSameReading(full.substr(0, cut));
  // A fixed seed with plain remainders gives the same texts on every platform, which the standard
  // distributions would not promise. Adding or reordering a draw changes all the texts after it.
  std::mt19937 rng(7103);
  // Structural characters, pieces of numbers and the letters of true, false and null, so that many
  // edits land near valid JSON; then a control byte, DEL and 0xff, which never occurs in UTF-8.
  const std::string alphabet = "{}[]:,\"\\ 0-1.eEtrufalsn\x01\x7f\xff";
  for (int round = 0; round < 3000; ++round) {
    std::string text = full;
    // One to three edits, each applied to the result of the one before.
    for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits) {
      // The text cannot become empty, as at most three bytes are erased, so the remainder is
      // defined and `at` names an existing byte.
      const std::size_t at = rng() % text.size();
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0:
          text[at] = c;
          break;
        case 1:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
          break;
        default:
          text.erase(at, 1);
      }
    }
    ExpectSameReading(text);
    // Ends at the first disagreement instead of reporting thousands. A failure among the cuts
    // above counts as well, and then only one round runs.
    if (HasFailure()) return;
  }
}

// GoogleTest does not let `TEST` and `TEST_F` share a suite name, so the test that needs the
// engine fixture has a suite of its own.
class TownListReaderLimits : public testing_support::EngineTest {};

TEST_F(TownListReaderLimits, HostileTextIsRefusedWithItsReason) {
  // The brackets balance, so where this is embedded in a complete document, depth is the only
  // ground for refusal.
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  struct Case {
    const char* what;
    std::string text;
    const char* why;
  };
  // The `s` suffix keeps the bytes after an embedded NUL, where a plain literal would end. In
  // "deep objects" the second brace already breaks the syntax, since a key must come first, so the
  // reason is not depth. "not an object" is both deep and unclosed, yet the root's type must be
  // the reason given.
  const Case cases[] = {
      {"NUL then a second document", "{\"game_items\":[]}\0{\"game_items\":[{\"game_code\":\"x\"}]}"s, "NUL"},
      {"NUL inside a code", "{\"game_items\":[{\"game_code\":\"a\0b\"}]}"s, "NUL"},
      {"bytes after the document", R"({"game_items":[]} {"game_items":[]})", "refused"},
      {"truncated", R"({"game_items":[{"game_code":"a"})", "refused"},
      {"empty", "", "refused"},
      {"deep in an element", R"({"game_items":[{"game_code":"a","extra":)" + deep + "}]}", "deeper than 64"},
      {"deep in the play times", R"({"game_items":[],"play_time_items":)" + deep + "}", "deeper than 64"},
      {"deep in the items", R"({"game_items":)" + std::string(200000, '['), "deeper than 64"},
      {"deep objects", std::string(200000, '{'), "refused"},
      {"not an object", "[" + deep, "not a JSON object"},
      {"no items", R"({"game_itemz":[]})", "no \"game_items\" array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_FALSE(ReadTownList(c.text, &why).has_value());
    // Looks for a fragment, so a message may carry further detail around it.
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  // Within the limit the same nesting is read (and passed over).
  const std::string within = std::string(60, '[') + std::string(60, ']');
  // The root object, the items array and the element make three levels, and `within` adds 60: 63
  // open at once, just inside the limit of 64.
  const auto read = ReadTownList(R"({"game_items":[{"game_code":"a","extra":)" + within + "}]}");
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->items.size(), 1u);
  EXPECT_EQ(read->items[0]->game_code, "a");
}

}  // namespace
