#pragma once
// The advert manager's modules: hooks for kinds of advert that need their own state. The lobby's build
// gives them no behaviour; `AdManager.Init` makes one of each and initialises it.
namespace NV::GameLobby {

class AdModuleBase {
 public:
  virtual ~AdModuleBase() = default;
  virtual void Initialize() {}
  virtual bool IsAvailable() { return true; }
  virtual void Update() {}
};

class AdInterstitialModule : public AdModuleBase {
 public:
  // What a host of interstitials may learn about them; nothing so far.
  class IAdInterstitialDelegate {
   public:
    virtual ~IAdInterstitialDelegate() = default;
  };

  virtual void ReloadStrategies() {}

  // Not owned.
  IAdInterstitialDelegate* Delegate = nullptr;
};

class AdBannerModule : public AdModuleBase {};

}  // namespace NV::GameLobby
