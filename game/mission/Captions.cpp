/*
 * Turns sounds as they start into short-lived entries, newest first, and writes these into the
 * caption text fields. A play observer and a scan for loops already playing both feed heard(),
 * which filters by setting, rule, owner and range before it stores an entry. Each frame update()
 * renews loops still in range, drops expired entries and redraws through show(), which works out
 * each direction afresh from the listener's current pose.
 */
#include "game/mission/Captions.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/audio/audio_service.h"
#include "engine/core/world.h"
#include "game/mission/HudFeedback.h"
#include "state/DisplaySettings.h"
#include "state/scene_names.h"

void Captions::bind(gw::Binder<Captions>& b) { b.field("lastCaption", &Captions::lastCaption); }

std::string Captions::direction(glm::vec3 eye, glm::vec3 forward, glm::vec3 from) {
  static const char* const kSectors[] = {"AHEAD",  "AHEAD RIGHT", "RIGHT", "BEHIND RIGHT",
                                         "BEHIND", "BEHIND LEFT", "LEFT",  "AHEAD LEFT"};
  const float deg = HudFeedback::arcAngle(eye, forward, from);
  // Adding half a sector centres each 45-degree sector on its name, and the modulo wraps the last
  // half sector: 350 gives 372.5 / 45, so 8, so AHEAD, while 100 gives 2, RIGHT. This relies on
  // arcAngle() not returning a negative angle.
  return kSectors[int((deg + 22.5f) / 45.0f) % 8];
}

std::string Captions::lineText(const Shown& s) {
  const std::string& d = s.direction;
  if (d.empty()) return s.text;
  // The substring test also catches AHEAD LEFT and BEHIND LEFT, so only plain AHEAD and BEHIND
  // reach the last return.
  if (d.find("LEFT") != std::string::npos) return "< " + s.text + "  " + d;
  if (d.find("RIGHT") != std::string::npos) return s.text + "  " + d + " >";
  return (d == "AHEAD" ? "^ " : "v ") + s.text + "  " + d;
}

void Captions::onEnable() {
  if (auto* audio = world().service<gw::audio::AudioService>())
    observer_ = audio->addPlayObserver(
        [self = gw::Ref<Captions>(this)](gw::audio::AudioSource& s, std::string_view clip, bool loop) {
          if (auto* me = self.get()) me->heard(s, clip, loop);
        });
}

void Captions::onDisable() {
  if (auto* audio = world().service<gw::audio::AudioService>(); audio && observer_)
    audio->removePlayObserver(observer_);
  // Zero means no observer, so a second onDisable() skips the removal.
  observer_ = 0;
  entries_.clear();
  show();
}

void Captions::start() {
  // Set before the first update(), which would otherwise see the setting as just switched on and
  // scan the loops again.
  wasOn_ = DisplaySettings::session().captions;
  pickUpLoops();
}

void Captions::pickUpLoops() {
  if (!DisplaySettings::session().captions) return;
  for (gw::audio::AudioSource* s : world().findObjectsOfType<gw::audio::AudioSource>())
    if (s->loop && s->isPlaying()) heard(*s, s->clip, true);
}

const CaptionRule* Captions::ruleFor(const gw::audio::AudioSource& source, std::string_view clip) const {
  for (const CaptionRule& r : rules) {
    if (std::find(r.clips.begin(), r.clips.end(), clip) == r.clips.end()) continue;
    if (r.tag.empty()) return &r;
    // If no object up to the root carries the tag, the outer loop goes on, so a later rule can
    // still caption the same clip.
    for (const gw::Object* o = &source.object(); o; o = o->parent())
      if (o->tag() == r.tag) return &r;
  }
  return nullptr;
}

namespace {

struct Ear {
  glm::vec3 position{0.0f}, forward{0.0f, 0.0f, -1.0f};
};

Ear earOf(const gw::World& world) {
  Ear e;
  if (auto* audio = const_cast<gw::World&>(world).service<gw::audio::AudioService>()) {
    const gw::audio::Listener l = audio->mixer().listener();
    e.position = l.position;
    e.forward = l.forward;
  }
  return e;
}

}  // namespace

bool Captions::inRange(const Entry& e, glm::vec3 eye) const {
  return !e.spatial || glm::distance(e.at, eye) <= e.range;
}

void Captions::heard(gw::audio::AudioSource& source, std::string_view clip, bool loop) {
  if (!DisplaySettings::session().captions) return;
  const CaptionRule* rule = ruleFor(source, clip);
  if (!rule) return;
  if (const gw::Object* player = world().find(scene::kPlayer);
      player && (&source.object() == player || source.object().isDescendantOf(*player)))
    return;  // the player's own steps and breath
  Entry e;
  e.text = rule->text;
  e.source = gw::Ref<gw::audio::AudioSource>(&source);
  e.loop = loop;
  e.spatial = source.spatialBlend >= 0.5f;
  // The smaller limit wins: a rule range of 40 with a source heard up to 15 gives 15.
  e.range = std::min(rule->range, source.maxDistance);
  e.at = source.object().transform().position();
  // A loop gets only half a second here because update() keeps renewing it.
  e.until = time().unscaledTime + (loop ? 0.5 : double(rule->seconds));
  // Tested before the erase, so a repeat out of range leaves the line already on screen untouched.
  if (!inRange(e, earOf(world()).position)) return;
  std::erase_if(entries_, [&](const Entry& old) { return old.text == e.text; });
  entries_.insert(entries_.begin(), std::move(e));
  // With no text fields one entry is still kept, so lastCaption goes on working.
  if (entries_.size() > std::max<std::size_t>(lines.size(), 1))
    entries_.resize(std::max<std::size_t>(lines.size(), 1));
  show();
}

std::vector<Captions::Shown> Captions::shown() const {
  std::vector<Shown> out;
  const Ear ear = earOf(world());
  for (const Entry& e : entries_)
    out.push_back({e.text, e.spatial ? direction(ear.position, ear.forward, e.at) : ""});
  return out;
}

void Captions::update() {
  const bool on = DisplaySettings::session().captions;
  if (on && !wasOn_) pickUpLoops();
  wasOn_ = on;
  if (!on) {
    if (!entries_.empty()) {
      entries_.clear();
      show();
    }
    return;
  }
  if (entries_.empty()) return;
  const double now = time().unscaledTime;
  const glm::vec3 eye = earOf(world()).position;
  for (Entry& e : entries_) {
    if (!e.loop) continue;
    // A looping sound keeps its line while it plays within range; its line follows it.
    gw::audio::AudioSource* s = e.source.get();
    // A stopped or vanished source is no longer renewed, so its line runs out within half a
    // second.
    if (!s || !s->isPlaying()) continue;
    e.at = s->object().transform().position();
    if (inRange(e, eye)) e.until = now + 0.5;
  }
  std::erase_if(entries_, [now](const Entry& e) { return now > e.until; });
  // Redrawn even when nothing expired, because the listener may have turned.
  show();
}

void Captions::show() {
  const std::vector<Shown> s = shown();
  lastCaption = s.empty() ? std::string() : lineText(s.front());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    gw::ui::Text* t = lines[i].get();
    // An empty slot is skipped, not closed up: the entry with that index goes undisplayed.
    if (!t) continue;
    const bool on = i < s.size();
    t->text = on ? lineText(s[i]) : std::string();
    gw::Object& plate = t->object().parent() ? *t->object().parent() : t->object();
    if (plate.activeSelf() != on) plate.setActive(on);
  }
}
