/*
 * Carries the settings between a DisplaySettings object and the saved profile. load() returns a
 * new object and leaves session() alone, so loaded values reach the running scene only when a
 * caller assigns them there.
 */
#include "state/DisplaySettings.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/prefs.h"
#include "state/PrefKeys.h"

namespace {

float readFloat(std::string_view key, float fallback, float lo, float hi) {
  const float v = gw::prefs().getFloat(key, fallback);
  // An infinity also reads as the fallback, while a finite value goes to the nearer limit: a saved
  // HUD scale of 1.5 reads as 1.2.
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

DisplaySettings DisplaySettings::load() {
  gw::Prefs& p = gw::prefs();
  DisplaySettings s;
  s.colourSafe = p.getInt(PrefKeys::opt_colour_safe, 0) != 0;
  s.captions = p.getInt(PrefKeys::opt_captions, 0) != 0;
  s.masterVolume = readFloat(PrefKeys::opt_volume_master, 1.0f, 0.0f, 1.0f);
  s.effectsVolume = readFloat(PrefKeys::opt_volume_effects, 1.0f, 0.0f, 1.0f);
  s.musicVolume = readFloat(PrefKeys::opt_volume_music, 1.0f, 0.0f, 1.0f);
  s.hudScale = readFloat(PrefKeys::opt_hud_scale, 1.0f, kHudScaleMin, kHudScaleMax);
  return s;
}

void DisplaySettings::save() const {
  gw::Prefs& p = gw::prefs();
  p.setInt(PrefKeys::opt_colour_safe, colourSafe ? 1 : 0);
  p.setInt(PrefKeys::opt_captions, captions ? 1 : 0);
  p.setFloat(PrefKeys::opt_volume_master, masterVolume);
  p.setFloat(PrefKeys::opt_volume_effects, effectsVolume);
  p.setFloat(PrefKeys::opt_volume_music, musicVolume);
  p.setFloat(PrefKeys::opt_hud_scale, hudScale);
}

DisplaySettings& DisplaySettings::session() {
  // Created on the first call with the struct's defaults, not the profile's values.
  static DisplaySettings s;
  return s;
}
