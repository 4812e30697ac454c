#pragma once
// The one checked way to build a local path from data that came from outside the app (server replies,
// town manifests, archive entries). A name is `[A-Za-z0-9_.-]+` and never "." or ".."; a relative path
// is one or more such names joined by '/', so it cannot climb out of its root, start at the file-system
// root or hide an empty segment. A part that fails is refused with an error line in the engine log and
// the path is never formed.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// True for a single path name from the safe alphabet that is not "." or "..".
bool IsSafeName(std::string_view name);
// True for "a", "a/b.c", ...: every '/'-separated segment is a safe name. Refuses "", "/a", "a/", "a//b",
// "./a", "a/../b" and any backslash.
bool IsSafeRelativePath(std::string_view path);

// True when `path` is `folder` or lies below it, compared element by element as they stand: resolve
// links and ".." of both first (std::filesystem::weakly_canonical). A trailing separator of `folder` is
// allowed.
bool IsWithinFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// Joins path parts the platform's way: a separator goes between two parts unless the first one already
// ends with one (or is empty).
std::string JoinPath(std::string_view first, std::string_view second);

// Builds a path under a trusted root (one of the app's folders) part by part. Every appended part is
// checked; after the first refusal the builder stays refused, later parts are ignored and `Build` gives
// nothing. One error line is written per refusal, naming the part's role and the refused text.
//
//   SafePath(persistent).Relative("GameDataV2").Name(code).Relative("sublist").Name(md5).Build()
class SafePath {
 public:
  // `root` is not checked: it is the app's own folder, not outside data. `what` names the path in the
  // error line ("town config cache").
  explicit SafePath(std::string root, std::string_view what = "path");

  // Appends one name (a town code, a file name, a digest).
  SafePath& Name(std::string_view name);
  // Appends a relative path of one or more names (a resource file inside a town's folder).
  SafePath& Relative(std::string_view relative);
  // The same, but an empty part appends nothing (the optional trailing "[/file]" of a folder path).
  SafePath& OptionalName(std::string_view name);
  SafePath& OptionalRelative(std::string_view relative);

  bool ok() const { return ok_; }
  // The joined path, or nothing when a part was refused.
  std::optional<std::string> Build() const;

 private:
  void Refuse(std::string_view kind, std::string_view part);

  std::string path_;
  std::string what_;
  bool ok_ = true;
};

}  // namespace engine
