/*
 * Shows a countdown on a bomb and runs its defusing. Each frame update refreshes the display and
 * casts the view ray, which starts or stops a tween on this object; the tween reports by name to
 * UpdateDefusingBomb and finishes in EndDefusingBomb. defusetime is both the tween's starting
 * value and its latest progress, which is how a stopped defuse resumes. Once IsDifuseBump is set,
 * update does nothing more.
 */
#include "game/mission/TimeBomb.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/physics/physics_service.h"
#include "engine/render/scene_components.h"
#include "engine/tween/tween_service.h"
#include "game/mission/GP_animation.h"
#include "game/mission/GP_manager.h"
#include "kit/player_layers.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace {
constexpr float kViewRay = 5.0f;
constexpr float kDefuseReach = 6.0f;
// The view ray starts inside the player: the player's own body and guns are not "something else".
const gw::physics::LayerMask kViewMask = ~kit::kPlayerOwnLayers;

void setText(const gw::Ref<gw::render::WorldText>& t, const std::string& s) {
  if (auto* text = t.get()) text->text = s;
}
}  // namespace

void TimeBomb::bind(gw::Binder<TimeBomb>& b) {
  b.field("TxtTimeBump", &TimeBomb::TxtTimeBump);
  b.field("RemainingTime", &TimeBomb::RemainingTime);
  b.field("minutes", &TimeBomb::minutes);
  b.field("seconds", &TimeBomb::seconds);
  b.field("timer", &TimeBomb::timer);
  b.field("temp", &TimeBomb::temp);
  b.field("AsBombDifuse", &TimeBomb::AsBombDifuse);
  b.field("IsDifuseBump", &TimeBomb::IsDifuseBump);
  b.field("mainCamera", &TimeBomb::mainCamera);
  b.field("SparkEffect", &TimeBomb::SparkEffect);
  b.field("TxtDiffuse", &TimeBomb::TxtDiffuse);
  b.field("Bar", &TimeBomb::Bar);
  b.field("aSource", &TimeBomb::aSource);
  b.field("defusetime", &TimeBomb::defusetime);
  b.field("playerDistance", &TimeBomb::playerDistance);
  b.field("Target", &TimeBomb::Target);
  b.field("vl", &TimeBomb::vl);
  b.field("MMIcon", &TimeBomb::MMIcon);
  b.field("IsStartDufusingBomp", &TimeBomb::IsStartDufusingBomp);
  b.op("settime", &TimeBomb::settime);
  b.op("UpdateDefusingBomb", &TimeBomb::UpdateDefusingBomb);
  b.op("EndDefusingBomb", &TimeBomb::EndDefusingBomb);
  b.op("EndBomb", &TimeBomb::EndBomb);
}

void TimeBomb::start() {
  timer = 0.0f;
  if (gw::Object* cam = world().find(scene::kWeaponCamera)) {
    mainCamera = cam->getComponent<gw::render::CameraComponent>();
    Target = cam->ref();
  }
  // DefuseBombTime is read 0.05 s late; until then the countdown runs from the preset
  // RemainingTime.
  invoke("settime", 0.05f);
}

// The setting is in minutes: 3 gives 180 s. timer is not reset here, so the time since start
// already counts.
void TimeBomb::settime() { RemainingTime = static_cast<float>(PlayerPref::DefuseBombTime) * 60.0f; }

void TimeBomb::update() {
  if (IsDifuseBump) return;
  timer += time().deltaTime;
  temp = RemainingTime - timer;
  // With 125.4 s left, minutes is 2 and seconds 5.4, cut to 5 for "02:05". Just below zero floor
  // would give -1, so a fixed 00:00 is printed from zero down.
  minutes = std::floor(temp / 60.0f);
  seconds = std::fmod(temp, 60.0f);
  char buf[32];
  if (temp > 0.0f)
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d", 0, 0);
  setText(TxtTimeBump, buf);

  gw::Object* viewer = Target.get();
  if (viewer) playerDistance = glm::distance(viewer->transform().position(), object().transform().position());

  auto* cam = mainCamera.get();
  if (!cam) return;
  const gw::Transform& t = cam->object().transform();
  const auto hit = gw::physics::raycast(world(), t.position(), t.forward(), kViewRay, kViewMask);
  if (!hit) return;  // looking at nothing: a defuse in progress goes on
  gw::Object* hitObject = hit->object.get();
  // Two separate limits: the ray's 5 units reach to the surface it hits, while playerDistance is
  // measured to this object's position.
  if (hitObject && hitObject->tag() == "timeBomb" && playerDistance < kDefuseReach) {
    if (!IsStartDufusingBomp) startDefusing();
  } else if (IsStartDufusingBomp) {
    // Only the tween ends; defusetime keeps the last value it was given, and startDefusing goes on
    // from there.
    gw::tween::stopTweens(object());
    IsStartDufusingBomp = false;
  }
}

// The time is half the value still left: from 6 the run to 1 takes 3 s, and after a stop at 4 the
// rest takes 2 s. The flag keeps update from starting a second tween on the next frame.
void TimeBomb::startDefusing() {
  IsStartDufusingBomp = true;
  gw::tween::ValueOptions o;
  o.onUpdate = "UpdateDefusingBomb";
  o.onComplete = "EndDefusingBomb";
  gw::tween::valueTo(*this, defusetime, 1.0f, defusetime * 0.5f, o);
}

void TimeBomb::UpdateDefusingBomb(float t) {
  defusetime = t;
  // The fraction is cut off, so 4.7 shows four dashes. The range test also keeps a negative number
  // from turning into a huge string length.
  const int whole = static_cast<int>(t);
  if (whole >= 0 && whole <= 6) setText(Bar, std::string(static_cast<std::size_t>(whole), '-'));
}

void TimeBomb::EndDefusingBomb() {
  // Counted first, because the banner text below shows the new number and the completion test
  // comes after it.
  ++PlayerPref::ExtraTask_achivement;
  if (gw::Object* m = world().find(scene::kMissionManager)) {
    if (auto* banners = m->getComponent<GP_animation>())
      banners->ExtraTaskCompleteShow("Diffuse Bomb  " + std::to_string(PlayerPref::ExtraTask_achivement) +
                                     "/" + std::to_string(PlayerPref::TotalExtraTask));
    if (auto* manager = m->getComponent<GP_manager>()) manager->CheckMissionCompleteCondition();
  }
  if (auto* s = AsBombDifuse.get()) s->Play();
  // The object's own source may be the very one that plays the defused sound; switching it off
  // would then cut the sound just started.
  if (auto* ticking = object().getComponent<gw::audio::AudioSource>();
      ticking && ticking != AsBombDifuse.get())
    ticking->setEnabled(false);
  // From here update returns at its first line, so the countdown cannot write over "STOP".
  IsDifuseBump = true;
  IsStartDufusingBomp = false;
  setText(TxtTimeBump, "STOP");
  setText(Bar, "");
  if (gw::Object* s = SparkEffect.get()) s->setActive(true);
  if (PlayerPref::is_apply_chang)
    if (auto* marker = MMIcon.get()) {
      // The icon is fetched while the marker still exists, as it is needed after destroyMarker;
      // the object itself goes a second later.
      gw::Object& icon = marker->object();
      marker->hide();
      marker->destroyMarker();
      world().destroy(icon, 1.0f);
    }
  invoke("EndBomb", 2.0f);
}

void TimeBomb::EndBomb() {
  if (gw::Object* o = TxtDiffuse.get()) o->setActive(true);
  if (gw::Object* s = SparkEffect.get()) s->setActive(false);
  setText(TxtTimeBump, "");
}
