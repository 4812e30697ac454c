/*
 * Builds timelines from JSON and works out how long they last. FromJson reads the document's
 * duration, then creates each track by its type, fills in its curves or activation setting and has
 * ReadClips add the clips. The first problem ends the read with null and a message in error, so a
 * partly read timeline is not returned. Duration is computed on each call from the tracks' EndTime
 * unless a fixed one is set, so later edits to clips or curves count.
 */
#include "platform/engine/anim/timeline_asset.h"

#include <algorithm>

#include "platform/engine/anim/detail/anim_json.h"
#include "platform/engine/resources.h"

namespace engine {
namespace {

// Appends the track's clips to out, whatever the track's type. A missing "clips" key is fine and
// leaves the track without clips. On failure the clips read so far remain in out, which FromJson
// then drops along with the timeline.
bool ReadClips(const nlohmann::json& track, TrackAsset& out, bool audio, std::string& error) {
  const auto clips = track.find("clips");
  if (clips == track.end()) return true;
  if (!clips->is_array()) {
    error = "track '" + out.name() + "': \"clips\" must be an array";
    return false;
  }
  for (const auto& c : *clips) {
    if (!c.is_object()) {
      error = "track '" + out.name() + "': a clip is not an object";
      return false;
    }
    TimelineClip clip;
    std::string sound;
    if (!detail::ReadNumber(c, "start", clip.start, error) ||
        !detail::ReadNumber(c, "duration", clip.duration, error) ||
        !detail::ReadNumber(c, "clipIn", clip.clipIn, error) ||
        !detail::ReadString(c, "displayName", clip.displayName, error) ||
        !detail::ReadString(c, "clip", sound, error))
      return false;
    // Negative values are refused; a zero duration is allowed, though such a clip ends where it
    // starts.
    if (clip.duration < 0 || clip.start < 0) {
      error = "track '" + out.name() + "': a clip has a negative start or duration";
      return false;
    }
    if (audio) {
      auto asset = std::make_shared<AudioPlayableAsset>();
      if (!sound.empty()) {
        std::string why;
        // Sounds are loaded while the timeline is read, so one that is not found, or is not an
        // AudioClip, fails the whole timeline here and not during playback.
        auto loaded = std::dynamic_pointer_cast<AudioClip>(Resources::Load(sound, typeid(AudioClip), &why));
        if (!loaded) {
          error = "track '" + out.name() + "': sound '" + sound + "': " + (why.empty() ? "not found" : why);
          return false;
        }
        asset->set_clip(std::move(loaded));
      }
      // An audio clip without a display name shows its sound's path. A clip with no sound at all
      // still gets an asset, with a null sound inside, which the director passes over.
      if (clip.displayName.empty()) clip.displayName = sound;
      clip.asset = std::move(asset);
    }
    out.clips().push_back(std::move(clip));
  }
  return true;
}

}  // namespace

// Takes the maximum over all clips because they need not be sorted by time. A track without clips
// ends at 0.
double TrackAsset::EndTime() const {
  double end = 0;
  for (const auto& c : clips_) end = std::max(end, c.end());
  return end;
}

// The later of the last clip end and the last key counts. Just the final key of each curve is
// looked at, which relies on keys being in time order; curves without keys are skipped because
// back() on an empty list is undefined.
double PropertyTrack::EndTime() const {
  double end = TrackAsset::EndTime();
  for (const auto& c : curves_)
    if (c.curve.length() > 0) end = std::max(end, static_cast<double>(c.curve.keys().back().time));
  return end;
}

double TimelineAsset::duration() const {
  // A fixed duration wins even over longer content: with 0.5 set and a clip ending at 2, the
  // timeline ends at 0.5. Otherwise the longest track decides, muted ones included.
  if (fixed_duration_ > 0) return fixed_duration_;
  double end = 0;
  for (const auto& t : tracks_) end = std::max(end, t->EndTime());
  return end;
}

// Names are not checked for duplicates when tracks are added, so a second track with the same name
// can't be reached through here.
TrackAsset* TimelineAsset::FindTrack(std::string_view name) const {
  for (const auto& t : tracks_)
    if (t->name() == name) return t.get();
  return nullptr;
}

std::shared_ptr<TimelineAsset> TimelineAsset::FromJson(std::string_view text, std::string name,
                                                       std::string& error) {
  nlohmann::json doc;
  if (!detail::ParseObject(text, doc, error)) return nullptr;
  auto timeline = std::make_shared<TimelineAsset>(std::move(name));
  double duration = 0;
  if (!detail::ReadNumber(doc, "duration", duration, error)) return nullptr;
  // The setter turns a negative duration into 0, which means none is fixed and the content
  // decides.
  timeline->set_fixedDuration(duration);
  const auto tracks = doc.find("tracks");
  if (tracks == doc.end()) return timeline;
  if (!tracks->is_array()) {
    error = "\"tracks\" must be an array";
    return nullptr;
  }
  for (const auto& t : *tracks) {
    if (!t.is_object()) {
      error = "a track is not an object";
      return nullptr;
    }
    std::string track_name, type;
    if (!detail::ReadString(t, "name", track_name, error) || !detail::ReadString(t, "type", type, error))
      return nullptr;
    // The name is required because directors find a track's target by it.
    if (track_name.empty()) {
      error = "a track needs a \"name\"";
      return nullptr;
    }
    std::shared_ptr<TrackAsset> track;
    if (type == "Property") {
      auto p = std::make_shared<PropertyTrack>(track_name);
      if (auto curves = t.find("curves"); curves != t.end()) {
        std::vector<CurveBinding> bindings;
        if (!detail::ReadCurveBindings(*curves, bindings, error)) {
          // The prefix is added to the message already set by the reader, so it names both the
          // track and the fault in its curves.
          error = "track '" + track_name + "': " + error;
          return nullptr;
        }
        for (auto& b : bindings) p->AddCurve(std::move(b));
      }
      track = p;
    } else if (type == "Activation") {
      auto a = std::make_shared<ActivationTrack>(track_name);
      // This default stands when the document gives no state. An unknown word is an error, not a
      // silent fallback to it.
      std::string post = "LeaveAsIs";
      if (!detail::ReadString(t, "postPlaybackState", post, error)) return nullptr;
      if (post == "Active")
        a->set_postPlaybackState(ActivationPostPlayback::Active);
      else if (post == "Inactive")
        a->set_postPlaybackState(ActivationPostPlayback::Inactive);
      else if (post == "Revert")
        a->set_postPlaybackState(ActivationPostPlayback::Revert);
      else if (post != "LeaveAsIs") {
        error = "track '" + track_name + "': unknown postPlaybackState '" + post + "'";
        return nullptr;
      }
      track = a;
    } else if (type == "Audio") {
      track = std::make_shared<AudioTrack>(track_name);
    } else {
      // A track with no "type" also ends here, since its type string is still empty.
      error = "track '" + track_name + "': unknown type '" + type + "'";
      return nullptr;
    }
    bool muted = false;
    // Clips are read after the type is settled because audio clips alone have their "clip" string
    // loaded as a sound.
    if (!detail::ReadBool(t, "muted", muted, error) || !ReadClips(t, *track, type == "Audio", error))
      return nullptr;
    track->set_muted(muted);
    timeline->AddTrack(std::move(track));
  }
  return timeline;
}

}  // namespace engine
