#pragma once
// The companion's animations by their short names (without `NukoCompanion::kAnimationPrefix`): every one
// its sequences and flights play, so its skeleton must hold them all.
#include <string>
#include <vector>

namespace companion_test {

// Every short animation name the character plays.
inline const std::vector<std::string>& AnimationNames() {
  static const std::vector<std::string> names = {
      "box_show",       "nuko_goout",      "nuko_hide",        "wellcome_01",       "wellcome_02",
      "wellcome_03",    "wellcome_04",     "fist_tip_market",  "gameback_00",       "nuko_idle01",
      "nuko_idle02",    "house_idle01",    "house_idle02",     "house_idle03",      "clicknuko_01",
      "clicknuko_02",   "show_02",         "show_03",          "show_ball",         "show_guitar",
      "show_12",        "show_13",         "findnew_01",       "findnew_10",        "recommend_03",
      "recommend_10",   "bubble_01_goout", "bubble_01_idle",   "bubble_01_hide",    "bubble_02_goout",
      "bubble_02_idle", "bubble_02_hide",  "nuko_video_1",     "nuko_video_2a",     "nuko_video_2b",
      "nuko_video_2c",  "nuko_video_3",    "nuko_fly01_zuo_t", "nuko_idle2fly_zuo", "nuko_idle2fly_you",
      "nuko_fly02_zuo", "nuko_fly02_you",  "nuko_fly01_you",   "nuko_fly01_zuo",    "nuko_stop_zuo",
      "nuko_stop_you",  "nuko_fly01_you_t"};
  return names;
}

}  // namespace companion_test
