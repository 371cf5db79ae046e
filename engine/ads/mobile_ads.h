// The ads SDK's entry point: initialisation, the global request configuration, the choice of ad
// network behind it, and the hop to the main thread. The SDK is process-wide, as on a phone.
//
//   MobileAds::configure({.network = NetworkKind::House, .house = {...}});   // optional
//   MobileAds::initialize([](const InitializationStatus&) { /* callback thread */ });
//   MobileAds::setRequestConfiguration({.testDeviceIds = config.testDevices});
//   InterstitialAd::load(id, AdRequest{}, [](auto ad, auto error) { /* callback thread */ });
//
// Every SDK callback runs on the SDK's callback thread, not the main thread; the game hands its
// reactions to MobileAds::runOnMainThread (the engine's main-thread queue).
#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include "engine/ads/ad_types.h"
#include "engine/ads/house_network.h"
#include "engine/ads/scripted_network.h"

namespace gw::ads {

enum class NetworkKind { House, Scripted };

struct SdkSettings {
  NetworkKind network = NetworkKind::House;
  HouseNetworkSettings house;
  // How long the SDK takes to report initialisation complete.
  std::chrono::milliseconds initDelay{50};
  // The SDK's delays run on a clock moved by advanceClock() instead of the wall clock (headless
  // runs, so that the same seed gives the same ad outcomes at the same frames).
  bool steppedClock = false;
};

class MobileAds {
 public:
  // Replaces the settings. A running SDK is shut down first, so the next call starts it with the
  // new network; ads loaded before then stay silent.
  static void configure(SdkSettings settings);
  // Starts the SDK (if needed) and reports on the callback thread after initDelay. Loads made
  // before the report are served all the same. A second call reports again.
  static void initialize(std::function<void(const InitializationStatus&)> onComplete);
  static bool isInitialized();

  static void setRequestConfiguration(RequestConfiguration configuration);
  static RequestConfiguration requestConfiguration();

  // Runs `action` on the main thread during the next frame (gw::mainThreadQueue()).
  static void runOnMainThread(std::function<void()> action);

  // True while an ad handed to the network is on screen (opened and neither closed nor failed, and
  // its ad object alive): the game under it must stand still. Never starts the SDK.
  static bool fullScreenAdOnScreen();

  // The network behind the running SDK; null for the other kind. The UI draws and drives the house
  // network's showing ad; tests and the driver script the scripted one.
  static std::shared_ptr<HouseAdNetwork> houseNetwork();
  static std::shared_ptr<ScriptedAdNetwork> scriptedNetwork();

  // With a stepped clock: moves the SDK's time on and blocks until every callback due by then has
  // run (false on timeout). Callbacks still run on the SDK's thread; what they post to the main
  // thread runs in the next frame.
  static bool advanceClock(double seconds);

  // Blocks until no callback is scheduled or running (false on timeout).
  static bool waitForIdle(std::chrono::milliseconds timeout);
  // Stops the callback thread (pending callbacks are dropped) and forgets the network and the
  // request configuration. Must not be called from an SDK callback; that is logged and ignored.
  static void shutdown();
};

}  // namespace gw::ads
