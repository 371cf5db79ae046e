/*
 * Runs a timed intro panel. newsd starts the music and both slide-ins and sets two timers at once:
 * one brings in the next panel, the other destroys this object. skipinfo cancels only the first,
 * so the panel still goes on its own schedule.
 */
#include "game/mission/Info.h"

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/ui/panel_anim.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"

void Info::bind(gw::Binder<Info>& b) {
  b.field("m_Canvas", &Info::m_Canvas);
  b.field("title", &Info::title);
  b.field("skip", &Info::skip);
  b.field("music", &Info::music);
  b.field("Missioninfosimple", &Info::Missioninfosimple);
  b.field("skiptime", &Info::skiptime);
  b.op("newsd", &Info::newsd);
  b.op("startotherinfo", &Info::startotherinfo);
  b.op("skipinfo", &Info::skipinfo);
}

void Info::awake() {
  if (auto* ui = world().service<gw::ui::UiService>()) ui->autoAnimation = false;
}

void Info::start() {
  if (auto* c = m_Canvas.get()) c->SetInputEnabled(true);
}

void Info::newsd() {
  invoke("startotherinfo", static_cast<float>(skiptime));
  if (auto* m = music.get()) m->Play();
  if (auto* t = title.get()) t->playIn(true);
  if (auto* s = skip.get()) s->playIn(true);
  // The extra second puts the removal after the startotherinfo timer: with skiptime 20 they fall
  // at 20 s and 21 s.
  world().destroy(object(), static_cast<float>(skiptime) + 1.0f);
}

void Info::startotherinfo() {
  if (gw::Object* o = Missioninfosimple.get()) o->setActive(true);
}

void Info::skipinfo() { cancelInvoke("startotherinfo"); }
