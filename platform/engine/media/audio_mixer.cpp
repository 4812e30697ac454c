/*
 * Builds a tree of volume groups from settings or JSON and lets named parameters change group
 * volumes at run time. FromJson checks only the document's shape and hands the settings to Create,
 * which validates paths and names, builds the groups, then binds the parameters. Groups hold their
 * parents, and a group's gain is worked out on request by walking up to the root, so a changed
 * volume shows in the next call for it and its descendants.
 */
#include "platform/engine/media/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

float ClampDb(float db) {
  // std::clamp would let NaN through, since its comparisons are false, and the gain would become
  // NaN.
  if (std::isnan(db)) return 0.0f;
  return std::clamp(db, AudioMixerGroup::kSilentDb, AudioMixerGroup::kMaxDb);
}

bool SplitPath(std::string_view path, std::vector<std::string>& segments) {
  segments.clear();
  std::size_t start = 0;
  while (true) {
    const auto slash = path.find('/', start);
    const auto seg =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Rejects an empty path and leading, trailing or doubled slashes. `segments` may then be
    // partly filled, so callers must check the result.
    if (seg.empty()) return false;
    segments.emplace_back(seg);
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

}  // namespace

AudioMixerGroup::AudioMixerGroup(std::string path, std::shared_ptr<AudioMixerGroup> parent, float volume_db)
    : Object(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1)),
      path_(std::move(path)),
      parent_(std::move(parent)),
      default_db_(ClampDb(volume_db)),
      volume_db_(default_db_) {}

float AudioMixerGroup::gain() const {
  float g = 1.0f;
  for (const AudioMixerGroup* at = this; at; at = at->parent_.get()) {
    // One group at the silent floor mutes everything below it with an exact 0, which the decibel
    // formula would never reach.
    if (at->volume_db_ <= kSilentDb) return 0.0f;
    // Decibels become linear factors that multiply: -6 dB under -6 dB is about 0.5 * 0.5 = 0.25.
    g *= std::pow(10.0f, at->volume_db_ / 20.0f);
  }
  return g;
}

AudioMixer::AudioMixer(std::string name) : Object(std::move(name)) {}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name, const AudioMixerSettings& settings,
                                               std::string& error) {
  auto mixer = std::make_shared<AudioMixer>(std::move(name));
  auto& groups = mixer->groups_;
  // The root comes first and exists even with empty settings; `groups.front()` below relies on it.
  groups.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr, 0.0f));
  auto find = [&](std::string_view path) -> std::shared_ptr<AudioMixerGroup> {
    for (auto& g : groups)
      if (g->path() == path) return g;
    return nullptr;
  };
  std::vector<std::string> segments;
  for (const auto& wanted : settings.groups) {
    // SplitPath succeeds only with at least one segment, so `front()` is valid after it.
    if (!SplitPath(wanted.path, segments) || segments.front() != "Master") {
      error = "group path '" + wanted.path + "' is not a path under \"Master\"";
      return nullptr;
    }
    std::string path = "Master";
    std::shared_ptr<AudioMixerGroup> parent = groups.front();
    // Creates missing ancestors at 0 dB and reuses existing groups: "Master/A/B" alone adds both
    // "Master/A" and "Master/A/B".
    for (std::size_t i = 1; i < segments.size(); ++i) {
      path += "/" + segments[i];
      auto group = find(path);
      if (!group) {
        group = std::make_shared<AudioMixerGroup>(path, parent, 0.0f);
        groups.push_back(group);
      }
      parent = group;
    }
    // For the path "Master" the loop is skipped and this sets the root itself. If a path is listed
    // twice, the last volume wins.
    parent->default_db_ = parent->volume_db_ = ClampDb(wanted.volume);
  }
  for (const auto& p : settings.exposed) {
    if (p.name.empty()) {
      error = "an exposed parameter has no name";
      return nullptr;
    }
    // FindExposed returns the first match, so a second entry of the same name could never be
    // reached.
    if (mixer->FindExposed(p.name)) {
      error = "exposed parameter '" + p.name + "' is declared twice";
      return nullptr;
    }
    // Runs after all groups are built, so a parameter may also name an ancestor that was created
    // implicitly.
    auto group = find(p.group);
    if (!group) {
      error = "exposed parameter '" + p.name + "' names no group ('" + p.group + "')";
      return nullptr;
    }
    mixer->exposed_.push_back({p.name, group});
  }
  for (auto& g : groups) g->mixer_ = mixer;
  return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string_view text, std::string name,
                                                 std::string& error) {
  // The false argument turns off exceptions; malformed text gives a discarded value instead.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "a mixer is a JSON object";
    return nullptr;
  }
  AudioMixerSettings settings;
  if (auto groups = doc.find("groups"); groups != doc.end()) {
    // The comma expression stores the message and then returns null.
    if (!groups->is_array()) return error = "\"groups\" is not an array", nullptr;
    for (const auto& g : *groups) {
      AudioMixerGroupSettings s;
      // A bare string leaves the volume at the settings struct's default.
      if (g.is_string()) {
        s.path = g.get<std::string>();
      } else if (g.is_object() && g.contains("path") && g["path"].is_string()) {
        s.path = g["path"].get<std::string>();
        if (auto v = g.find("volume"); v != g.end()) {
          if (!v->is_number()) return error = "group '" + s.path + "': \"volume\" is not a number", nullptr;
          s.volume = v->get<float>();
        }
      } else {
        return error = "a group is a path or an object with a \"path\"", nullptr;
      }
      settings.groups.push_back(std::move(s));
    }
  }
  if (auto exposed = doc.find("exposed"); exposed != doc.end()) {
    if (!exposed->is_array()) return error = "\"exposed\" is not an array", nullptr;
    for (const auto& e : *exposed) {
      if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("group") ||
          !e["group"].is_string())
        return error = "an exposed parameter is an object with a \"name\" and a \"group\"", nullptr;
      settings.exposed.push_back({e["name"].get<std::string>(), e["group"].get<std::string>()});
    }
  }
  return Create(std::move(name), settings, error);
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<std::shared_ptr<AudioMixerGroup>> out;
  if (subPath.empty()) return out;
  // Slashes around both sides make only whole segments match: "Music" finds "Master/Music" and
  // "Master/Music/Drums", but not "Master/MusicBox".
  const std::string needle = "/" + std::string(subPath) + "/";
  for (const auto& g : groups_)
    if (("/" + g->path() + "/").find(needle) != std::string::npos) out.push_back(g);
  return out;
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view name) const {
  for (const auto& e : exposed_)
    if (e.name == name) return &e;
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  const Exposed* e = FindExposed(name);
  if (!e) return false;
  // The entry is const but the group it points to is not. Parameters naming the same group share
  // this one volume, so the latest write counts.
  e->group->volume_db_ = ClampDb(value);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  const Exposed* e = FindExposed(name);
  if (!e) return false;
  value = e->group->volume_db_;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  const Exposed* e = FindExposed(name);
  if (!e) return false;
  // Restores the volume from the settings, or 0 dB for a group they did not list.
  e->group->volume_db_ = e->group->default_db_;
  return true;
}

}  // namespace engine
