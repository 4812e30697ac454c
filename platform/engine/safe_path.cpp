/*
 * Vets outside text against an allow-list before it becomes part of a path. The appenders of
 * SafePath run the name checks first and extend path_ only when these pass. A refusal goes through
 * Refuse, which drops what was built so far, and each later append returns at once. The checks
 * look at the text alone and never touch the file system.
 */
#include "platform/engine/safe_path.h"

#include <iterator>
#include <utility>

#include "platform/engine/log.h"

namespace engine {
namespace {

// Explicit ranges keep the answer independent of the locale; bytes from 0x80 up match none of
// them, so non-ASCII names are refused.
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-';
}

// Refused text goes into the log line; it comes from outside, so it is cut short and its control bytes
// are shown as '?', keeping the log one line per refusal.
std::string Printable(std::string_view text) {
  constexpr std::size_t kMax = 120;
  std::string out;
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would become
  // '?' too.
  for (char c : text.substr(0, kMax)) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
  if (text.size() > kMax) out += "...";
  return out;
}

}  // namespace

bool IsSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (!IsNameChar(c)) return false;
  return true;
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  // For "a/", start becomes 2, the size of the text; substr still accepts that and yields an empty
  // segment, which IsSafeName refuses.
  while (true) {
    const std::size_t slash = path.find('/', start);
    const std::string_view segment =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!IsSafeName(segment)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// Whole elements are compared, so "/data2/x" is not within "/data" although the text begins alike.
bool IsWithinFolder(const std::filesystem::path& folder, const std::filesystem::path& path) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    // A trailing separator of the folder reads as an empty last element.
    if (f->empty() && std::next(f) == folder.end()) return true;
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

std::string JoinPath(std::string_view first, std::string_view second) {
  std::string out(first);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(second);
  return out;
}

SafePath::SafePath(std::string root, std::string_view what) : path_(std::move(root)), what_(what) {}

SafePath& SafePath::Name(std::string_view name) {
  if (!ok_) return *this;
  if (!IsSafeName(name)) {
    Refuse("name", name);
    return *this;
  }
  path_ = JoinPath(path_, name);
  return *this;
}

SafePath& SafePath::Relative(std::string_view relative) {
  if (!ok_) return *this;
  if (!IsSafeRelativePath(relative)) {
    Refuse("relative path", relative);
    return *this;
  }
  path_ = JoinPath(path_, relative);
  return *this;
}

SafePath& SafePath::OptionalName(std::string_view name) {
  // The empty case must be caught here, because Name would refuse it and spoil the whole path.
  return name.empty() ? *this : Name(name);
}

SafePath& SafePath::OptionalRelative(std::string_view relative) {
  return relative.empty() ? *this : Relative(relative);
}

std::optional<std::string> SafePath::Build() const {
  if (!ok_) return std::nullopt;
  return path_;
}

void SafePath::Refuse(std::string_view kind, std::string_view part) {
  ok_ = false;
  path_.clear();
  Debug::LogError("SafePath: refused " + std::string(kind) + " \"" + Printable(part) + "\" for " + what_);
}

}  // namespace engine
