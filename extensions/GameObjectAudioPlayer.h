#pragma once
// One sound on a scene object: a clip in memory, a sound file fetched from a URL, or a local sound file.
// Each player is its own component with its own audio source and a process-wide id (from 1, never
// reused); `GameObjectAudioExtension` drives players by (object, id). State reports go to an optional
// callback; with `autoDie` the component removes itself when the sound has completed.
//
// States: Init -> Playing (clip) or Downloading (URL, path) -> Playing -> Complete, with Pause and
// Resume (-> Playing at once) in between. A download that arrives starts the sound only while the player
// is still Downloading: a player paused or stopped meanwhile keeps the clip and stays as it is. A player
// with a clip plays again from the start after it ended or was stopped (`play`).
//
// Downloads are engine web requests with normal certificate validation and a body cap
// (`maxDownloadBytes`); the format is taken from the bytes (WAV or MPEG audio), and a body that does
// not decode is a failure. A failure is logged once and completes the player. URLs are http, https or
// "file://" inside the app's folders; anything else completes at once with an error line. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"

namespace NV::Third::Extension {

class GameObjectAudioPlayer : public engine::MonoBehaviour {
 public:
  enum class PlayerState : int {
    Init = 0,
    Downloading = 1,
    Playing = 2,
    Pause = 3,
    Resume = 4,
    Complete = 5
  };
  // (player, state as int); the player is alive during the call.
  using AudioPlayerDelegate = std::function<void(GameObjectAudioPlayer* player, int state)>;

  std::string_view TypeName() const override { return "GameObjectAudioPlayer"; }

  // Largest sound body a download takes, in bytes; a larger one fails the download.
  static inline std::uint64_t maxDownloadBytes = 32u << 20;
  // The last id given; the next player gets one more.
  static inline std::int32_t autoGUID = 0;
  static std::int32_t GeneratorGUID();

  engine::Ref<engine::AudioSource> source;
  std::int32_t guid = 0;
  std::string url;
  bool requestSented = false;
  PlayerState state = PlayerState::Init;
  bool autoDie = true;
  AudioPlayerDelegate playerDelegate;

  void play_audio(std::shared_ptr<engine::AudioClip> clip);
  void play_with_url(const std::string& newUrl);
  void play_with_file(const std::string& path);
  // Starts the clip from the start (state Playing); without a clip, downloads `url` when there is one.
  void play();
  void pause();
  void resume();
  // Stops the source; state Complete (which removes the component with `autoDie`).
  void stop();
  // Stops and plays again from the start, without passing through Complete.
  void replay();
  void set_volume(float v);
  void set_loop(bool trueOrfalse);
  float get_current_time() const;
  float GetAudioClipLength() const;
  bool is_playing() const;
  bool is_pause() const;
  bool is_complete() const { return state == PlayerState::Complete; }
  bool is_contain_url(const std::string& other) const { return url == other; }
  bool is_contain_path(const std::string& path) const { return url == UrlFromPath(path); }
  static std::string UrlFromPath(const std::string& path) { return "file://" + path; }
  void SetDelegate(AudioPlayerDelegate dele) { playerDelegate = std::move(dele); }
  void auto_destroy(bool bl = true) { autoDie = bl; }
  std::int32_t get_guid() const { return guid; }
  PlayerState get_state() const { return state; }
  void change_state_to(PlayerState status);
  void ReportState(const std::string& msg = "");
  void die();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartDownload();
  engine::Routine Download(std::string target);

  bool downloading_ = false;           // the download routine is waiting for its transfer
  bool paused_while_playing_ = false;  // Pause caught the sound playing, so Resume unpauses it
};

}  // namespace NV::Third::Extension
