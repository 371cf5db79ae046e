/*
 * Builds the page's toggles and sliders and carries their changes into the running scene. A
 * widget's listener calls one of DisplayOptions' operations, which writes the value into the
 * session's DisplaySettings and hands over to changed(), which saves and then runs apply().
 * start() loads the stored settings and ends in the same apply(), so the session holds the values
 * and the widgets mirror them. The order in which buildDisplayPage creates the sliders ties it to
 * apply(), which matches values, sliders and readouts by position.
 */
#include "content/settings_display.h"

#include <cmath>

#include "content/ui_parts.h"
#include "engine/audio/audio_service.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"
#include "state/DisplaySettings.h"
#include "state/scene_names.h"

namespace content {

void DisplayOptions::bind(gw::Binder<DisplayOptions>& b) {
  b.field("colourSafe", &DisplayOptions::colourSafe);
  b.field("captions", &DisplayOptions::captions);
  b.field("masterVolume", &DisplayOptions::masterVolume);
  b.field("effectsVolume", &DisplayOptions::effectsVolume);
  b.field("musicVolume", &DisplayOptions::musicVolume);
  b.field("hudScale", &DisplayOptions::hudScale);
  b.op("ColourSafe", &DisplayOptions::ColourSafe);
  b.op("Captions", &DisplayOptions::Captions);
  b.op("MasterVolume", &DisplayOptions::MasterVolume);
  b.op("EffectsVolume", &DisplayOptions::EffectsVolume);
  b.op("MusicVolume", &DisplayOptions::MusicVolume);
  b.op("HudScale", &DisplayOptions::HudScale);
}

// Replaces the whole session with what is stored; changes made through the operations survive this
// because changed() has saved them.
void DisplayOptions::start() {
  DisplaySettings::session() = DisplaySettings::load();
  apply();
}

namespace {

float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

}  // namespace

void DisplayOptions::ColourSafe(bool on) {
  DisplaySettings::session().colourSafe = on;
  changed();
}
void DisplayOptions::Captions(bool on) {
  DisplaySettings::session().captions = on;
  changed();
}
void DisplayOptions::MasterVolume(float v) {
  DisplaySettings::session().masterVolume = unit(v);
  changed();
}
void DisplayOptions::EffectsVolume(float v) {
  DisplaySettings::session().effectsVolume = unit(v);
  changed();
}
void DisplayOptions::MusicVolume(float v) {
  DisplaySettings::session().musicVolume = unit(v);
  changed();
}
void DisplayOptions::HudScale(float v) {
  // A non-finite scale becomes 1.0 here, before it can be saved or reach a canvas.
  DisplaySettings::session().hudScale =
      std::isfinite(v) ? std::clamp(v, DisplaySettings::kHudScaleMin, DisplaySettings::kHudScaleMax) : 1.0f;
  changed();
}

// Expects the new value to be in the session already, since both the save and apply() read it from
// there.
void DisplayOptions::changed() {
  DisplaySettings::session().save();
  apply();
}

void DisplayOptions::apply() {
  const DisplaySettings& s = DisplaySettings::session();
  // The master volume gets no bus call of its own: the settings work out one gain for each of the
  // two buses.
  if (auto* audio = world().service<gw::audio::AudioService>()) {
    audio->mixer().setBusVolume(DisplaySettings::kEffectsBus, s.effectsGain());
    audio->mixer().setBusVolume(DisplaySettings::kMusicBus, s.musicGain());
  }
  // Canvases are looked up by name on each call, so one that is absent is skipped and picked up by
  // a later apply().
  for (const std::string& name : scaledCanvases)
    if (gw::Object* o = world().findPath(name))
      if (auto* c = o->getComponent<gw::ui::Canvas>()) c->scale = s.hudScale;
  // The setters that don't notify matter: a notifying one would run the listener, which calls
  // changed() and so apply() again.
  if (auto* t = colourSafe.get()) t->setIsOnWithoutNotify(s.colourSafe);
  if (auto* t = captions.get()) t->setIsOnWithoutNotify(s.captions);
  // These two arrays and `readouts` share one order: master, effects, music, HUD size.
  const float values[] = {s.masterVolume, s.effectsVolume, s.musicVolume, s.hudScale};
  const gw::Ref<gw::ui::Slider>* sliders[] = {&masterVolume, &effectsVolume, &musicVolume, &hudScale};
  for (std::size_t i = 0; i < 4; ++i) {
    if (auto* sl = sliders[i]->get()) sl->setValueWithoutNotify(values[i]);
    // Rounded rather than cut off: 0.756 shows as 76%, not 75%.
    if (i < readouts.size())
      if (auto* t = readouts[i].get()) t->text = std::to_string(int(std::lround(values[i] * 100.0f))) + "%";
  }
}

void buildDisplayPage(SettingsPageContext& ctx) {
  gw::Object& page = ctx.page;
  // The fallback gives the behaviour a home when the panel's root has no parent.
  gw::Object& canvas = ctx.panelRoot.parent() ? *ctx.panelRoot.parent() : ctx.panelRoot;
  auto& options = canvas.addComponent<DisplayOptions>();
  // For the menu's panel the list stays empty, so there the HUD's size is saved and shown but
  // scales no canvas.
  if (ctx.panel == SettingsPanel::Mission) options.scaledCanvases = {scene::kMenuMain};
  // The listeners outlive this function, so they copy this Ref and test it at each call instead of
  // holding the local reference.
  gw::Ref<DisplayOptions> self(&options);
  // A page 740 units wide gives columns of 370: the toggles start at 30 and 400 and are 320 wide.
  const float column = ctx.size.x / 2.0f;

  auto toggle = [&](int col, std::string name, std::string text, void (DisplayOptions::*op)(bool)) {
    gw::ui::Toggle& t =
        gw::ui::makeToggle(page, std::move(name), std::move(text),
                           gw::ui::at({0, 0}, {30.0f + column * float(col), 6}, {column - 50.0f, 44}));
    t.addListener([self, op](bool on) {
      if (auto* o = self.get()) (o->*op)(on);
    });
    return gw::Ref<gw::ui::Toggle>(&t);
  };
  options.colourSafe = toggle(0, "ColourSafe", "COLOUR-SAFE CUES", &DisplayOptions::ColourSafe);
  options.captions = toggle(1, "Captions", "CAPTIONS", &DisplayOptions::Captions);

  auto slider = [&](int col, int line, std::string name, std::string text, float lo, float hi,
                    void (DisplayOptions::*op)(float)) {
    const float x = 30.0f + column * float(col), y = 80.0f + 104.0f * float(line), w = column - 60.0f;
    ui_parts::label(page, name + " Label", std::move(text), gw::ui::at({0, 0}, {x, y}, {w - 80.0f, 30}),
                    22.0f, hud::muted, gw::ui::Align::Left);
    options.readouts.push_back(gw::Ref<gw::ui::Text>(
        &ui_parts::label(page, name + " Value", "100%", gw::ui::at({0, 0}, {x + w - 80.0f, y}, {80, 30}),
                         22.0f, hud::white, gw::ui::Align::Right)));
    // `name` is moved away here, so the two labels that build on it have to come first. The
    // starting 1.0 stands until apply() sets the session's value.
    gw::ui::Slider& s =
        gw::ui::makeSlider(page, std::move(name), gw::ui::at({0, 0}, {x, y + 40.0f}, {w, 34}), lo, hi, 1.0f);
    s.addListener([self, op](float v) {
      if (auto* o = self.get()) (o->*op)(v);
    });
    return gw::Ref<gw::ui::Slider>(&s);
  };
  // Each call appends one readout, so these four must stay in the order apply() uses.
  options.masterVolume =
      slider(0, 0, "MasterVolume", "MASTER VOLUME", 0.0f, 1.0f, &DisplayOptions::MasterVolume);
  options.effectsVolume =
      slider(1, 0, "EffectsVolume", "EFFECTS", 0.0f, 1.0f, &DisplayOptions::EffectsVolume);
  options.musicVolume = slider(0, 1, "MusicVolume", "MUSIC VOLUME", 0.0f, 1.0f, &DisplayOptions::MusicVolume);
  options.hudScale = slider(1, 1, "HudScale", "HUD SIZE", DisplaySettings::kHudScaleMin,
                            DisplaySettings::kHudScaleMax, &DisplayOptions::HudScale);
}

}  // namespace content
