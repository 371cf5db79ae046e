/*
 * Ties the settings widgets to three places at once: the saved profile, the PlayerPref session
 * fields and the engine objects that carry a setting out. start() gathers the sound sources,
 * connects the widgets and then calls defaultsetting(), which loads the saved values and shows and
 * applies them. After that each widget change enters through its own handler, which updates the
 * session and the profile again. The source list is built once, in start(), and soundVolumes()
 * depends on it.
 */
#include "game/menu/MM_Setting.h"

#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"

namespace {

// A missing toggle or a toggle without this child is passed over.
void background(const gw::Ref<gw::ui::Toggle>& t, bool shown) {
  if (auto* toggle = t.get())
    if (auto* bg = toggle->object().findChild("Background")) bg->setActive(shown);
}

// Walks depth first, parent before children. The root is taken whether active or not, but an
// inactive child is left out with its whole subtree, so a source switched on later is not in the
// list.
void collect(gw::Object& o, std::vector<gw::ObjectRef>& out) {
  out.push_back(o.ref());
  for (gw::Object* c : o.children())
    if (c->activeSelf()) collect(*c, out);
}

}  // namespace

void MM_Setting::bind(gw::Binder<MM_Setting>& b) {
  b.field("sound", &MM_Setting::sound);
  b.field("music", &MM_Setting::music);
  b.field("quality", &MM_Setting::quality);
  b.field("auto_shoot", &MM_Setting::auto_shoot);
  b.field("sensitivity", &MM_Setting::sensitivity);
  b.field("bbmusic", &MM_Setting::bbmusic);
  b.field("OBSound", &MM_Setting::OBSound);
  b.field("ObSound_no", &MM_Setting::ObSound_no);
  // start() passes the names "Sound", "Music", "Quality" and "Auto_shoot" to bindValue as strings,
  // so a rename here has to be made there too.
  b.op("Sound", &MM_Setting::Sound);
  b.op("Music", &MM_Setting::Music);
  b.op("Quality", &MM_Setting::Quality);
  b.op("Auto_shoot", &MM_Setting::Auto_shoot);
  b.op("ValueChangeCheck", &MM_Setting::ValueChangeCheck);
  b.op("defaultsetting", &MM_Setting::defaultsetting);
}

void MM_Setting::start() {
  // Cleared first, so that entries set from the scene or by an earlier run do not stay beside the
  // collected ones.
  ObSound_no.clear();
  if (auto* root = OBSound.get()) collect(*root, ObSound_no);
  if (auto* t = sound.get()) t->bindValue(object(), "MM_Setting", "Sound");
  if (auto* t = music.get()) t->bindValue(object(), "MM_Setting", "Music");
  if (auto* t = quality.get()) t->bindValue(object(), "MM_Setting", "Quality");
  if (auto* t = auto_shoot.get()) t->bindValue(object(), "MM_Setting", "Auto_shoot");
  if (auto* s = sensitivity.get())
    s->addListener([self = gw::Ref<MM_Setting>(this)](float) {
      if (auto* me = self.get()) me->ValueChangeCheck();
    });
  defaultsetting();
}

void MM_Setting::soundVolumes(bool on) {
  for (const gw::ObjectRef& r : ObSound_no) {
    gw::Object* o = r.get();
    if (!o) continue;
    // Volumes are overwritten, not scaled, so a source's own scene volume is lost. The name tested
    // is that of the object holding the source, not its parent's.
    if (auto* src = o->getComponent<gw::audio::AudioSource>())
      src->volume = !on ? 0.0f : o->name() == "Fire" ? 0.1f : 1.0f;
  }
}

void MM_Setting::setQuality(bool low) {
  if (auto* p = gw::platform::platformOf(world()))
    p->system.setQualityLevel(low ? kLowQualityLevel : kNormalQualityLevel);
}

// Brings the panel in line with the profile. Existing values are kept: defaults are written just
// when the "sound" key is absent, so that key stands for all five.
void MM_Setting::defaultsetting() {
  gw::Prefs& p = gw::prefs();
  if (!p.hasKey(PrefKeys::sound)) {
    p.setInt(PrefKeys::sound, 1);
    p.setInt(PrefKeys::music, 1);
    p.setInt(PrefKeys::autoshoot, 1);
    // The quality switch means low quality, so a first run starts at kLowQualityLevel.
    p.setInt(PrefKeys::lowquality, 1);
    p.setFloat(PrefKeys::sensivity, 1.0f);
  }
  // Exactly 1 counts as on; 0 or another number reads as off, here and for the other switches.
  const bool soundOn = p.getInt(PrefKeys::sound) == 1;
  PlayerPref::IsSoundOn = soundOn;
  if (auto* t = sound.get()) t->setIsOn(soundOn);
  background(sound, !soundOn);
  soundVolumes(soundOn);

  const bool musicOn = p.getInt(PrefKeys::music) == 1;
  PlayerPref::IsMusicOn = musicOn;
  if (auto* t = music.get()) t->setIsOn(musicOn);
  background(music, !musicOn);
  if (auto* m = bbmusic.get()) {
    if (musicOn) {
      // Music that already plays is left alone, so calling this again does not start the track
      // over.
      if (!m->isPlaying()) m->Play();
    } else {
      m->Stop();
    }
  }

  const bool autoOn = p.getInt(PrefKeys::autoshoot) == 1;
  PlayerPref::AutoFire = autoOn;
  if (auto* t = auto_shoot.get()) t->setIsOn(autoOn);
  background(auto_shoot, !autoOn);

  const bool low = p.getInt(PrefKeys::lowquality) == 1;
  PlayerPref::IsQualityLow = low;
  if (auto* t = quality.get()) t->setIsOn(low);
  background(quality, !low);
  setQuality(low);

  PlayerPref::Sensitivity = p.getFloat(PrefKeys::sensivity);
  if (auto* s = sensitivity.get()) s->setValue(PlayerPref::Sensitivity);
}

void MM_Setting::Sound(bool value) {
  background(sound, !value);
  PlayerPref::IsSoundOn = value;
  gw::prefs().setInt(PrefKeys::sound, value ? 1 : 0);
  soundVolumes(value);
}

void MM_Setting::Music(bool value) {
  background(music, !value);
  PlayerPref::IsMusicOn = value;
  gw::prefs().setInt(PrefKeys::music, value ? 1 : 0);
  auto* m = bbmusic.get();
  if (!m) return;
  if (value) {
    // A paused track resumes; one that never played, or that defaultsetting() stopped, has to be
    // started with Play().
    if (m->isPaused())
      m->UnPause();
    else if (!m->isPlaying())
      m->Play();
  } else {
    m->Pause();
  }
}

void MM_Setting::Quality(bool value) {
  background(quality, !value);
  PlayerPref::IsQualityLow = value;
  gw::prefs().setInt(PrefKeys::lowquality, value ? 1 : 0);
  setQuality(value);
}

void MM_Setting::Auto_shoot(bool value) {
  background(auto_shoot, !value);
  PlayerPref::AutoFire = value;
  gw::prefs().setInt(PrefKeys::autoshoot, value ? 1 : 0);
}

void MM_Setting::ValueChangeCheck() {
  if (auto* s = sensitivity.get()) {
    // The slider's value is taken as it is, so the slider's own limits are the limits of the saved
    // sensitivity.
    PlayerPref::Sensitivity = s->value();
    gw::prefs().setFloat(PrefKeys::sensivity, s->value());
  }
}
