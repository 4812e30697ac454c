/*
 * Turns a folder of source files into one bundle file, by a direct call or through a command line.
 * Settings are merged first, then the folder is listed and sorted, and each listed file is matched
 * to a rule by its suffix, read, checked if it is a prefab or scene, and handed to one
 * BundleWriter. Nothing is written until every file has been accepted, so an error on the way
 * leaves the output alone. Failures travel as a false return with a message, which the command
 * line prints before it returns its exit status.
 */
#include "platform/engine/bundle/bundle_packer.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/bundle/detail/bundle_format.h"
#include "platform/engine/json_depth.h"
#include "platform/engine/resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kConfigName = "bundle.json";
// Prefab and scene documents may nest as deep as the scene loader accepts.
constexpr int kMaxDocumentDepth = 256;

enum class Kind { Prefab, Scene, Asset };

// Suffixes are in lower case because RuleFor lowers the file name before it compares. The types
// reach AddAsset in this order, so the first is the main type; a scene has none, since AddScene
// takes no types.
struct FileRule {
  const char* suffix;
  Kind kind;
  std::vector<std::string> types;
};

// Longer suffixes first: "x.prefab.json" is a prefab, not a text asset.
const std::vector<FileRule>& Rules() {
  // RuleFor takes the first match, so plain ".json" has to stay below the three compound suffixes
  // that also end in it.
  static const std::vector<FileRule> rules = {
      {".prefab.json", Kind::Prefab, {"Prefab"}},
      {".scene.json", Kind::Scene, {}},
      {".skeleton.json", Kind::Asset, {"SkeletonDataAsset", "TextAsset"}},
      {".png", Kind::Asset, {"Texture2D", "Sprite"}},
      {".jpg", Kind::Asset, {"Texture2D", "Sprite"}},
      {".jpeg", Kind::Asset, {"Texture2D", "Sprite"}},
      {".wav", Kind::Asset, {"AudioClip"}},
      {".mp3", Kind::Asset, {"AudioClip"}},
      {".txt", Kind::Asset, {"TextAsset"}},
      {".json", Kind::Asset, {"TextAsset"}},
      {".csv", Kind::Asset, {"TextAsset"}},
      {".bytes", Kind::Asset, {"TextAsset"}},
  };
  return rules;
}

// Returns false so that a caller can report and leave in one statement. A null `error` is accepted
// and the message is dropped.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size test comes first so that the subtraction can't wrap. It is strict: a name that is
  // nothing but the suffix doesn't match.
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The pointer leads into the static table and stays valid; null means that no suffix fits.
const FileRule* RuleFor(const std::string& file_name) {
  const std::string lower = detail::LowerAscii(file_name);
  for (const FileRule& r : Rules())
    if (EndsWith(lower, r.suffix)) return &r;
  return nullptr;
}

bool ReadWhole(const fs::path& file, std::string& out) {
  // The stream library reports some failures (a folder in place of a file) by throwing.
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only the input stream is tested. Copying an empty file inserts no characters, which sets the
    // fail bit on `ss`, yet an empty file is a valid read and gives an empty string.
    if (in.bad()) return false;
    out = std::move(ss).str();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A bundle name as manifests give it: "/"-separated segments of [A-Za-z0-9_.-], none "." or "..".
bool IsBundleName(std::string_view name) {
  if (name.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const auto slash = name.find('/', start);
    const auto seg =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Empty segments catch stray slashes: "/a", "a//b" and "a/" each produce one and are refused.
    if (seg.empty() || seg == "." || seg == "..") return false;
    for (char c : seg)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '.' || c == '-'))
        return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// Checks a prefab or scene document; the reason goes to `why`.
bool CheckDocument(const std::string& text, Kind kind, std::string& why) {
  // Depth is measured on the raw text, before the parser builds a tree from it.
  if (JsonNestingDepth(text, kMaxDocumentDepth) > kMaxDocumentDepth) {
    why = "JSON nested deeper than " + std::to_string(kMaxDocumentDepth) + " levels";
    return false;
  }
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    why = "malformed JSON";
    return false;
  }
  const auto objects = doc.is_object() ? doc.find("objects") : doc.end();
  // The tests run left to right, so `objects` is dereferenced only once the document is known to
  // be an object that has the member.
  if (!doc.is_object() || objects == doc.end() || !objects->is_array()) {
    why = "not a document of objects (expected {\"objects\": [...]})";
    return false;
  }
  // Only prefabs are held to one root. {"objects": []} passes as a scene and fails as a prefab.
  if (kind == Kind::Prefab && (objects->size() != 1 || !(*objects)[0].is_object())) {
    why = "a prefab needs exactly one root object";
    return false;
  }
  return true;
}

struct Config {
  std::string name;
  std::string prefix;
  std::vector<std::string> dependencies;
};

