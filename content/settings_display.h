// The settings panels' "Display & Sound" page (registered in settings_pages.cpp) and the behaviour
// that applies its settings: colour-safe cues, captions, master, effects and music volumes and the
// HUD's size (state/DisplaySettings.h keeps them).
//
// Rules:
// - DisplayOptions sits on the settings panel's canvas, which stays active, so it applies the
//   saved settings on the scene's first frame even while the panel is closed.
// - Each change is saved at once and applied at once: the volumes to the mixer's effects and music
//   buses, the HUD's size to the canvases named in `scaledCanvases`; the cues and the captions
//   read the session's settings as they draw.
// - The operations (ColourSafe, Captions, MasterVolume, EffectsVolume, MusicVolume, HudScale) are
//   what the page's widgets call; the driver reaches the same ones.
#pragma once
#include <string>
#include <vector>

#include "content/settings_pages.h"
#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"

namespace content {

class DisplayOptions : public gw::Behaviour {
  GW_COMPONENT(DisplayOptions, gw::Behaviour)

 public:
  gw::Ref<gw::ui::Toggle> colourSafe, captions;
  gw::Ref<gw::ui::Slider> masterVolume, effectsVolume, musicVolume, hudScale;
  std::vector<gw::Ref<gw::ui::Text>> readouts;  // the sliders' values, in the sliders' order
  std::vector<std::string> scaledCanvases;      // root canvases the HUD's size applies to

  void ColourSafe(bool on);
  void Captions(bool on);
  void MasterVolume(float v);
  void EffectsVolume(float v);
  void MusicVolume(float v);
  void HudScale(float v);
  // Applies the session's settings to the scene and shows them on the widgets.
  void apply();

  static void bind(gw::Binder<DisplayOptions>& b);

 protected:
  void start() override;

 private:
  void changed();
};

void buildDisplayPage(SettingsPageContext& ctx);

}  // namespace content
