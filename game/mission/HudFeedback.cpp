/*
 * Turns combat events and player state into HUD cues. Hit() and Hurt() show a marker or the damage
 * arc at once and store an end time; update() later hides or fades them, and also polls the
 * palette setting, enemy in sight, health, shield and grenade count. Remembered states such as
 * palette_, red_ and dimmed_ limit recolouring to real changes. Cue times use unscaled time, so
 * they run out even while the game clock is frozen. Crosshair colours and the final figures go
 * through the GP_manager on the same object.
 */
#include "game/mission/HudFeedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"
#include "game/mission/GP_manager.h"
#include "kit/cue_palette.h"
#include "kit/player_weapons.h"
#include "kit/weapon_behavior.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

// Fractions of a second are dropped and a negative clock counts as 0: 125.7 s becomes 125 and
// prints as "2:05".
std::string MissionFigures::text() const {
  const int whole = int(std::max(0.0f, seconds));
  char buf[160];
  std::snprintf(buf, sizeof buf, "KILLS  %02d      HEAD SHOTS  %02d      ACCURACY  %d%%      TIME  %d:%02d",
                kills, headShots, accuracy(), whole / 60, whole % 60);
  return buf;
}

void HudFeedback::bind(gw::Binder<HudFeedback>& b) {
  b.field("hitMarker", &HudFeedback::hitMarker);
  b.field("headMarker", &HudFeedback::headMarker);
  b.field("killMarker", &HudFeedback::killMarker);
  b.field("damageArc", &HudFeedback::damageArc);
  b.field("TxtHealthValue", &HudFeedback::TxtHealthValue);
  b.field("TxtShield", &HudFeedback::TxtShield);
  b.field("TxtCompleteFigures", &HudFeedback::TxtCompleteFigures);
  b.field("TxtOverFigures", &HudFeedback::TxtOverFigures);
  b.field("armorFill", &HudFeedback::armorFill);
  b.field("grenadeButton", &HudFeedback::grenadeButton);
  b.field("healthFill", &HudFeedback::healthFill);
  b.field("healthGlow", &HudFeedback::healthGlow);
  b.field("lowHealthGlow", &HudFeedback::lowHealthGlow);
  b.field("healthGain", &HudFeedback::healthGain);
  b.field("markerSeconds", &HudFeedback::markerSeconds);
  b.field("arcSeconds", &HudFeedback::arcSeconds);
  b.field("shieldSeconds", &HudFeedback::shieldSeconds);
  b.op("ShowHit", &HudFeedback::ShowHit);
}

namespace {
// Writes the active flag only when it differs, and accepts an unset reference.
void show(const gw::ObjectRef& o, bool on) {
  if (gw::Object* obj = o.get(); obj && obj->activeSelf() != on) obj->setActive(on);
}
}  // namespace

// Leaves exactly one marker on: a kill outranks a head shot, so a killing head shot shows the kill
// marker alone. A new hit replaces the previous marker and restarts its time.
void HudFeedback::Hit(bool headShot, bool killed) {
  show(hitMarker, !headShot && !killed);
  show(headMarker, headShot && !killed);
  show(killMarker, killed);
  markerUntil_ = time().unscaledTime + markerSeconds;
  // A short tick for a hit; the head and the kill ring out.
  if (auto* src = object().getComponent<gw::audio::AudioSource>())
    src->PlayOneShot(headShot || killed ? "HeadShot" : "CountTick", headShot || killed ? 0.7f : 1.0f);
}

// Callable by name; a kind other than "head" or "kill" counts as a plain hit.
void HudFeedback::ShowHit(const std::string& kind) { Hit(kind == "head", kind == "kill"); }