// Fills `config` member by member, so after a failure it may be half set and should be dropped, as
// PackFolder does by returning.
bool ReadConfig(const fs::path& file, Config& config, std::string* error) {
  std::string text;
  if (!ReadWhole(file, text)) return Fail(error, file.string() + ": can't read");
  const std::string where = file.string() + ": ";
  if (JsonNestingDepth(text, 8) > 8) return Fail(error, where + "nested too deeply");
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Fail(error, where + "malformed JSON");
  if (!doc.is_object()) return Fail(error, where + "expected a JSON object");
  for (const auto& [key, value] : doc.items()) {
    if (key == "name" || key == "prefix") {
      if (!value.is_string()) return Fail(error, where + "\"" + key + "\" is not a string");
      (key == "name" ? config.name : config.prefix) = value.get<std::string>();
    } else if (key == "dependencies") {
      if (!value.is_array()) return Fail(error, where + "\"dependencies\" is not an array");
      for (const json& d : value) {
        if (!d.is_string()) return Fail(error, where + "a dependency is not a string");
        config.dependencies.push_back(d.get<std::string>());
      }
    } else {
      // Unknown members are errors, so a misspelt "prefx" stops the packing instead of silently
      // leaving the prefix empty.
      return Fail(error, where + "unknown member \"" + key + "\" (expected name, prefix, dependencies)");
    }
  }
  return true;
}

// Trailing slashes of the prefix are dropped before one is put back: "Assets/Town//" and
// "ui/a.png" give "Assets/Town/ui/a.png". A prefix with nothing left gives the relative path
// alone.
std::string JoinPrefix(const std::string& prefix, const std::string& relative) {
  std::string p = prefix;
  while (!p.empty() && p.back() == '/') p.pop_back();
  return p.empty() ? relative : p + "/" + relative;
}

// Looks at every part of the path, so "art/.cache/a.png" is hidden because of its folder.
bool Hidden(const fs::path& relative) {
  for (const auto& part : relative)
    if (!part.empty() && part.string().front() == '.') return true;
  return false;
}

}  // namespace

