// The seeing-and-hearing settings beside the game's first five: colour-safe cues, captions, the
// master, effects and music volumes and the HUD's scale. Saved under their own PrefKeys::opt_...
// keys; `session` is what the running scene applies, refreshed from the profile when a scene starts
// and by the settings page's handlers when one changes.
//
// Rules:
// - A missing key reads as its default (colour-safe off, captions off, volumes 1, HUD scale 1);
//   a stored value out of range is clamped on reading, a NaN reads as the default.
// - The effects and music volumes multiply the master volume; the on/off switches still silence.
#pragma once

struct DisplaySettings {
  static constexpr float kHudScaleMin = 0.75f;
  static constexpr float kHudScaleMax = 1.2f;  // larger, the top readouts meet on a 4:3 screen
  // The mixer buses the volumes drive: every source is an effect unless it sits on the music bus.
  static constexpr int kEffectsBus = 0;
  static constexpr int kMusicBus = 1;

  bool colourSafe = false;
  bool captions = false;
  float masterVolume = 1.0f;
  float effectsVolume = 1.0f;
  float musicVolume = 1.0f;
  float hudScale = 1.0f;

  // The profile's values (defaults where a key is missing).
  static DisplaySettings load();
  // Writes every key.
  void save() const;

  float effectsGain() const { return masterVolume * effectsVolume; }
  float musicGain() const { return masterVolume * musicVolume; }

  static DisplaySettings& session();
};
