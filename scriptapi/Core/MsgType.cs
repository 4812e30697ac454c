namespace NV.Game.Core {
  // The message names agreed between the lobby and towns. The lobby listens to HOME (one string argument,
  // which it ignores) and SAVE_IMAGE (one texture); every other name is exchanged between town scripts.
  public static class MsgType {
    public const string KEY = "KEY";
    public const string HOME = "gohome";
    public const string LOAD = "LOAD";
    public const string PROG = "PROG";
    public const string LOADED = "LOADED";
    public const string START = "START";
    public const string SUCC = "SUCC";
    public const string FAIL = "FAIL";
    public const string EXIT = "EXIT";
    public const string PAUSE = "PAUSE";
    public const string RESUME = "RESUME";
    public const string CLEAN = "CLEAN";
    public const string SAVE_IMAGE = "SAVE_IMAGE";
    public const string ShowToolBar = "ShowToolBar";
    public const string ScreenSizeChanged = "ScreenSizeChanged";
    public const string SetupInterstitialAd = "SetupInterstitialAd";
    public const string CallbackInterstitialAd = "CallbackInterstitialAd";
  }
}
