/*
 * Finds an audio track by name in a director's timeline and puts another sound into one of its
 * clips. Both replace methods stop the director first, then look the track up, and differ in how
 * they pick the clip and in how they make the director take up the change.
 */
#include "extensions/PlayableDirectorExtension.h"

#include "platform/engine/anim/playable_director.h"
#include "platform/engine/anim/timeline_asset.h"
#include "platform/engine/media/audio_clip.h"

namespace NV::Third::Extension {

engine::AudioTrack* PlayableDirectorExtension::get_audio_track_with_name(engine::PlayableDirector* director,
                                                                         std::string_view trackname) {
  if (!engine::IsAlive(director) || !director->playableAsset()) return nullptr;
  // Tracks of other kinds fail the cast and are passed over, even when their name matches.
  for (const auto& track : director->playableAsset()->GetOutputTracks()) {
    auto* audio = dynamic_cast<engine::AudioTrack*>(track.get());
    if (audio && audio->name() == trackname) return audio;
  }
  return nullptr;
}

bool PlayableDirectorExtension::replace_audio_with_index(engine::PlayableDirector* director,
                                                         std::string_view trackname,
                                                         std::shared_ptr<engine::AudioClip> audioClip,
                                                         int index) {
  if (!engine::IsAlive(director)) return false;
  director->Stop();
  engine::AudioTrack* track = get_audio_track_with_name(director, trackname);
  // `index` counts from 1: with three clips, 1 to 3 pass, and 3 reads element 2. The check must
  // precede the subscript, since an index of 0 would read element -1.
  if (!track || index < 1 || index > static_cast<int>(track->clips().size())) return false;
  auto* asset = dynamic_cast<engine::AudioPlayableAsset*>(track->clips()[index - 1].asset.get());
  if (!asset) return false;
  asset->set_clip(std::move(audioClip));
  director->Evaluate();
  return true;
}

bool PlayableDirectorExtension::replace_audio_with_clip_name(engine::PlayableDirector* director,
                                                             std::string_view trackname,
                                                             std::shared_ptr<engine::AudioClip> audioClip,
                                                             std::string_view clipname) {
  if (!engine::IsAlive(director)) return false;
  director->Stop();
  engine::AudioTrack* track = get_audio_track_with_name(director, trackname);
  if (!track) return false;
  for (engine::TimelineClip& clip : track->clips()) {
    auto* asset = dynamic_cast<engine::AudioPlayableAsset*>(clip.asset.get());
    // A clip with the right name but no audio asset does not end the search; a later one may still
    // match. `audioClip` is moved from at most once, because the method returns right after.
    if (clip.displayName != clipname || !asset) continue;
    asset->set_clip(std::move(audioClip));
    director->RebindPlayableGraphOutputs();
    return true;
  }
  return false;
}

}  // namespace NV::Third::Extension
