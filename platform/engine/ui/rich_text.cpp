/*
 * Splits marked-up text into styled runs in one pass from left to right. The parser keeps a
 * current style and a stack of open tags; each opening tag saves the style it found, and its
 * closing tag puts that style back. Text between tags goes out under the current style and joins
 * the previous run when the styles match. Anything that fails as a tag gives up just its '<' as
 * text, and scanning resumes at the next character.
 */
#include "platform/engine/ui/rich_text.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace engine {
namespace {

struct Style {
  int size;
  bool bold;
  bool italic;
  Color color;
};

// Holds the whole style from before the tag, so closing it needs no knowledge of what the tag
// changed.
struct OpenTag {
  std::string name;
  Style before;
};

// Names match exactly, in lower case; an unknown name gives nullopt, which makes the whole tag
// plain text.
std::optional<Color> NamedColor(std::string_view name) {
  struct Named {
    std::string_view name;
    const char* html;
  };
  static constexpr Named kColors[] = {
      {"aqua", "#00FFFF"},   {"black", "#000000"},     {"blue", "#0000FF"},    {"brown", "#A52A2A"},
      {"cyan", "#00FFFF"},   {"darkblue", "#0000A0"},  {"fuchsia", "#FF00FF"}, {"green", "#008000"},
      {"grey", "#808080"},   {"lightblue", "#ADD8E6"}, {"lime", "#00FF00"},    {"magenta", "#FF00FF"},
      {"maroon", "#800000"}, {"navy", "#000080"},      {"olive", "#808000"},   {"orange", "#FFA500"},
      {"purple", "#800080"}, {"red", "#FF0000"},       {"silver", "#C0C0C0"},  {"teal", "#008080"},
      {"white", "#FFFFFF"},  {"yellow", "#FFFF00"},
  };
  for (const auto& c : kColors)
    if (c.name == name) return Color::FromHtml(c.html);
  return std::nullopt;
}

// Strips one pair of matching quotes. A lone quote character or a mismatched pair is returned
// unchanged and then fails to parse as a value.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Applies an opening tag's effect; false when the tag is not one of ours or its value does not parse.
bool ApplyTag(std::string_view name, std::string_view value, bool has_value, Style& style) {
  if (name == "b" && !has_value) return style.bold = true, true;
  if (name == "i" && !has_value) return style.italic = true, true;
  if (name == "size" && has_value) {
    int size = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
    // from_chars stops at the first character it can't use, so the end check is what rejects
    // "12px". Overflow is reported through ec, and zero or negative sizes are refused.
    if (ec != std::errc() || end != value.data() + value.size() || size <= 0) return false;
    style.size = size;
    return true;
  }
  if (name == "color" && has_value) {
    std::optional<Color> c = value.starts_with('#') ? Color::FromHtml(value) : NamedColor(value);
    if (!c) return false;
    style.color = *c;
    return true;
  }
  // The index is checked but changes no style. Returning true still puts the tag on the stack, so
  // that its closing tag is recognised and removed too.
  if (name == "material" && has_value) {
    int index = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
    return ec == std::errc() && end == value.data() + value.size();
  }
  return false;
}

bool IsTagName(std::string_view name) {
  if (name.empty()) return false;
  // The cast matters: isalpha is undefined for negative char values, which UTF-8 bytes can
  // produce.
  for (char c : name)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, int base_size, Color base_color) {
  std::vector<TextRun> runs;
  Style style{base_size, false, false, base_color};
  std::vector<OpenTag> open;

  // Merging keeps neighbouring runs distinct in style: "a<b></b>c" gives the single run "ac",
  // because the empty bold piece is skipped and the style is back to normal at "c".
  auto emit = [&](std::string_view piece) {
    if (piece.empty()) return;
    if (!runs.empty()) {
      TextRun& last = runs.back();
      if (last.size == style.size && last.bold == style.bold && last.italic == style.italic &&
          last.color == style.color) {
        last.text += piece;
        return;
      }
    }
    runs.push_back(TextRun{std::string(piece), style.size, style.bold, style.italic, style.color});
  };

  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      emit(text.substr(i));
      break;
    }
    emit(text.substr(i, lt - i));
    const std::size_t gt = text.find('>', lt + 1);
    if (gt == std::string_view::npos) {
      emit(text.substr(lt));
      break;
    }
    const std::string_view body = text.substr(lt + 1, gt - lt - 1);
    bool consumed = false;
    if (body.starts_with('/')) {
      const std::string_view name = body.substr(1);
      // Only the top of the stack can be closed. In "<b><i>x</b>" the innermost tag is i, so
      // "</b>" stays as text and both styles remain on.
      if (!open.empty() && open.back().name == name) {
        style = open.back().before;
        open.pop_back();
        consumed = true;
      }
    } else if (body.starts_with("quad") && body.ends_with('/') && (body.size() == 5 || body[4] == ' ')) {
      // Never pushed on the stack, as it has no closing tag. The body both starts with "quad" and
      // ends in '/', so it has at least five characters and index 4 exists.
      consumed = true;
    } else {
      const std::size_t eq = body.find('=');
      const std::string_view name = body.substr(0, eq);
      const bool has_value = eq != std::string_view::npos;
      const std::string_view value = has_value ? Unquote(body.substr(eq + 1)) : std::string_view{};
      // ApplyTag edits a copy, leaving the untouched current style to be saved in the stack entry.
      Style next = style;
      if (IsTagName(name) && ApplyTag(name, value, has_value, next)) {
        open.push_back(OpenTag{std::string(name), style});
        style = next;
        consumed = true;
      }
    }
    if (consumed) {
      i = gt + 1;
    } else {
      // Not markup: the '<' is text, and scanning goes on right after it.
      emit(text.substr(lt, 1));
      // Resuming right after the '<' rather than after the '>' lets a real tag inside the rejected
      // span be found: in "a < <b>x</b>" the first '<' pairs with the '>' of "<b>", is rejected,
      // and the next search finds "<b>" itself.
      i = lt + 1;
    }
  }
  return runs;
}

}  // namespace engine
