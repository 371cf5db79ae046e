/*
 * Enabling the object resets the display and starts Count(), which ends by deactivating the
 * object; enabling it again therefore replays the count from zero.
 */
#include "game/menu/Splash.h"

#include "engine/audio/audio_components.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ads/AdManager.h"

void Splash::bind(gw::Binder<Splash>& b) {
  b.field("slider", &Splash::slider);
  b.field("percentageTxt", &Splash::percentageTxt);
  b.field("isSplashFinish", &Splash::isSplashFinish);
  b.field("progressValue", &Splash::progressValue);
}

void Splash::onEnable() {
  if (auto* t = percentageTxt.get()) t->text = "0%";
  progressValue = 0;
  isSplashFinish = false;
  if (auto* s = slider.get()) s->setValueWithoutNotify(0.0f);
  startRoutine("Count", Count());
}

gw::Routine Splash::Count() {
  for (int i = 0; i < 100; ++i) {
    co_await gw::WaitSeconds{0.05f};
    ++progressValue;
    if (auto* t = percentageTxt.get()) t->text = std::to_string(progressValue) + "%";
    if (auto* s = slider.get()) s->setValue(static_cast<float>(progressValue));
  }
  // A missing ad manager is logged, and the splash still finishes.
  if (AdManager* ads = AdManager::Instance.get())
    ads->ShowAppOpenAd();
  else
    gw::logLine("Splash: no AdManager has started; no app-open ad");
  isSplashFinish = true;
  if (auto* audio = world().service<gw::audio::AudioService>()) audio->setVolume(1.0f);
  // Comes last, so isSplashFinish is set and the volume restored before the object goes inactive.
  object().setActive(false);
}
