#pragma once
// The message names agreed between the lobby and towns. The bus treats every name alike; the lobby itself
// listens only to HOME (one text argument) and SAVE_IMAGE (one engine texture).
#include <string_view>

namespace NV::Game::Core {

struct MsgType {
  static constexpr std::string_view KEY = "KEY";
  static constexpr std::string_view HOME = "gohome";
  static constexpr std::string_view LOAD = "LOAD";
  static constexpr std::string_view PROG = "PROG";
  static constexpr std::string_view LOADED = "LOADED";
  static constexpr std::string_view START = "START";
  static constexpr std::string_view SUCC = "SUCC";
  static constexpr std::string_view FAIL = "FAIL";
  static constexpr std::string_view EXIT = "EXIT";
  static constexpr std::string_view PAUSE = "PAUSE";
  static constexpr std::string_view RESUME = "RESUME";
  static constexpr std::string_view CLEAN = "CLEAN";
  static constexpr std::string_view SAVE_IMAGE = "SAVE_IMAGE";
  static constexpr std::string_view ShowToolBar = "ShowToolBar";
  static constexpr std::string_view ScreenSizeChanged = "ScreenSizeChanged";
  static constexpr std::string_view SetupInterstitialAd = "SetupInterstitialAd";
  static constexpr std::string_view CallbackInterstitialAd = "CallbackInterstitialAd";
};

}  // namespace NV::Game::Core
