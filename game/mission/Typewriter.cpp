/*
 * Types a line into a text field character by character, then hands over. Typewriters form a chain
 * through nextTypewriter: each finished line starts the next, and the last one calls delayf a
 * second later, which starts the fly-through and removes the panel. StartTyping stores the line
 * chosen by lineText and starts the routine that types it.
 */
#include "game/mission/Typewriter.h"

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/GP_animation.h"
#include "game/mission/LevelZombieInfo.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

void Typewriter::bind(gw::Binder<Typewriter>& b) {
  b.field("textToWrite", &Typewriter::textToWrite);
  b.field("letterDelay", &Typewriter::letterDelay);
  b.field("MissionDetailsTextField", &Typewriter::MissionDetailsTextField);
  b.field("ads", &Typewriter::ads);
  b.field("doStart", &Typewriter::doStart);
  b.field("doSkip", &Typewriter::doSkip);
  b.field("nextTypewriter", &Typewriter::nextTypewriter);
  b.field("info", &Typewriter::info);
  b.field("ObAllmissoninfo", &Typewriter::ObAllmissoninfo);
  b.field("IsName", &Typewriter::IsName);
  b.field("IsDate", &Typewriter::IsDate);
  b.field("IsLocation", &Typewriter::IsLocation);
  b.field("IsInitialize", &Typewriter::IsInitialize);
  b.field("skipFlayCameraButton", &Typewriter::skipFlayCameraButton);
  b.op("StartTyping", &Typewriter::StartTyping);
  b.op("delayf", &Typewriter::delayf);
}

void Typewriter::start() {
  if (doStart) StartTyping();
}

std::string Typewriter::lineText() const {
  const AllMissionInfo* t = ObAllmissoninfo.get();
  // Mission 1 is entry 0; a MissionNo of 0 gives -1, which the lookup rejects before its cast to
  // an unsigned index.
  const int i = PlayerPref::MissionNo - 1;
  // An entry the tables lack reads as empty rather than out of range.
  auto at = [&](const std::vector<std::string>& v) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : std::string();
  };
  // The first flag set wins. Without the tables only the name has another source; date and
  // location show just their label.
  if (IsName) return "Mission: " + (t ? at(t->MissionName) : PlayerPref::MissionName);
  if (IsDate) return "Date: " + (t ? at(t->MissionDate) : std::string());
  if (IsLocation) return "Location: " + (t ? at(t->MissionLocation) : std::string());
  if (IsInitialize) return "Initializing Mission Sequence...";
  return textToWrite;
}

void Typewriter::StartTyping() {
  if (auto* s = ads.get()) s->Play();
  textToWrite = lineText();
  if (auto* field = MissionDetailsTextField.get()) field->text.clear();
  // Ends a run still in progress, so that two routines never add to the same field.
  stopRoutine("type");
  startRoutine("type", type());
}

gw::Routine Typewriter::type() {
  // A copy, so a change to textToWrite during a wait cannot alter the line being typed.
  const std::string text = textToWrite;
  // Each character is due letterDelay after the one before, on scaled time; a frame longer than
  // that types the characters that fell due in it, so the rate holds at any frame rate.
  double due = time().time;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (doSkip) co_return;
    if (auto* field = MissionDetailsTextField.get()) field->text.push_back(text[i]);
    // The hand-over happens as the last character appears, without waiting out its delay.
    if (i + 1 == text.size()) {
      if (auto* s = ads.get()) s->Stop();
      if (auto* next = nextTypewriter.get())
        next->StartTyping();
      else
        invoke("delayf", 1.0f);
    }
    // With a delay of 0.05 s and a frame of 0.12 s, the second and third characters appear in the
    // same frame: after the second the next is due at 0.10, already past; after the third it is
    // due at 0.15, so the routine waits 0.03 s.
    due += letterDelay;
    if (const double wait = due - time().time; wait > 0.0) co_await gw::WaitSeconds{static_cast<float>(wait)};
  }
}

void Typewriter::delayf() {
  if (gw::Object* m = world().find(scene::kMissionManager)) {
    PlayerPref::IsReplayGame = false;
    if (gw::Object* b = skipFlayCameraButton.get()) b->setActive(true);
    if (auto* banners = m->getComponent<GP_animation>()) banners->TargetTaskTextShow();
    // Does the two activations of startinfo without its prepareContent call, so it relies on awake
    // having made the content; if not, the references are empty and nothing is activated.
    if (auto* intro = m->getComponent<LevelZombieInfo>()) {
      if (gw::Object* f = intro->FlyCamera.get()) f->setActive(true);
      if (gw::Object* o = intro->Otherobject.get()) o->setActive(true);
    }
  }
  if (gw::Object* panel = info.get()) world().destroy(*panel);
}
