#pragma once
// A mixer: a tree of groups under "Master", each with a volume in dB, and named parameters exposed to
// code. A source routed to a group is heard at its own volume times the gain of the group and of every
// group above it; a group at or below -80 dB is silent.
//
// Mixers are assets ("Audio/Main" is "Audio/Main.mixer.json"):
//   {"groups": ["Master/Effect", {"path": "Master/Music", "volume": -6}],
//    "exposed": [{"name": "EffectVolume", "group": "Master/Effect"}]}
// "Master" is always there; a group's parents are made when missing. An exposed parameter drives the
// volume of its group. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup final : public Object {
 public:
  // The quietest volume: at or below it a group is silent.
  static constexpr float kSilentDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  std::string_view TypeName() const override { return "AudioMixerGroup"; }

  // "Master/Effect". The group's name is its last segment.
  const std::string& path() const { return path_; }
  // Null for "Master". A group keeps its parents alive.
  const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
  // The mixer holding the group; null once the mixer is gone.
  std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }

  // This group's own volume in dB (its default, or what an exposed parameter set).
  float volumeDb() const { return volume_db_; }
  // Linear gain of this group and its parents: 0 when any of them is at or below kSilentDb.
  float gain() const;

  // Use AudioMixer::Create.
  AudioMixerGroup(std::string path, std::shared_ptr<AudioMixerGroup> parent, float volume_db);

 private:
  friend class AudioMixer;
  std::string path_;
  std::shared_ptr<AudioMixerGroup> parent_;
  std::weak_ptr<AudioMixer> mixer_;
  float default_db_ = 0.0f;
  float volume_db_ = 0.0f;
};

struct AudioMixerGroupSettings {
  std::string path{};   // "Master/Effect"
  float volume = 0.0f;  // dB
};

struct AudioMixerExposedParameter {
  std::string name{};   // "EffectVolume"
  std::string group{};  // the path of the group whose volume it drives
};

struct AudioMixerSettings {
  std::vector<AudioMixerGroupSettings> groups{};
  std::vector<AudioMixerExposedParameter> exposed{};
};

class AudioMixer final : public Object {
 public:
  // Null with `error` set when a path is malformed (empty segments, not under "Master") or an exposed
  // parameter is unnamed, duplicated or names no group.
  static std::shared_ptr<AudioMixer> Create(std::string name, const AudioMixerSettings& settings,
                                            std::string& error);
  // The asset form (see the header comment).
  static std::shared_ptr<AudioMixer> FromJson(std::string_view text, std::string name, std::string& error);

  std::string_view TypeName() const override { return "AudioMixer"; }

  const std::shared_ptr<AudioMixerGroup>& masterGroup() const { return groups_.front(); }
  // Every group, parents before their children.
  const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }
  // Groups whose path holds `subPath` as whole segments ("Effect", "Master/Effect"), in tree order.
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;

  // Sets an exposed parameter in dB, clamped to [kSilentDb, kMaxDb]; false for an unknown name.
  bool SetFloat(std::string_view name, float value);
  // The parameter's current value; false (value untouched) for an unknown name.
  bool GetFloat(std::string_view name, float& value) const;
  // Puts the parameter back to its group's default volume; false for an unknown name.
  bool ClearFloat(std::string_view name);

  // Use Create.
  explicit AudioMixer(std::string name);

 private:
  struct Exposed {
    std::string name;
    std::shared_ptr<AudioMixerGroup> group;
  };
  const Exposed* FindExposed(std::string_view name) const;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  std::vector<Exposed> exposed_;
};

}  // namespace engine
