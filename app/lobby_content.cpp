// lobby-content: builds the content server's folder and the app package's towns from sample towns, and
// checks a town's assembly for a town author.
//
//   lobby-content check FILE.dll...
//
// prints every reference and construct the lobby refuses each assembly for (one line each, naming it),
// or "accepted"; it exits non-zero when any assembly is refused.
//
//   lobby-content build TOWN_DIR OUT_DIR
//
// compiles one town folder's scripts/ (warnings stay warnings) and builds that town alone into
// OUT_DIR/content (the content server's folder), OUT_DIR/package (an app package whose list holds the
// town, not packaged) and OUT_DIR/history, with this build tree's facade, settings, resources and shared
// art: `lobby --town CODE --package OUT_DIR/package --content OUT_DIR/content` delivers and plays it.
//
//   lobby-content --api scriptapi.dll --author field_author.dll --settings settings.json
//                 --resources RESOURCES --content OUT --package OUT --history OUT --work SCRATCH
//                 --base-url URL [--shared-art DIR] [--packaged CODE]... --town DIR ASSEMBLY
//                 [--town DIR ASSEMBLY | --promotion DIR]... [--family-apps DIR]
//
// A sample town is a folder with town.json, its art and one folder per package version:
//
//   town.json    {"code": "town_x", "name": "X", "scene": "Main",
//                 "versions": [{"time": "2024-06-01 12:30:45", "folder": "v1"}, ...]}   oldest first
//   art/         the town's art bundle for the lobby (its front, back and parents' row, bubble.png)
//   <folder>/bundles/<b>/   one asset bundle each; its bundle.json "name" is its file in the package
//                           ("bundles/props.bundle"). A later version lists only the bundles it changes;
//                           the others carry over.
//   Art and bundle folders may hold art and tune recipes (app/art/): they are rendered before packing, so
//   the bundles hold the PNGs and WAVs the recipes name, and never the recipes.
//
// A promotion item (--promotion) advertises a sister app: a folder with town.json
// {"code": "town_x", "name": "X", "diverted_store_id": "...", "diverted_app_bundle_id": "..."}, its art
// and alert/, the pop-up template and its art, packed into the app as UI/DivertAlertUI/ ("town_tolvik"
// has none: its pop-up's layout is fixed and already among the app's resources). It has no package.
// The list holds towns and promotion items in the order of the command line.
//
// The family apps (--family-apps) are a folder with apps.json {"apps": [{"app_id", "app_name", "scheme",
// "apple_id", "icon": "<file>.png"}, ...]} and the icons' art recipes; the list reply names each icon by
// its address on the content server.
//
// The files of --shared-art join every art bundle (the town button's skeleton and art, drawn once for
// all towns); a town's own art folder may not hold a file of the same name.
//
// The town's compiled assembly goes into every version as "code/<code>.dll", known to the head as
// "Scripts/<code>.dll". Script components in scene and prefab documents carry an "author" member beside
// their fields: the values their author gave the script's fields. Plain values are set on a bare
// instance of the script class (no constructor, Awake or OnDestroy of the town runs) and written with
// the script runtime's record writer (ILData.SaveFields) into IL_ARGS; references to the document's
// objects and components ({"$ref": id}) and to assets of the town's bundles ({"$asset": path}) are
// recorded in IL_OBJS, an asset only once it loads from its document's bundle or one that bundle
// depends on. Only the authored fields are recorded; the "author" member is not shipped. The town's
// assembly is loaded through the script runtime's own check first, so a town that the lobby would refuse
// never builds.
//
// Out (base = --base-url):
//   content/api/client/game/v1/list.json            the town list reply ("data" of the host's envelope)
//   content/api/client/app/v1/get_app_version.json  the latest app version reply
//   content/api/client/plus/v1/app/list.json        the family-app list reply (no apps without
//                                                   --family-apps)
//   content/family_apps/<icon>.png                  the family apps' icons
//   content/cartoon/<md5>                           art bundles, named by their digest
//   content/towns/<code>/sublist/<code>.json        the current head; the list holds its digest
//   content/towns/<code>/zip/resfile.zip            the whole current package
//   content/towns/<code>/patch/<version>.zip        one patch per later version: the files it changed
//   content/towns/<code>/resfile/<file>             the current package's single files
//   history/<code>/<version>/                       every version's head and whole zip (for installs
//                                                   made at an older version)
//   package/                                        a copy of the app's resources with game_config.txt
//                                                   (the list under the host's "nuko_key" key), every
//                                                   art bundle in CartoonDatas/, every --packaged town
//                                                   under GameDatas/<code>/{android,ios}/ and every
//                                                   promotion item's pop-up under UI/DivertAlertUI/
//
// The key is read from the settings file and never written anywhere but into the cipher.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <mono/metadata/object.h>
#include <nlohmann/json.hpp>

#include "app/art/render_tree.h"
#include "core/ZipHelper.h"
#include "extensions/ExtensionTypes.h"
#include "lobby/AES.h"
#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_packer.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/md5.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/engine/safe_path.h"
#include "platform/engine/scene_document.h"
#include "platform/engine/settings.h"
#include "platform/engine/transform.h"
#include "platform/interp/invoke.h"
#include "platform/interp/text.h"
#include "platform/skeleton/skeleton_types.h"
#include "platform/video/clip_writer.h"
#include "script/ILBehaviour.h"
#include "script/ILGlobal.h"
#include "script/ScriptDomain.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Every failure of the build is one of these, with a message naming the file or value at fault.
struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& message) {
  throw BuildError(message);
}

// ---------------------------------------------------------------------------------------------------
// Files

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file.string() + ": can't read");
  std::ostringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

void WriteFile(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) Fail(file.string() + ": can't write");
}

void CopyInto(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

json ReadJson(const fs::path& file) {
  const std::string text = ReadFile(file);
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) Fail(file.string() + ": malformed JSON");
  return doc;
}

std::string Md5Hex(std::string_view bytes) {
  std::string hex = engine::Md5Hex(bytes);
  if (hex.empty()) Fail("MD5 failed");
  return hex;
}