// Bearing of `from` relative to the view, in degrees from 0 up to 360, with height ignored: 0
// ahead, 90 right, 180 behind, 270 left. Looking along -z with a source at +x, f is (0, -1) and d
// is (1, 0), so right is 1, ahead is 0 and the result is 90.
float HudFeedback::arcAngle(glm::vec3 eye, glm::vec3 forward, glm::vec3 from) {
  glm::vec2 f{forward.x, forward.z}, d{from.x - eye.x, from.z - eye.z};
  // Looking straight up or down, or a source directly overhead, leaves no horizontal direction to
  // normalize, so it counts as ahead.
  if (glm::length(f) < 1e-4f || glm::length(d) < 1e-4f) return 0.0f;
  f = glm::normalize(f);
  d = glm::normalize(d);
  // Clockwise seen from above: right of forward is (-f.y, f.x) in (x, z).
  const float right = d.x * -f.y + d.y * f.x;
  const float ahead = glm::dot(d, f);
  float deg = std::atan2(right, ahead) * 57.2957795f;
  return deg < 0.0f ? deg + 360.0f : deg;
}

void HudFeedback::Hurt(float, glm::vec3 from, bool known) {
  gw::Object* arc = damageArc.get();
  if (!arc) return;
  float deg = 180.0f;  // a blow from nowhere in particular: shown from below, as from close by
  if (known) {
    if (gw::Object* player = world().find(scene::kPlayer)) {
      // The camera gives the true view direction; the player's own transform stands in when that
      // child is not found.
      gw::Object* eye = player->findChild(std::string(scene::kFpsCamera) + "/" + scene::kMainCamera);
      const gw::Object& view = eye ? *eye : *player;
      deg = arcAngle(view.transform().position(), view.transform().forward(), from);
    }
  }
  placeArc(deg);
  show(damageArc, true);
  arcUntil_ = time().unscaledTime + arcSeconds;
}

// Maps a bearing to a screen position, with y growing downwards: 0 gives (0.5, 0.05) at the top,
// 90 gives (0.97, 0.5) at the right, 180 gives (0.5, 0.95) at the bottom.
void HudFeedback::placeArc(float degrees) {
  gw::Object* arc = damageArc.get();
  auto* rect = arc ? arc->getComponent<gw::ui::UiRect>() : nullptr;
  if (!rect) return;
  const float a = degrees * 0.0174532925f;
  const float s = std::sin(a), c = std::cos(a);
  // On an ellipse just inside the screen's edge, lying along it.
  const glm::vec2 at{0.5f + 0.47f * s, 0.5f - 0.45f * c};
  rect->anchorMin = rect->anchorMax = at;
  rect->pivot = {0.5f, 0.5f};
  rect->anchoredPosition = {0.0f, 0.0f};
  const float along = std::abs(c);  // 1 at the top and bottom edges, 0 at the sides
  // Wide at the top and bottom (500 x 140), tall at the sides (140 x 440), blending in between.
  rect->sizeDelta = {140.0f + 360.0f * along, 140.0f + 300.0f * (1.0f - along)};
}

void HudFeedback::applyPalette(bool colourSafe) {
  // Recorded so that update() calls this again only when the setting changes.
  palette_ = colourSafe ? 1 : 0;
  const kit::CuePalette& p = kit::cuePalette(colourSafe);
  // Colours change, each element keeps its own alpha (the arc fades by it).
  auto tint = [](gw::ui::Image* img, glm::vec4 c) {
    if (img) img->color = {c.x, c.y, c.z, img->color.w};
  };
  auto imageOf = [](const gw::ObjectRef& o) { return o ? o->getComponent<gw::ui::Image>() : nullptr; };
  tint(imageOf(hitMarker), p.hitMarker);
  tint(imageOf(headMarker), p.headMarker);
  tint(imageOf(killMarker), p.killMarker);
  tint(imageOf(damageArc), p.damageArc);
  tint(healthFill.get(), p.health);
  tint(healthGlow.get(), p.healthGlow);
  tint(lowHealthGlow.get(), p.lowHealth);
  if (auto* t = healthGain.get()) t->color = p.healthGain;
  // update() recolours the crosshair only when red_ flips, so a palette change has to ask for the
  // current state's colour again.
  if (auto* manager = object().getComponent<GP_manager>()) {
    if (red_)
      manager->CrossHairColer_red();
    else
      manager->CrossHairColer_white();
  }
}