// `report` may be null, and is filled only after the bundle has been written; on failure it keeps
// what the caller had in it.
bool PackFolder(const PackOptions& options, PackReport* report, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(options.source, ec)) return Fail(error, options.source.string() + ": not a folder");
  if (options.output.empty()) return Fail(error, "no output file given");

  Config config;
  const fs::path config_file = options.source / kConfigName;
  if (fs::exists(config_file, ec)) {
    if (!fs::is_regular_file(config_file, ec))
      return Fail(error, config_file.string() + ": not a regular file");
    if (!ReadConfig(config_file, config, error)) return false;
  }
  // A name comes from the options, else from bundle.json, else from the output: "out/town.bundle"
  // gives "town.bundle". This runs after ReadConfig so that the options win.
  if (!options.name.empty()) config.name = options.name;
  if (!options.prefix.empty()) config.prefix = options.prefix;
  if (config.name.empty()) config.name = options.output.filename().string();
  // Each added dependency is compared with the list as it grows: [a, b] from bundle.json with b,
  // c, c from the options gives a, b, c.
  for (const auto& d : options.dependencies)
    if (std::find(config.dependencies.begin(), config.dependencies.end(), d) == config.dependencies.end())
      config.dependencies.push_back(d);
  for (const auto& d : config.dependencies)
    if (!IsBundleName(d))
      return Fail(error,
                  "dependency '" + d + "' is not a bundle name ([A-Za-z0-9_.-] segments separated by /)");
  // Checked on the merged value, so a prefix from either source meets the same rule. An empty one
  // means no prefix and skips the check.
  if (std::string why; !config.prefix.empty() && !Resources::IsValidPath(config.prefix, &why))
    return Fail(error, "prefix '" + config.prefix + "' is not a relative asset path: " + why);
  // An output file inside the folder is not packed into the next bundle.
  const fs::path output_key = fs::weakly_canonical(fs::absolute(options.output, ec), ec);

  // Sorted, so that the same folder always gives the same bytes.
  std::vector<fs::path> files;
  // A failed step sets `ec` and ends the loop just as reaching the end does; the test of `ec`
  // after the loop tells the two apart.
  for (fs::recursive_directory_iterator it(options.source, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(options.source);
    if (Hidden(relative)) {
      // Files below a hidden folder would be skipped by Hidden anyway; this saves walking through
      // them.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) continue;
    // Compares the whole relative path, so only the top-level file is left out; "sub/bundle.json"
    // is packed as a text asset.
    if (relative == kConfigName) continue;
    // Canonical paths on both sides let the output be recognised when it was given as a relative
    // path or through a link. The separate error code keeps a failure here from ending the loop,
    // which watches `ec`.
    if (std::error_code same_ec; fs::weakly_canonical(it->path(), same_ec) == output_key) continue;
    if (!it->is_regular_file()) return Fail(error, it->path().string() + ": not a regular file");
    files.push_back(relative);
  }
  if (ec) return Fail(error, options.source.string() + ": can't list the folder: " + ec.message());
  if (files.empty()) return Fail(error, options.source.string() + ": no files to pack");
  std::sort(files.begin(), files.end());

  BundleWriter writer;
  writer.SetName(config.name);
  for (const auto& d : config.dependencies) writer.AddDependency(d);
  PackReport result{config.name, config.dependencies, {}, {}};
  for (const fs::path& relative : files) {
    const fs::path file = options.source / relative;
    // The generic form uses "/" on every platform, as asset paths in the bundle do.
    const std::string rel = relative.generic_string();
    const FileRule* rule = RuleFor(relative.filename().string());
    if (!rule) return Fail(error, file.string() + ": don't know how to pack this kind of file");
    std::string bytes;
    if (!ReadWhole(file, bytes)) return Fail(error, file.string() + ": can't read");
    std::string why;
    if (rule->kind != Kind::Asset && !CheckDocument(bytes, rule->kind, why))
      return Fail(error, file.string() + ": " + why);
    // Documents keep their kind's extension in the path ("hero.prefab"), without the source's ".json".
    const std::string path =
        JoinPrefix(config.prefix, rule->kind == Kind::Asset ? rel : rel.substr(0, rel.size() - 5));
    // With prefix "Assets", "art/Hero.prefab.json" has become "Assets/art/Hero.prefab"; the five
    // characters cut are ".json", which both document suffixes end in. The bytes are moved away
    // here, so CheckDocument has to come before this.
    const bool added = rule->kind == Kind::Scene ? writer.AddScene(path, std::move(bytes), &why)
                                                 : writer.AddAsset(path, rule->types, std::move(bytes), &why);
    if (!added) return Fail(error, file.string() + ": " + why);
    (rule->kind == Kind::Scene ? result.scenes : result.assets).push_back(path);
  }
  // A bare file name has no parent path and needs no folder. `ec` isn't examined here; WriteToFile
  // decides whether the output could be written.
  if (const auto dir = options.output.parent_path(); !dir.empty()) fs::create_directories(dir, ec);
  std::string why;
  if (!writer.WriteToFile(options.output, &why)) return Fail(error, why);
  if (report) *report = std::move(result);
  return true;
}

namespace {

constexpr const char* kUsage =
    "usage: lobby-pack <folder> -o <bundle file> [--name NAME] [--prefix PATH] [--dep BUNDLE]...\n"
    "Packs the prefabs (*.prefab.json), scenes (*.scene.json), images, sounds and text files of a folder\n"
    "into one asset bundle. bundle.json in the folder may give name, prefix and dependencies.\n";

}  // namespace

// Arguments may come in any order, since the required ones are checked after the loop. Usage
// errors return 2 before PackFolder is called.
int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  PackOptions options;
  std::optional<std::string> folder;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and advances `i`, so the loop doesn't see that value
    // again: in {"src", "-o", "t.bundle"}, `i` goes from 1 to 2 here. The value is taken as it is,
    // even with a leading "-". `a` still names the option, because it was bound before the step.
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        err << "lobby-pack: " << a << " needs " << what << "\n" << kUsage;
        return std::nullopt;
      }
      return args[++i];
    };
    // Help returns at once with status 0, so later arguments aren't looked at.
    if (a == "-h" || a == "--help") {
      out << kUsage;
      return 0;
    } else if (a == "-o" || a == "--output") {
      auto v = value("a file");
      if (!v) return 2;
      options.output = *v;
    } else if (a == "--name") {
      auto v = value("a name");
      if (!v) return 2;
      options.name = *v;
    } else if (a == "--prefix") {
      auto v = value("a path");
      if (!v) return 2;
      options.prefix = *v;
    } else if (a == "--dep") {
      auto v = value("a bundle name");
      if (!v) return 2;
      options.dependencies.push_back(*v);
    } else if (!a.empty() && a.front() == '-') {
      err << "lobby-pack: unknown option " << a << "\n" << kUsage;
      return 2;
    } else if (folder) {
      err << "lobby-pack: one folder at a time (got " << *folder << " and " << a << ")\n" << kUsage;
      return 2;
    } else {
      // The optional tells "no folder yet" from an empty argument, which lands here and is refused
      // by PackFolder as not a folder.
      folder = a;
    }
  }
  if (!folder || options.output.empty()) {
    err << "lobby-pack: a folder and an output file are needed\n" << kUsage;
    return 2;
  }
  options.source = *folder;
  PackReport report;
  std::string error;
  if (!PackFolder(options, &report, &error)) {
    err << "lobby-pack: error: " << error << "\n";
    return 1;
  }
  out << "lobby-pack: wrote " << options.output.string() << " (" << report.name
      << "): " << report.assets.size() << " assets, " << report.scenes.size() << " scenes";
  if (!report.dependencies.empty()) {
    out << ", depends on";
    for (const auto& d : report.dependencies) out << " " << d;
  }
  out << "\n";
  return 0;
}

}  // namespace engine