// Zips a package folder: its sub-folders and files at the archive's root, so entry names are paths
// relative to the town's resfile folder.
std::uint64_t ZipFolder(const fs::path& folder, const fs::path& zip) {
  std::vector<fs::path> parts;
  for (const auto& entry : fs::directory_iterator(folder)) parts.push_back(entry.path());
  std::sort(parts.begin(), parts.end());
  std::vector<std::string> paths;
  for (const auto& p : parts) paths.push_back(p.string());
  fs::create_directories(zip.parent_path());
  if (paths.empty() || !NV::Game::Core::ZipHelper::Zip(paths, zip.string()))
    Fail(zip.string() + ": can't zip");
  return fs::file_size(zip);
}

// ---------------------------------------------------------------------------------------------------
// Art recipes
//
// A town's art folder and bundle folders may hold art and tune recipes (app/art/render_tree.h). They are
// rendered in the staged copy before it is packed, so that the bundles hold the PNGs and WAVs they name.

void RenderRecipesIn(const fs::path& staged, const fs::path& source) {
  std::string error;
  if (!art::RenderRecipes(staged, art::Fonts{}, error)) Fail(source.string() + ": " + error);
}

// A copy of `from` at `to`, its recipes rendered.
void StageRendered(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive);
  RenderRecipesIn(to, from);
}

// ---------------------------------------------------------------------------------------------------
// Field authoring

constexpr char kRecordSep = '\x1e';
constexpr char kUnitSep = '\x1f';
constexpr char kGroupSep = '\x1d';