void HudFeedback::update() {
  const double now = time().unscaledTime;
  if (const bool safe = DisplaySettings::session().colourSafe; palette_ != int(safe)) applyPalette(safe);
  // A negative markerUntil_ means no marker is waiting to be hidden.
  if (markerUntil_ >= 0.0 && now > markerUntil_) {
    show(hitMarker, false);
    show(headMarker, false);
    show(killMarker, false);
    markerUntil_ = -1.0;
  }
  if (gw::Object* arc = damageArc.get(); arc && arc->activeSelf()) {
    const float left = float(arcUntil_ - now);
    if (left <= 0.0f) {
      arc->setActive(false);
    } else if (auto* img = arc->getComponent<gw::ui::Image>()) {
      // Holds alpha at 0.9, then fades linearly over the last 60% of the time. With arcSeconds 1,
      // 0.3 s left gives 0.9 x 0.5 = 0.45. The lower bound of 0.01 prevents a division by zero.
      img->color.w = 0.9f * std::min(1.0f, left / (0.6f * std::max(arcSeconds, 0.01f)));
    }
  }

  auto* manager = object().getComponent<GP_manager>();
  // The crosshair turns red over an enemy the gun in hand can reach.
  if (manager) {
    bool onEnemy = false;
    if (auto* weapons = world().findObjectOfType<kit::PlayerWeapons>())
      if (auto* gun = weapons->current()) onEnemy = weapons->enemyInSight(gun->range);
    if (onEnemy != red_) {
      red_ = onEnemy;
      if (onEnemy)
        manager->CrossHairColer_red();
      else
        manager->CrossHairColer_white();
    }
  }

  if (auto* t = TxtHealthValue.get()) t->text = std::to_string(PlayerPref::Health);
  if (auto* t = TxtShield.get()) {
    const bool up = PlayerPref::IsPickArmor;
    if (t->object().activeSelf() != up) t->object().setActive(up);
    if (up) {
      const gw::ui::Image* bar = armorFill.get();
      // Rounds up, so the count reaches 0 only when the bar is empty: a fill of 0.25 with
      // shieldSeconds 30 is 7.5 and shows "8 s". A shield picked up but not started reads "ON".
      if (PlayerPref::IsStartArmor && bar)
        t->text = std::to_string(int(std::ceil(bar->fillAmount() * shieldSeconds))) + " s";
      else
        t->text = "ON";
    }
  }

  // No grenade left: the button stays (its badge says "00") but dims, as a spent control does.
  if (gw::Object* g = grenadeButton.get()) {
    const int dim = PlayerPref::TotalGrenade <= 0 ? 1 : 0;
    if (dim != dimmed_) {
      // Dimming scales the button's own images; lighting undoes exactly that (never before it).
      const float k = dim ? 0.4f : (dimmed_ == 1 ? 1.0f / 0.4f : 1.0f);
      // Must follow the computation of k, which needs the previous state. An image at alpha 0.9
      // dims to 0.36 and returns to 0.9.
      dimmed_ = dim;
      const gw::Object* badge = g->findChild("Badge");
      for (auto* img : g->getComponentsInChildren<gw::ui::Image>(true))
        if (!badge || (&img->object() != badge && !img->object().isDescendantOf(*badge)))
          img->color.w = std::min(1.0f, img->color.w * k);
      // The label gets fixed alphas instead of a factor, so it needs no undoing.
      if (gw::Object* t = g->findChild("Text"))
        if (auto* text = t->getComponent<gw::ui::Text>()) text->color.w = dim ? 0.45f : 1.0f;
    }
  }

  // Copies the figures once, on the first update after the mission has ended, to both result
  // screens, since either may be the one opened.
  if (manager && manager->missionEnded() && !figuresShown_) {
    figuresShown_ = true;
    const std::string line = manager->figures().text();
    if (auto* t = TxtCompleteFigures.get()) t->text = line;
    if (auto* t = TxtOverFigures.get()) t->text = line;
  }
}
