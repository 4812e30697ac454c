#include "platform/interp/allow_list.h"

namespace interp {
namespace {

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The characters of metadata names the list can spell, and '*'. Anything else in a line is a typo or an
// attempt to write something the matcher does not mean (a space inside a pattern, a regex).
bool IsPatternText(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '`' || c == '/' || c == '*' || c == '<' || c == '>' || c == '$';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool GlobMatch(std::string_view glob, std::string_view text) {
  // Iterative matching with one backtrack point: linear in practice, never exponential.
  std::size_t g = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (g < glob.size() && glob[g] == '*') {
      star = g++;
      resume = t;
    } else if (g < glob.size() && glob[g] == text[t]) {
      ++g, ++t;
    } else if (star != std::string_view::npos) {
      g = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  return g == glob.size();
}

std::optional<AllowList> AllowList::Parse(std::string_view text, std::string& error) {
  AllowList list;
  std::size_t line_no = 0;
  while (!text.empty()) {
    ++line_no;
    const auto end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    Pattern p;
    if (line.front() == '!') {
      p.refuse = true;
      line = line.substr(1);
    }
    const auto sep = line.find("::");
    const std::string_view type = line.substr(0, sep);
    if (!IsPatternText(type)) {
      error = "line " + std::to_string(line_no) + ": not a type pattern: '" + std::string(line) + "'";
      return std::nullopt;
    }
    p.type = std::string(type);
    if (sep != std::string_view::npos) {
      const std::string_view member = line.substr(sep + 2);
      if (!IsPatternText(member) || member.find("::") != std::string_view::npos) {
        error = "line " + std::to_string(line_no) + ": not a member pattern: '" + std::string(line) + "'";
        return std::nullopt;
      }
      p.member = std::string(member);
    }
    list.patterns_.push_back(std::move(p));
  }
  return list;
}

bool AllowList::AllowsType(std::string_view type) const {
  bool allowed = false;
  for (const Pattern& p : patterns_) {
    if (!GlobMatch(p.type, type)) continue;
    if (p.refuse && !p.member) return false;
    if (!p.refuse) allowed = true;
  }
  return allowed;
}

bool AllowList::AllowsMember(std::string_view member) const {
  const auto sep = member.find("::");
  if (sep == std::string_view::npos) return false;
  const std::string_view type = member.substr(0, sep);
  const std::string_view name = member.substr(sep + 2);
  bool allowed = false;
  for (const Pattern& p : patterns_) {
    if (!GlobMatch(p.type, type)) continue;
    const bool covers = !p.member || GlobMatch(*p.member, name);
    if (!covers) continue;
    if (p.refuse) return false;
    allowed = true;
  }
  return allowed;
}

}  // namespace interp