std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(sep, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// The author's value of a scalar field as the authoring helper reads it.
std::optional<std::string> ScalarText(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

// Gives the script components of one document their authored fields (see the file comment). Nothing of
// the town's code runs: the document is never built, and each script object is a bare instance of its
// class whose constructor, Awake and OnDestroy never run. Only the fields the author gave are recorded,
// so on a device every other field keeps what the class's constructor gives it.
class DocumentAuthor {
 public:
  DocumentAuthor(NV::Plugin::IL::ScriptDomain& domain, MonoClass* author, json& objects)
      : domain_(domain), author_(author), root_objects_(objects) {}

  // Rewrites the document's objects in place; false when they hold no "author" member (nothing to do).
  bool Author(const std::string& origin) {
    Collect(root_objects_);
    if (pending_.empty()) return false;
    for (const Pending& p : pending_) AuthorOne(p, origin);
    return true;
  }

 private:
  struct Pending {
    json* object = nullptr;     // the document object carrying the component
    json* component = nullptr;  // the component's entry
    json values{};
  };

  void Collect(json& objects) {
    if (!objects.is_array()) return;
    for (json& object : objects) {
      if (!object.is_object()) continue;
      if (object.contains("components") && object["components"].is_array())
        for (json& component : object["components"]) {
          if (!component.is_object() || component.value("type", "") != "ILBehaviour") continue;
          if (component.contains("author")) {
            pending_.push_back({&object, &component, component["author"]});
            component.erase("author");
          }
        }
      if (object.contains("children")) Collect(object["children"]);
    }
  }

  std::string Call(const char* method, std::vector<interp::Arg> args) {
    MonoMethod* m = domain_.interp().FindMethod(author_, method, static_cast<int>(args.size()));
    if (!m) Fail(std::string("the authoring helper has no ") + method);
    interp::InvokeResult r = interp::Invoke(m, nullptr, args);
    if (!r.ok()) Fail(std::string("the authoring helper's ") + method + " failed: " + r.error);
    return r.value ? interp::ToUtf8(reinterpret_cast<MonoString*>(r.value)) : "";
  }
  static interp::Arg Text(const std::string& s) {
    return interp::Arg::Object(reinterpret_cast<MonoObject*>(interp::NewString(s)));
  }

  json* ObjectById(const std::string& id, json& objects) {
    if (!objects.is_array()) return nullptr;
    for (json& o : objects) {
      if (!o.is_object()) continue;
      if (o.contains("id") && o["id"] == id) return &o;
      if (o.contains("children"))
        if (json* found = ObjectById(id, o["children"])) return found;
    }
    return nullptr;
  }

  // A document id for an object or component the records refer to, made up when it has none.
  std::string IdFor(json& entry) {
    if (!entry.contains("id")) {
      std::string id;
      do id = "authored_" + std::to_string(++made_ids_);
      while (ObjectById(id, root_objects_) || ComponentById(id, root_objects_));
      entry["id"] = id;
    }
    if (!entry["id"].is_string())
      Fail("an object's or component's \"id\" is not a text: " + entry["id"].dump());
    return entry["id"].get<std::string>();
  }
  json* ComponentById(const std::string& id, json& objects) {
    if (!objects.is_array()) return nullptr;
    for (json& o : objects) {
      if (!o.is_object()) continue;
      if (o.contains("components") && o["components"].is_array())
        for (json& c : o["components"])
          if (c.is_object() && c.contains("id") && c["id"] == id) return &c;
      if (o.contains("children"))
        if (json* found = ComponentById(id, o["children"])) return found;
    }
    return nullptr;
  }

  static std::string path_text(const json& value) {
    const json& p = value["$asset"];
    return p.is_string() ? p.get<std::string>() : "";
  }

  // The IL_OBJS entry and the record for one authored reference; Fail names the script, field and value.
  json Reference(const std::string& where, MonoObject* instance, const std::string& field, const json& value,
                 json& records) {
    const std::string at = where + ": field " + field + " = " + value.dump() + ": ";
    const auto kind_answer = Call("FieldKind", {interp::Arg::Object(instance), Text(field)});
    if (kind_answer.starts_with("!")) Fail(at + kind_answer.substr(1));
    const auto parts = Split(kind_answer, kUnitSep);
    if (parts.size() != 3) Fail(at + "the authoring helper gave no field kind");
    const std::string& kind = parts[0];
    const std::string& full_name = parts[1];
    const std::string& short_name = parts[2];
    if (value.is_null()) {
      records.push_back({{"type", "null"}, {"name", field}, {"data", "0"}});
      return nullptr;
    }
    if (kind == "value") Fail(at + "a field of type " + full_name + " takes no object reference");
    if (value.contains("$asset")) {
      // A prefab reaches scripts as the engine object Res.Load gives (copied with Instantiate), so it
      // goes in an Engine.Object field; every other asset in a field of its own type.
      const bool prefab = full_name == "Engine.Object" && path_text(value).ends_with(".prefab");
      if (kind == "object" && full_name != "Engine.Object")
        Fail(at + "a " + short_name + " field takes a scene object; a prefab goes in an Engine.Object field");
      if (kind != "asset" && !prefab) {
        if (full_name == "Engine.Object")
          Fail(at +
               "an Engine.Object field takes a prefab (a path ending in .prefab); give any other asset a "
               "field of its own type (Sprite, Texture2D, AudioClip, TextAsset)");
        Fail(at + "a field of type " + full_name + " takes a scene object, not an asset");
      }
      const std::string asset_type = prefab ? "Prefab" : short_name;
      const json& path = value["$asset"];
      if (!path.is_string() || !engine::IsSafeRelativePath(path.get<std::string>()))
        Fail(at + "\"$asset\" is not a safe asset path");
      if (!engine::Resources::FindAssetType(asset_type))
        Fail(at + "a field of type " + full_name + " takes no asset the engine loads");
      asset_refs_.push_back({at, path.get<std::string>(), asset_type});
      records.push_back({{"type", "@" + full_name}, {"name", field}, {"data", std::to_string(objs_.size())}});
      json entry = {{"$asset", path}, {"type", asset_type}};
      objs_.push_back(entry);
      return entry;
    }
    const json& ref = value["$ref"];
    if (!ref.is_string()) Fail(at + "\"$ref\" is not an id text");
    json* object = ObjectById(ref.get<std::string>(), root_objects_);
    if (!object) Fail(at + "no object with id " + ref.dump() + " in the document");
    const std::string object_name = object->value("name", ref.get<std::string>());
    json entry;
    std::string type;
    if (kind == "object") {
      entry = {{"$ref", IdFor(*object)}};
      type = "@" + full_name;
    } else if (kind == "script") {
      // The reader finds the component of exactly the declared class, never a subclass.
      bool carried = false;
      if (object->contains("components") && (*object)["components"].is_array())
        for (const json& c : (*object)["components"])
          carried =
              carried || (c.is_object() && c.value("type", "") == "ILBehaviour" && c.contains("fields") &&
                          c["fields"].is_object() && c["fields"].value("IL_TYPE", json()) == full_name);
      if (!carried)
        Fail(at + "object \"" + object_name + "\" carries no script component " + full_name +
             " (a subclass does not count)");
      entry = {{"$ref", IdFor(*object)}};
      type = "@@" + full_name;
    } else if (kind == "component") {
      if (short_name == "Transform" || short_name == "RectTransform")
        Fail(at + "a " + short_name +
             " field cannot be authored with {\"$ref\": id}; give the field a GameObject");
      json* component = nullptr;
      if (object->contains("components") && (*object)["components"].is_array())
        for (json& c : (*object)["components"])
          if (c.is_object() && c.value("type", "") == short_name) {
            component = &c;
            break;
          }
      if (!component) Fail(at + "object \"" + object_name + "\" has no " + short_name + " component");
      entry = {{"$ref", IdFor(*component)}};
      type = "@" + full_name;
    } else {
      Fail(at + "a field of type " + full_name + " takes an asset ({\"$asset\": path}), not a scene object");
    }
    records.push_back({{"type", type}, {"name", field}, {"data", std::to_string(objs_.size())}});
    objs_.push_back(entry);
    return entry;
  }

  void AuthorOne(const Pending& p, const std::string& origin) {
    const std::string object_name = p.object->value("name", "(no name)");
    const json& fields_in = (*p.component).contains("fields") ? (*p.component)["fields"] : json::object();
    const std::string script =
        fields_in.is_object() && fields_in.contains("IL_TYPE") && fields_in["IL_TYPE"].is_string()
            ? fields_in["IL_TYPE"].get<std::string>()
            : "";
    const std::string where =
        origin + ": " + object_name + ": script " + (script.empty() ? "(none)" : script);
    if (script.empty()) Fail(where + ": the component names no IL_TYPE");
    if (!p.values.is_object()) Fail(where + ": \"author\" is not an object");
    MonoClass* klass = domain_.FindScriptClass(script);
    if (!klass) Fail(where + ": the town's assembly has no script component class " + script);
    // A bare instance: no constructor of the town runs.
    MonoObject* instance = mono_object_new(domain_.interp().mono(), klass);
    if (!instance) Fail(where + ": the class can't be instantiated");

    objs_.clear();
    json refs = json::array();
    std::string scalar_fields;
    std::size_t scalar_count = 0;
    for (const auto& [field, value] : p.values.items()) {
      std::string problem;
      if (auto text = ScalarText(value)) {
        problem = Call("SetText", {interp::Arg::Object(instance), Text(field), Text(*text)});
      } else if (value.is_array()) {
        std::string joined;
        for (std::size_t i = 0; i < value.size(); ++i) {
          auto item = ScalarText(value[i]);
          if (!item)
            Fail(where + ": field " + field + " = " + value.dump() +
                 ": only arrays of numbers, booleans and texts");
          joined += (i ? std::string(1, kUnitSep) : "") + *item;
        }
        problem = Call("SetTexts", {interp::Arg::Object(instance), Text(field), Text(joined)});
      } else if (value.is_null() || (value.is_object() && value.size() == 1 &&
                                     (value.contains("$ref") || value.contains("$asset")))) {
        Reference(where, instance, field, value, refs);
        continue;
      } else {
        Fail(where + ": field " + field + " = " + value.dump() + ": unsupported authored value");
      }
      if (!problem.empty()) Fail(where + ": field " + field + " = " + value.dump() + ": " + problem);
      const std::string kind = Call("FieldKind", {interp::Arg::Object(instance), Text(field)});
      if (kind.starts_with("!"))
        Fail(where + ": field " + field + " = " + value.dump() + ": " + kind.substr(1));
      scalar_fields += (scalar_count++ ? std::string(1, kUnitSep) : "") + field;
    }

    const std::string saved = Call("SaveFields", {interp::Arg::Object(instance), Text(scalar_fields)});
    const auto group = saved.find(kGroupSep);
    if (group == std::string::npos) Fail(where + ": the record writer gave no object list");
    if (group + 1 != saved.size()) Fail(where + ": the record writer referred to objects for plain values");
    json records = json::array();
    for (const std::string& r : Split(std::string_view(saved).substr(0, group), kRecordSep)) {
      const auto parts = Split(r, kUnitSep);
      if (parts.size() != 3) Fail(where + ": a record the writer gave does not read back");
      records.push_back({{"type", parts[0]}, {"name", parts[1]}, {"data", parts[2]}});
    }
    if (records.empty() || records[0]["data"] != std::to_string(scalar_count))
      Fail(where + ": the record writer did not write every authored field");
    records[0]["data"] = std::to_string(scalar_count + refs.size());
    for (json& r : refs) records.push_back(std::move(r));
    json& fields = (*p.component)["fields"];
    fields["IL_ARGS"] = std::move(records);
    fields["IL_OBJS"] = objs_;
  }

 public:
  struct AssetRef {
    std::string at;    // the script, field and value, for a message
    std::string path;  // the asset's path in the town's bundles
    std::string type;  // the engine's asset kind ("Sprite", "Prefab", ...)
  };
  // The asset references the document's fields were given, for the caller to check against the bundles.
  const std::vector<AssetRef>& asset_refs() const { return asset_refs_; }

 private:
  NV::Plugin::IL::ScriptDomain& domain_;
  MonoClass* author_;
  json& root_objects_;
  std::vector<Pending> pending_;
  json objs_ = json::array();
  std::vector<AssetRef> asset_refs_;
  int made_ids_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// Towns

struct Options {
  fs::path api, author, settings, resources, content, package, history, work, shared_art, family_apps;
  std::string base_url;
  std::vector<std::string> packaged;
  std::vector<std::pair<fs::path, fs::path>> towns;  // folder, compiled assembly (empty: a promotion item)
};

// One file of a package version, relative to resfile.
struct PackageFile {
  fs::path file{};
  std::vector<std::string> dependencies{};  // other package files it needs loaded first
  std::vector<std::string> assets{};        // asset paths it holds
  std::vector<std::string> scenes{};        // scene paths it holds
};

struct Version {
  std::string time{};
  std::int64_t number = 0;
  fs::path resfile{};  // the whole package, laid out as installed
  std::map<std::string, PackageFile> files{};
  std::uint64_t zip_size = 0;
  fs::path zip{};
  std::uint64_t patch_size = 0;  // the patch producing this version from the one before; 0 for the first
  fs::path patch{};
  std::string head{};
};

struct BuiltTown {
  std::string code{};
  int item_type = 0;  // 1: a promotion item, without versions
  std::string diverted_store_id{}, diverted_app_bundle_id{};
  fs::path alert{};  // a promotion item's pop-up folder
  std::vector<Version> versions{};
  std::string art{};  // the art bundle's bytes
  std::string art_md5{};
  double intro_seconds = 0;  // the town's intro video, generated at build time; 0: none
};

std::int64_t PackageVersion(const std::string& time) {
  std::string digits;
  for (char c : time)
    if (c != '-' && c != ' ' && c != ':') digits += c;
  if (digits.empty() || digits.size() > 18 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
    Fail("\"" + time + "\" is not a package time (digits with '-', ' ' and ':')");
  return std::stoll(digits);
}

// The bundle folders of one version in an order where every bundle comes after those it depends on
// within the same version.
std::vector<std::pair<fs::path, json>> BundleFolders(const fs::path& bundles) {
  std::vector<std::pair<fs::path, json>> folders;
  if (!fs::is_directory(bundles)) return folders;
  for (const auto& entry : fs::directory_iterator(bundles))
    if (entry.is_directory()) folders.emplace_back(entry.path(), ReadJson(entry.path() / "bundle.json"));
  std::sort(folders.begin(), folders.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<std::pair<fs::path, json>> ordered;
  std::set<std::string> names, placed;
  for (auto& [dir, config] : folders) names.insert(config.value("name", ""));
  while (!folders.empty()) {
    auto ready = std::find_if(folders.begin(), folders.end(), [&](auto& f) {
      for (const auto& d : f.second.value("dependencies", json::array()))
        if (names.count(d.template get<std::string>()) && !placed.count(d.template get<std::string>()))
          return false;
      return true;
    });
    if (ready == folders.end()) Fail(bundles.string() + ": bundles depend on each other in a circle");
    placed.insert(ready->second.value("name", ""));
    ordered.push_back(std::move(*ready));
    folders.erase(ready);
  }
  return ordered;
}

class TownBuilder {
 public:
  TownBuilder(const Options& options, fs::path dir, fs::path assembly)
      : options_(options), dir_(std::move(dir)), assembly_(std::move(assembly)) {}

  BuiltTown Build() {
    town_json_ = ReadJson(dir_ / "town.json");
    town_.code = town_json_.value("code", "");
    if (!engine::IsSafeName(town_.code)) Fail(dir_.string() + "/town.json: \"code\" is not a safe name");
    if (const auto intro = town_json_.find("intro_video"); intro != town_json_.end()) {
      town_.intro_seconds = intro->is_object() ? intro->value("seconds", 0.0) : 0.0;
      if (!(town_.intro_seconds > 0 && town_.intro_seconds <= 120))
        Fail(town_.code + ": \"intro_video\" needs \"seconds\" between 0 and 120");
    }
    work_ = options_.work / town_.code;
    fs::remove_all(work_);
    if (assembly_.empty()) return BuildPromotion();
    LoadScripts();
    const json& versions = town_json_["versions"];
    if (!versions.is_array() || versions.empty()) Fail(town_.code + ": no versions");
    for (const json& v : versions) BuildVersion(v);
    for (std::size_t i = 1; i < town_.versions.size(); ++i) BuildPatch(i);
    for (std::size_t i = 0; i < town_.versions.size(); ++i) WriteHead(i);
    BuildArt();
    NV::Plugin::IL::ILGlobal::Clear();
    return std::move(town_);
  }

 private:
  BuiltTown BuildPromotion() {
    town_.item_type = 1;
    town_.diverted_store_id = town_json_.value("diverted_store_id", "");
    town_.diverted_app_bundle_id = town_json_.value("diverted_app_bundle_id", "");
    if (town_.diverted_app_bundle_id.empty() || town_.diverted_store_id.empty())
      Fail(town_.code + ": a promotion item needs \"diverted_store_id\" and \"diverted_app_bundle_id\"");
    if (town_json_.contains("versions")) Fail(town_.code + ": a promotion item has no package");
    // The "town_tolvik" pop-up has a fixed layout of its own among the app's resources; every other
    // promotion item brings the card its pop-up shows.
    if (town_.code != "town_tolvik") {
      town_.alert = dir_ / "alert";
      if (!fs::is_directory(town_.alert)) Fail(town_.code + ": a promotion item needs its pop-up in alert/");
    }
    BuildArt();
    return std::move(town_);
  }

  // The town's assembly goes through the lobby's own check, with every refusal named, before it is loaded
  // beside the authoring helper (whose extra lines never apply to the town: it is checked alone first).
  void LoadScripts() {
    auto bytes = [](const fs::path& p) {
      const std::string s = ReadFile(p);
      return std::vector<std::uint8_t>(s.begin(), s.end());
    };
    const std::vector<std::string> refusals = NV::Plugin::IL::ScriptDomain::ListRefusals(bytes(assembly_));
    if (!refusals.empty()) {
      std::string all;
      for (const std::string& r : refusals) all += "\n  " + r;
      Fail(assembly_.string() + ": the lobby refuses this assembly:" + all);
    }
    NV::Plugin::IL::ILGlobal::Clear();
    if (!NV::Plugin::IL::ILGlobal::Load(bytes(assembly_)))
      Fail(assembly_.string() + ": the script runtime refuses this assembly");
    if (!NV::Plugin::IL::ILGlobal::Load(bytes(options_.author)))
      Fail(options_.author.string() + ": the script runtime refuses the authoring helper");
    domain_ = NV::Plugin::IL::ILGlobal::AppDomain();
    author_ = domain_->FindScriptClass("Samples.Authoring.FieldAuthor");
    if (!author_) Fail(options_.author.string() + ": no Samples.Authoring.FieldAuthor");
  }

  void BuildVersion(const json& entry) {
    Version v;
    v.time = entry.value("time", "");
    v.number = PackageVersion(v.time);
    if (!town_.versions.empty() && v.number <= town_.versions.back().number)
      Fail(town_.code + ": versions must be listed oldest first");
    const std::string label = std::to_string(v.number);
    v.resfile = work_ / label / "resfile";
    if (!town_.versions.empty()) v.files = town_.versions.back().files;
    v.files["code/" + town_.code + ".dll"] = PackageFile{.file = assembly_};

    const fs::path folder = dir_ / entry.value("folder", "");
    for (auto& [bundle_dir, config] : BundleFolders(folder / "bundles")) {
      const std::string name = config.value("name", "");
      if (!engine::IsSafeRelativePath(name))
        Fail(bundle_dir.string() + ": bundle \"name\" is not a safe path");
      const fs::path staged = work_ / label / "stage" / bundle_dir.filename();
      const auto asset_refs = Stage(bundle_dir, staged, v.files);
      const fs::path out = work_ / label / "built" / name;
      engine::PackOptions pack{.source = staged, .output = out};
      engine::PackReport report;
      std::string error;
      if (!engine::PackFolder(pack, &report, &error)) Fail(error);
      for (const auto& d : report.dependencies)
        if (!v.files.count(d)) Fail(bundle_dir.string() + ": depends on " + d + ", which the package lacks");
      CheckAssets(asset_refs, out, report.dependencies, v.files);
      v.files[name] = PackageFile{
          .file = out, .dependencies = report.dependencies, .assets = report.assets, .scenes = report.scenes};
    }
    for (const auto& [name, f] : v.files) CopyInto(f.file, v.resfile / name);
    v.zip = work_ / label / "resfile.zip";
    v.zip_size = ZipFolder(v.resfile, v.zip);
    town_.versions.push_back(std::move(v));
  }

  // Copies a bundle folder and authors the script fields of its documents, with the bundles they refer
  // to loaded so that their asset references resolve as they will in the town.
  // Answers the asset references the documents' fields were given.
  std::vector<DocumentAuthor::AssetRef> Stage(const fs::path& from, const fs::path& to,
                                              const std::map<std::string, PackageFile>& files) {
    std::vector<DocumentAuthor::AssetRef> asset_refs;
    StageRendered(from, to);
    const json config = ReadJson(from / "bundle.json");
    std::vector<std::shared_ptr<engine::AssetBundle>> loaded;
    for (const auto& d : config.value("dependencies", json::array())) {
      auto f = files.find(d.get<std::string>());
      if (f == files.end()) Fail(from.string() + ": depends on " + d.dump() + ", which the package lacks");
      if (auto b = engine::AssetBundle::LoadFromFile(f->second.file.string())) loaded.push_back(b);
    }
    for (const auto& entry : fs::recursive_directory_iterator(to)) {
      const std::string file = entry.path().filename().string();
      if (!entry.is_regular_file()) continue;
      if (!file.ends_with(".scene.json") && !file.ends_with(".prefab.json")) continue;
      json doc = ReadJson(entry.path());
      if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        Fail((from / entry.path().lexically_relative(to)).string() +
             ": not a document (no \"objects\" list)");
      DocumentAuthor author(*domain_, author_, doc["objects"]);
      if (author.Author((from / entry.path().lexically_relative(to)).string()))
        WriteFile(entry.path(), doc.dump(1));
      asset_refs.insert(asset_refs.end(), author.asset_refs().begin(), author.asset_refs().end());
    }
    for (auto& b : loaded) b->Unload(true);
    return asset_refs;
  }

  // Every asset a field names loads from the bundle just packed or one it depends on, as the town will
  // load it: a path the bundles lack, or hold as another kind, fails the build naming the field.
  void CheckAssets(const std::vector<DocumentAuthor::AssetRef>& refs, const fs::path& packed,
                   const std::vector<std::string>& dependencies,
                   const std::map<std::string, PackageFile>& files) {
    if (refs.empty()) return;
    std::vector<std::shared_ptr<engine::AssetBundle>> loaded;
    for (const std::string& d : dependencies)
      if (auto f = files.find(d); f != files.end())
        if (auto b = engine::AssetBundle::LoadFromFile(f->second.file.string())) loaded.push_back(b);
    auto own = engine::AssetBundle::LoadFromFile(packed.string());
    if (!own) Fail(packed.string() + ": the bundle just packed does not load");
    loaded.insert(loaded.begin(), own);
    std::string missing;
    for (const auto& r : refs) {
      bool found = false;
      for (auto& b : loaded)
        found = found || (b->Contains(r.path) && b->LoadAsset(r.path, r.type) != nullptr);
      if (!found) {
        missing = r.at + "no bundle of the town holds " + r.path + " as a " + r.type +
                  " (the scene's bundle or one it depends on)";
        break;
      }
    }
    for (auto& b : loaded) b->Unload(true);
    if (!missing.empty()) Fail(missing);
  }

  // The files version i changed or added, zipped as one patch.
  void BuildPatch(std::size_t i) {
    Version& v = town_.versions[i];
    const Version& before = town_.versions[i - 1];
    const fs::path folder = work_ / std::to_string(v.number) / "patch";
    fs::remove_all(folder);
    bool any = false;
    for (const auto& [name, f] : v.files) {
      const auto old = before.files.find(name);
      if (old != before.files.end() && ReadFile(old->second.file) == ReadFile(f.file)) continue;
      CopyInto(f.file, folder / name);
      any = true;
    }
    if (!any) Fail(town_.code + ": version " + v.time + " changes nothing");
    v.patch = work_ / std::to_string(v.number) / (std::to_string(v.number) + ".zip");
    v.patch_size = ZipFolder(folder, v.patch);
    if (v.patch_size >= v.zip_size)
      Fail(town_.code + ": the patch to " + v.time + " is not smaller than the whole package");
  }

  void WriteHead(std::size_t i) {
    Version& v = town_.versions[i];
    // Rows: every bundle by name, then the assembly; each row lists the rows it depends on.
    std::vector<std::string> rows;
    for (const auto& [name, f] : v.files)
      if (!name.starts_with("code/")) rows.push_back(name);
    const std::string dll = "code/" + town_.code + ".dll";
    rows.push_back(dll);
    auto row_of = [&](const std::string& name) {
      return static_cast<int>(std::find(rows.begin(), rows.end(), name) - rows.begin());
    };
    json reslist = json::array(), reshash = json::object();
    for (const std::string& name : rows) {
      json row = {name, fs::file_size(v.resfile / name)};
      for (const auto& d : v.files.at(name).dependencies) row.push_back(row_of(d));
      reslist.push_back(std::move(row));
    }
    const std::string scene = town_json_.value("scene", "");
    bool scene_found = false;
    for (const std::string& name : rows) {
      const PackageFile& f = v.files.at(name);
      for (const auto& s : f.scenes) {
        const std::string scene_name = fs::path(s).stem().string();
        reshash[scene_name] = row_of(name);
        reshash[s] = row_of(name);
        scene_found = scene_found || scene_name == scene;
      }
      for (const auto& a : f.assets) reshash[a] = row_of(name);
    }
    if (!scene_found) Fail(town_.code + ": no bundle holds the scene \"" + scene + "\"");
    const std::string assembly = "Scripts/" + town_.code + ".dll";
    reshash[assembly] = row_of(dll);
    json patches = json::array();
    for (std::size_t k = 0; k <= i; ++k)
      patches.push_back({std::to_string(town_.versions[k].number), town_.versions[k].patch_size});
    json head = {{"name", town_.code},
                 {"time", v.time},
                 {"game", {{"scene", scene}, {"assembly", assembly}, {"name", town_json_.value("name", "")}}},
                 {"reslist", std::move(reslist)},
                 {"reshash", std::move(reshash)},
                 {"zip", {"resfile.zip", v.zip_size}},
                 {"patch_list", std::move(patches)}};
    v.head = head.dump(2) + "\n";
  }

  // The town's art folder and the shared art, staged as one folder.
  fs::path StageArt() {
    const fs::path staged = work_ / "art";
    fs::remove_all(staged);
    fs::create_directories(staged);
    fs::copy(dir_ / "art", staged, fs::copy_options::recursive);
    if (options_.shared_art.empty()) return staged;
    for (const auto& entry : fs::recursive_directory_iterator(options_.shared_art)) {
      if (!entry.is_regular_file()) continue;
      const fs::path to = staged / entry.path().lexically_relative(options_.shared_art);
      if (fs::exists(to)) Fail((dir_ / "art" / to.lexically_relative(staged)).string() + ": also shared art");
      CopyInto(entry.path(), to);
    }
    return staged;
  }

  void BuildArt() {
    const fs::path out = work_ / "art.bundle";
    const fs::path staged = StageArt();
    RenderRecipesIn(staged, dir_ / "art");
    engine::PackOptions pack{
        .source = staged, .output = out, .prefix = "Assets/App/res/game_list/" + town_.code};
    engine::PackReport report;
    std::string error;
    if (!engine::PackFolder(pack, &report, &error)) Fail(error);
    town_.art = ReadFile(out);
    town_.art_md5 = Md5Hex(town_.art);
  }

  const Options& options_;
  fs::path dir_, assembly_, work_;
  json town_json_;
  BuiltTown town_;
  NV::Plugin::IL::ScriptDomain* domain_ = nullptr;
  MonoClass* author_ = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Output

json Reply(json result) {
  return {{"code", 0}, {"msg", "ok"}, {"result", std::move(result)}};
}

json TownList(const Options& options, const std::vector<BuiltTown>& towns) {
  json items = json::array();
  int order = 0;
  for (const BuiltTown& t : towns) {
    json item = {{"game_code", t.code}, {"item_type", t.item_type}};
    if (t.item_type == 1) {
      item["diverted_store_id"] = t.diverted_store_id;
      item["diverted_app_bundle_id"] = t.diverted_app_bundle_id;
    } else {
      item["game_resource_url"] = options.base_url + "/towns/" + t.code;
      item["game_json_md5"] = Md5Hex(t.versions.back().head);
    }
    item["cartoon_resource_url"] = options.base_url + "/cartoon/" + t.art_md5;
    item["cartoon_resource_md5"] = t.art_md5;
    item["cartoon_resource_size"] = t.art.size();
    if (t.intro_seconds > 0)
      item["introduction_video"] = {{"show", 1}, {"url", options.base_url + "/videos/" + t.code + ".mp4"}};
    item["order_number"] = ++order;
    items.push_back(std::move(item));
  }
  return {{"game_items", std::move(items)}, {"plus_switch", 1}};
}

// A town's intro video: a generated clip of the town's length, written where the list points at it.
void WriteIntroVideo(const BuiltTown& t, const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::string error;
  if (!video::WriteClip(path.string(), {.width = 640, .height = 360, .seconds = t.intro_seconds}, error))
    Fail(t.code + ": the intro video can't be written: " + error);
}

void WriteContent(const Options& options, const std::vector<BuiltTown>& towns, const json& list) {
  const fs::path& c = options.content;
  WriteFile(c / "api/client/game/v1/list.json", Reply(list).dump(2) + "\n");
  const std::string app_version = engine::Settings::GetString("host.environment.app_version").value_or("");
  WriteFile(c / "api/client/app/v1/get_app_version.json",
            Reply({{"latest_version", app_version}}).dump(2) + "\n");
  json apps = json::array();
  if (!options.family_apps.empty()) {
    const fs::path staged = options.work / "family_apps";
    StageRendered(options.family_apps, staged);
    std::ifstream in(staged / "apps.json");
    const json given = json::parse(in, nullptr, false);
    if (!given.is_object() || !given.contains("apps") || !given["apps"].is_array())
      Fail(options.family_apps.string() + "/apps.json: needs an \"apps\" array");
    for (json app : given["apps"]) {
      const std::string icon = app.value("icon", "");
      if (!engine::IsSafeName(icon) || !fs::is_regular_file(staged / icon))
        Fail(options.family_apps.string() + ": no icon \"" + icon + "\"");
      CopyInto(staged / icon, c / "family_apps" / icon);
      app["icon"] = options.base_url + "/family_apps/" + icon;
      apps.push_back(std::move(app));
    }
  }
  WriteFile(c / "api/client/plus/v1/app/list.json", Reply({{"apps", apps}}).dump(2) + "\n");
  for (const BuiltTown& t : towns) {
    WriteFile(c / "cartoon" / t.art_md5, t.art);
    if (t.intro_seconds > 0) WriteIntroVideo(t, c / "videos" / (t.code + ".mp4"));
    if (t.versions.empty()) continue;
    const fs::path town = c / "towns" / t.code;
    const Version& current = t.versions.back();
    WriteFile(town / "sublist" / (t.code + ".json"), current.head);
    CopyInto(current.zip, town / "zip/resfile.zip");
    for (const Version& v : t.versions)
      if (!v.patch.empty()) CopyInto(v.patch, town / "patch" / (std::to_string(v.number) + ".zip"));
    for (const auto& [name, f] : current.files) CopyInto(current.resfile / name, town / "resfile" / name);
    for (const Version& v : t.versions) {
      const fs::path h = options.history / t.code / std::to_string(v.number);
      WriteFile(h / "sublist" / (t.code + ".json"), v.head);
      CopyInto(v.zip, h / "zip/resfile.zip");
    }
  }
}

void WritePackage(const Options& options, const std::vector<BuiltTown>& towns, const json& list) {
  const fs::path& p = options.package;
  if (!options.resources.empty())
    fs::copy(options.resources, p, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const std::string key = engine::Settings::Require("host.keys.nuko_key");
  auto cipher = NV::GameLobby::AES::Encrypt(list.dump(), key);
  if (!cipher)
    Fail("the packaged town list can't be encrypted: host.keys.nuko_key is not 16, 24 or 32 bytes");
  WriteFile(p / "game_config.txt", *cipher);
  for (const BuiltTown& t : towns) {
    WriteFile(p / "CartoonDatas" / t.art_md5, t.art);
    if (t.alert.empty()) continue;
    const fs::path alert = options.work / t.code / "alert";
    StageRendered(t.alert, alert);
    fs::create_directories(p / "UI/DivertAlertUI");
    fs::copy(alert, p / "UI/DivertAlertUI", fs::copy_options::recursive);
  }
  for (const std::string& code : options.packaged) {
    auto t = std::find_if(towns.begin(), towns.end(), [&](const BuiltTown& b) { return b.code == code; });
    if (t == towns.end() || t->versions.empty()) Fail("--packaged " + code + ": no such town");
    const Version& current = t->versions.back();
    if (t->intro_seconds > 0) WriteIntroVideo(*t, p / "game_video" / (t->code + ".mp4"));
    // The package has an <os> level: "android" on Android, "ios" on every other platform.
    for (const char* os : {"android", "ios"}) {
      const fs::path town = p / "GameDatas" / t->code / os;
      WriteFile(town / "sublist" / Md5Hex(current.head), current.head);
      WriteFile(town / "sublist" / (t->code + ".json"), current.head);
      for (const auto& [name, f] : current.files) CopyInto(current.resfile / name, town / "resfile" / name);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Command line

constexpr const char* kUsage =
    "usage: lobby-content --api DLL --author DLL --settings FILE --resources DIR --content DIR\n"
    "                     --package DIR --history DIR --work DIR --base-url URL [--shared-art DIR]\n"
    "                     [--packaged CODE]... --town DIR ASSEMBLY [--town DIR ASSEMBLY | --promotion "
    "DIR]...\n"
    "                     [--family-apps DIR]\n";

Options ParseArgs(const std::vector<std::string>& args) {
  Options o;
  std::map<std::string, fs::path*> paths = {{"--api", &o.api},
                                            {"--author", &o.author},
                                            {"--settings", &o.settings},
                                            {"--resources", &o.resources},
                                            {"--content", &o.content},
                                            {"--package", &o.package},
                                            {"--history", &o.history},
                                            {"--work", &o.work},
                                            {"--shared-art", &o.shared_art},
                                            {"--family-apps", &o.family_apps}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) Fail(args[i] + " needs a value\n" + kUsage);
      return args[++i];
    };
    if (auto p = paths.find(args[i]); p != paths.end()) {
      *p->second = value();
    } else if (args[i] == "--base-url") {
      o.base_url = value();
    } else if (args[i] == "--packaged") {
      o.packaged.push_back(value());
    } else if (args[i] == "--town") {
      fs::path dir = value();
      o.towns.emplace_back(dir, value());
    } else if (args[i] == "--promotion") {
      o.towns.emplace_back(value(), fs::path());
    } else {
      Fail("unknown argument " + args[i] + "\n" + kUsage);
    }
  }
  for (const auto& [name, path] : paths)
    if (path->empty() && name != "--resources" && name != "--shared-art" && name != "--family-apps")
      Fail(name + " is required\n" + kUsage);
  if (o.base_url.empty() || o.towns.empty())
    Fail(std::string("--base-url and a --town are required\n") + kUsage);
  while (!o.base_url.empty() && o.base_url.back() == '/') o.base_url.pop_back();
  return o;
}

// The authoring helper is our own build tool, not a town: it reads and sets script fields by reflection.
const std::vector<std::string> kAuthoringHelperAllowed = {
    "System.Reflection.*", "System.Type", "System.Activator", "System.Convert", "System.Array", "System.Enum",
};

int Check(const std::vector<std::string>& files) {
  if (files.empty()) Fail("usage: lobby-content check FILE.dll...");
  bool refused = false;
  for (const std::string& file : files) {
    const std::string s = ReadFile(file);
    const std::vector<std::string> refusals =
        NV::Plugin::IL::ScriptDomain::ListRefusals(std::vector<std::uint8_t>(s.begin(), s.end()));
    for (const std::string& r : refusals) std::cout << file << ": " << r << "\n";
    if (refusals.empty()) std::cout << file << ": accepted\n";
    refused = refused || !refusals.empty();
  }
  return refused ? 1 : 0;
}

// Builds the content of `options`' towns into its output folders.
int BuildContent(const Options& options) {
  engine::Debug::SetConsoleEcho(false);
  // Any error the engine or the script runtime logs while the content is made fails the build.
  std::vector<std::string> errors;
  auto token =
      engine::Debug::AddListener([&](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error || type == engine::LogType::Exception ||
            type == engine::LogType::Assert)
          errors.push_back(text);
      });
  if (!engine::Settings::Load(options.settings.string()))
    Fail(options.settings.string() + ": unusable settings");
  skeleton::RegisterSkeletonTypes();
  NV::Third::Extension::RegisterExtensionTypes();
  NV::Plugin::IL::RegisterComponentTypes();
  NV::Plugin::IL::ILGlobal::Configure(
      {.api_assembly = options.api.string(), .extra_allowed = kAuthoringHelperAllowed});

  // A build that fails half-way must not leave the previous content looking current: the outputs go
  // before anything is built, so a failure leaves none (and the lobby says so) rather than stale ones.
  for (const fs::path& out : {options.content, options.package, options.history}) fs::remove_all(out);
  std::vector<BuiltTown> towns;
  for (const auto& [dir, assembly] : options.towns) {
    engine::Engine::Reset({.packaged_path = options.work.string()});
    towns.push_back(TownBuilder(options, dir, assembly).Build());
    if (!errors.empty()) Fail(dir.string() + ": " + errors.front());
  }
  engine::Engine::Reset({.packaged_path = options.work.string()});
  engine::Debug::RemoveListener(token);

  const json list = TownList(options, towns);
  WriteContent(options, towns, list);
  WritePackage(options, towns, list);
  std::cout << "lobby-content: " << towns.size() << " towns into " << options.content.string() << " and "
            << options.package.string() << "\n";
  return 0;
}

// Compiles the C# files under `scripts` into `dll` against the engine facade, as the sample towns are
// compiled, but with the author's warnings left as warnings. The compiler is started directly with its
// arguments (no shell), so no file name of the town is ever read as a command.
void CompileTown(const fs::path& scripts, const fs::path& api, const fs::path& dll) {
  std::vector<std::string> sources;
  for (const auto& entry : fs::recursive_directory_iterator(scripts))
    if (entry.is_regular_file() && entry.path().extension() == ".cs")
      sources.push_back(entry.path().string());
  std::sort(sources.begin(), sources.end());
  if (sources.empty()) Fail(scripts.string() + ": no .cs files");
  fs::create_directories(dll.parent_path());
  fs::remove(dll);
  std::vector<std::string> argv = {LOBBY_CONTENT_MCS,
                                   "-noconfig",
                                   "-nologo",
                                   "-target:library",
                                   "-debug",
                                   "-r:System.dll",
                                   "-r:System.Core.dll",
                                   "-r:" + api.string(),
                                   "-out:" + dll.string()};
  for (std::string& s : sources) {
    // A file name that starts like an option would be read as one.
    if (s.starts_with("-")) s = "./" + s;
    argv.push_back(std::move(s));
  }
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  std::cout.flush();
  pid_t pid = 0;
  if (const int e = posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ); e != 0)
    Fail(std::string("can't start the C# compiler ") + raw[0] + ": " + std::strerror(e));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) Fail(std::string("lost the C# compiler: ") + std::strerror(errno));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::is_regular_file(dll))
    Fail(scripts.string() + ": the town's scripts do not compile (see the compiler's lines above)");
}

// lobby-content build TOWN_DIR OUT_DIR: one town folder, its scripts compiled here, built with this
// build tree's facade, authoring helper, settings and shared art.
int BuildOne(const std::vector<std::string>& args) {
  if (args.size() != 2) Fail("usage: lobby-content build TOWN_DIR OUT_DIR");
  const fs::path dir = args[0], out = args[1];
  if (!fs::is_regular_file(dir / "town.json") || !fs::is_directory(dir / "scripts"))
    Fail(dir.string() + ": not a town folder (it needs town.json and scripts/)");
  const std::string code = ReadJson(dir / "town.json").value("code", "");
  if (!engine::IsSafeName(code)) Fail((dir / "town.json").string() + ": \"code\" is not a safe name");
  Options o;
  o.api = LOBBY_CONTENT_API;
  o.author = LOBBY_CONTENT_AUTHOR;
  o.settings = LOBBY_CONTENT_SETTINGS;
  o.shared_art = LOBBY_CONTENT_SHARED_ART;
  o.resources = LOBBY_CONTENT_RESOURCES;
  o.base_url = LOBBY_CONTENT_DEFAULT_BASE_URL;
  o.content = out / "content";
  o.package = out / "package";
  o.history = out / "history";
  o.work = out / "work";
  const fs::path dll = out / "scripts" / (code + ".dll");
  CompileTown(dir / "scripts", o.api, dll);
  o.towns.emplace_back(dir, dll);
  return BuildContent(o);
}

int Run(const std::vector<std::string>& args) {
  if (!args.empty() && args.front() == "check") return Check({args.begin() + 1, args.end()});
  if (!args.empty() && args.front() == "build") return BuildOne({args.begin() + 1, args.end()});
  return BuildContent(ParseArgs(args));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const BuildError& e) {
    std::cerr << "lobby-content: error: " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "lobby-content: error: " << e.what() << "\n";
  }
  return 1;
}
