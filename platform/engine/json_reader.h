#pragma once
// The one reader of outside JSON (host replies, heads, town lists, records on disk): the whole buffer is
// parsed by its length, as one value, and is refused when
//   - it holds a NUL byte anywhere (a C-string reader would stop there and take the rest for nothing),
//   - anything but white space follows the value,
//   - arrays and objects nest deeper than the limit, counted on the raw text before the parser sees it,
//     so that no later copy, comparison or dump of the value recurses deeper than the limit allows.
// The limit is the setting "limits.json_max_depth" (64 when unset or not positive) unless a caller
// passes a smaller one. Any thread.
//
//   std::string why;
//   if (std::optional<nlohmann::json> reply = engine::ReadJson(text, &why)) { ... } else { log(why); }
//
// `ReadJsonEvents` gives the same refusals to a reader that takes the value's events one by one (the
// parser's SAX interface) and fills its own structures, with no value built and thrown away: there the
// nesting is counted on the events, which the parser delivers without recursing.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The nesting limit in force: the setting, else 64.
int JsonMaxDepth();

// The value, or nothing with the reason in `error` (when given). `maxDepth` 0 takes `JsonMaxDepth()`;
// a positive one is used when smaller.
std::optional<nlohmann::json> ReadJson(std::string_view text, std::string* error = nullptr, int maxDepth = 0);
// The value, or a discarded value (`is_discarded()` true) when refused: for readers that go on to test
// the value's kind.
nlohmann::json ReadJsonOrDiscarded(std::string_view text);

// The same, keeping the members of every object in the order the text gives them.
std::optional<nlohmann::ordered_json> ReadOrderedJson(std::string_view text, std::string* error = nullptr,
                                                      int maxDepth = 0);

// --- Reading by events.

namespace json_events_detail {

// The nesting limit for a caller's `maxDepth`, as `ReadJson` takes it.
int DepthLimit(int maxDepth);
// The refusal of a NUL byte, before the parser sees the text.
bool AdmitText(std::string_view text, std::string* error);
void Say(std::string* error, std::string text);

// Passes every event to the caller's handler, counting the nesting and keeping the parser's reason.
template <typename Handler>
class DepthCounter {
 public:
  using json = nlohmann::json;
  DepthCounter(Handler& handler, int limit) : handler_(handler), limit_(limit) {}

  bool null() { return handler_.null(); }
  bool boolean(bool value) { return handler_.boolean(value); }
  bool number_integer(json::number_integer_t value) { return handler_.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return handler_.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t& text) {
    return handler_.number_float(value, text);
  }
  bool string(json::string_t& value) { return handler_.string(value); }
  bool binary(json::binary_t& value) { return handler_.binary(value); }
  bool key(json::string_t& value) { return handler_.key(value); }
  bool start_object(std::size_t size) { return Enter() && handler_.start_object(size); }
  bool end_object() {
    --depth_;
    return handler_.end_object();
  }
  bool start_array(std::size_t size) { return Enter() && handler_.start_array(size); }
  bool end_array() {
    --depth_;
    return handler_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    parseError_ = e.what();
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  const std::string& parseError() const { return parseError_; }

 private:
  bool Enter() {
    if (++depth_ <= limit_) return true;
    tooDeep_ = true;
    return false;
  }

  Handler& handler_;
  const int limit_;
  int depth_ = 0;
  bool tooDeep_ = false;
  std::string parseError_;
};

}  // namespace json_events_detail

// Reads the whole of `text` as one JSON value, handing its events to `handler` (any type with the
// member functions of nlohmann's SAX interface except `parse_error`; a handler answers false to stop).
// True when the text is read to its end and the handler never stopped. False with the reason in
// `error` for the refusals of `ReadJson` (a NUL byte, bytes after the value, nesting past the limit,
// text that is no JSON) and, with the reason "JSON text stopped by its reader", when the handler
// stopped; the handler may have seen part of the events then, and should drop what it made of them.
// `maxDepth` as for `ReadJson`. Any thread.
template <typename Handler>
bool ReadJsonEvents(std::string_view text, Handler& handler, std::string* error = nullptr, int maxDepth = 0) {
  if (!json_events_detail::AdmitText(text, error)) return false;
  const int limit = json_events_detail::DepthLimit(maxDepth);
  json_events_detail::DepthCounter<Handler> counter(handler, limit);
  // Strict: whatever follows the value is a parse error.
  if (nlohmann::json::sax_parse(text.begin(), text.end(), &counter, nlohmann::json::input_format_t::json,
                                /*strict=*/true, /*ignore_comments=*/false)) {
    return true;
  }
  if (counter.tooDeep()) {
    json_events_detail::Say(error, "JSON text nests deeper than " + std::to_string(limit) + " levels");
  } else if (!counter.parseError().empty()) {
    json_events_detail::Say(error, "JSON text refused: " + counter.parseError());
  } else {
    json_events_detail::Say(error, "JSON text stopped by its reader");
  }
  return false;
}

}  // namespace engine
