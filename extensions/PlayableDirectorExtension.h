#pragma once
// Swapping the sound of a timeline's audio clip. The director must be present (a null one gives null or
// false).
#include <memory>
#include <string_view>

namespace engine {
class AudioClip;
class AudioTrack;
class PlayableDirector;
}  // namespace engine

namespace NV::Third::Extension {

class PlayableDirectorExtension {
 public:
  PlayableDirectorExtension() = delete;

  // The first track of the director's timeline that is an audio track named exactly `trackname`; null
  // when none.
  static engine::AudioTrack* get_audio_track_with_name(engine::PlayableDirector* director,
                                                       std::string_view trackname);
  // Stops the director (always), then gives the `index`-th clip of the track (counted from 1) the sound
  // `audioClip` and evaluates the director once. False when the track is missing or that clip is no
  // audio clip.
  static bool replace_audio_with_index(engine::PlayableDirector* director, std::string_view trackname,
                                       std::shared_ptr<engine::AudioClip> audioClip, int index = 1);
  // Stops the director (always), then gives the first audio clip of the track shown as `clipname` the
  // sound `audioClip` and rebinds the director's outputs. False when the track or the clip is missing.
  static bool replace_audio_with_clip_name(engine::PlayableDirector* director, std::string_view trackname,
                                           std::shared_ptr<engine::AudioClip> audioClip,
                                           std::string_view clipname);
};

}  // namespace NV::Third::Extension
