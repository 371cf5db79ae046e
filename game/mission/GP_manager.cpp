/*
 * Runs one mission's clock, HUD, counters and ending. start() fills the shared PlayerPref state
 * from the mission tables and the saved preferences, update() advances the clock, and hooks called
 * from play refresh texts and stored totals. A mission gets one result:
 * CheckMissionCompleteCondition schedules GameCompleted, Timeover schedules GameOver, and ended_
 * lets just the first of them through. Screens and ads freeze play through the world's time scale,
 * so waits that must finish while frozen count real seconds. Rewarded ads answer through
 * AdManager's events and are paid by the type LoadRewardedAd remembered.
 */
#include "game/mission/GP_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_components.h"
#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "engine/tween/tween_service.h"
#include "game/ads/AdManager.h"
#include "game/ads/RewardedAdTimer.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/GP_animation.h"
#include "kit/actions.h"
#include "kit/camera_control.h"
#include "kit/cue_palette.h"
#include "kit/fps_player.h"
#include "kit/weapon_effects.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"
#include "state/scene_names.h"

namespace {

// The held gun is moved between these two layers by Zoom_in1 and Zoom_out. SetLayerOnAllRoutine
// also takes the scope layer as its sign to show the scope overlay.
constexpr int kScopeLayer = 22;
constexpr int kWeaponLayer = 8;
constexpr float kArmorSeconds = 15.0f;
// The messages in OnRewardEventResponse spell out 30 cash and 3 medals as plain text, so a change
// to either constant needs the same change there.
constexpr int kRewardCash = 30;
constexpr int kRewardMedals = 3;

// The "00" pattern: at least two digits, zero-padded (3 -> "03", 123 -> "123").
std::string twoDigits(int n) {
  // Sixteen bytes hold the longest 32-bit value, "-2147483648", which takes 11 characters and the
  // terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// An empty reference is skipped, so callers can pass optional scene objects without checking them
// first. setText below follows the same rule.
void setActive(const gw::ObjectRef& o, bool on) {
  if (auto* obj = o.get()) obj->setActive(on);
}

void setText(const gw::Ref<gw::ui::Text>& t, const std::string& s) {
  if (auto* text = t.get()) text->text = s;
}

// The main camera: the one tagged "MainCamera", else the enabled camera drawn first.
gw::render::CameraComponent* mainCamera(gw::World& world) {
  // Without a tagged camera the lowest depth wins: enabled cameras at depths 2, 0 and 1 give the
  // one at 0, and equal depths keep the first found. The result is null when no camera is enabled,
  // so callers check it.
  gw::render::CameraComponent* best = nullptr;
  for (auto* cam : world.findObjectsOfType<gw::render::CameraComponent>()) {
    if (!cam->enabled) continue;
    if (cam->object().tag() == "MainCamera") return cam;
    if (!best || cam->depth < best->depth) best = cam;
  }
  return best;
}

// A behaviour of `o` by its type name (optional components of scene::kMissionManager).
gw::Behaviour* behaviourNamed(gw::Object& o, std::string_view typeName) {
  // The cast gives null for a component that is not a Behaviour, so callers test the result before
  // using it.
  return dynamic_cast<gw::Behaviour*>(o.getComponentByTypeName(typeName));
}

}  // namespace

// Reflection ------------------------------------------------------------------------------------

void GP_manager::bind(gw::Binder<GP_manager>& b) {
  b.field("is_apply_change", &GP_manager::is_apply_change);
  b.field("playerCanvas", &GP_manager::playerCanvas);
  b.field("mainCanvas", &GP_manager::mainCanvas);
  b.field("uiMaterial", &GP_manager::uiMaterial);
  b.field("GPMain", &GP_manager::GPMain);
  b.field("GPZoom", &GP_manager::GPZoom);
  b.field("GPGameCompleted", &GP_manager::GPGameCompleted);
  b.field("GPGamePause", &GP_manager::GPGamePause);
  b.field("GPGameOver", &GP_manager::GPGameOver);
  b.field("GPMissionInfo", &GP_manager::GPMissionInfo);
  b.field("rewardedAd", &GP_manager::rewardedAd);
  b.field("WeaponEffectsComponent", &GP_manager::WeaponEffectsComponent);
  b.field("extraItemADs", &GP_manager::extraItemADs);
  b.field("rewardType", &GP_manager::rewardType);
  b.field("gameID", &GP_manager::gameID);
  b.field("minutes", &GP_manager::minutes);
  b.field("seconds", &GP_manager::seconds);
  b.field("tempt", &GP_manager::tempt);
  // "timer" is static; it is registered below, after the type record exists.
  b.field("armortime", &GP_manager::armortime);
  b.field("bulletLeft", &GP_manager::bulletLeft);
  b.field("info", &GP_manager::info);
  b.field("hints", &GP_manager::hints);

  // These strings are how invoke() and the tween callbacks reach the methods. "GameCompleted",
  // "TimeControll", "GameOver", "UpdateArmor" and "armorend" are also written out further down, so
  // renaming one means changing both places.
  b.op("Health", &GP_manager::Health);
  b.op("Ammo", &GP_manager::Ammo);
  b.op("KillEnemy", &GP_manager::KillEnemy);
  b.op("SaveTotalHeadShoot", &GP_manager::SaveTotalHeadShoot);
  b.op("SaveTotalDistanceShot", &GP_manager::SaveTotalDistanceShot);
  b.op("GameOver", &GP_manager::GameOver);
  // The op takes no argument, so it is bound to the variant that finds the point itself; Timeover
  // needs one passed in.
  b.op("Timeover", &GP_manager::TimeoverAtCamera);
  b.op("CheckMissionCompleteCondition", &GP_manager::CheckMissionCompleteCondition);
  b.op("healthTextanimate", &GP_manager::healthTextanimate);
  b.op("magzinefullanimation", &GP_manager::magzinefullanimation);
  b.op("CrossHairHide", &GP_manager::CrossHairHide);
  b.op("CrossHairShow", &GP_manager::CrossHairShow);
  b.op("Reset", &GP_manager::Reset);
  b.op("ratesusandlevelcompletesave", &GP_manager::ratesusandlevelcompletesave);
  b.op("TimeControll", &GP_manager::TimeControll);
  b.op("GameCompleted", &GP_manager::GameCompleted);
  b.op("saveTotalTime", &GP_manager::saveTotalTime);
  b.op("showGameoverADs", &GP_manager::showGameoverADs);
  b.op("Pause", &GP_manager::Pause);
  b.op("Resume", &GP_manager::Resume);
  b.op("setting", &GP_manager::setting);
  b.op("unsetting", &GP_manager::unsetting);
  b.op("Replay", &GP_manager::Replay);
  b.op("NextMission", &GP_manager::NextMission);
  b.op("Home", &GP_manager::Home);
  b.op("Zoom_in1", &GP_manager::Zoom_in1);
  b.op("Zoom_out", &GP_manager::Zoom_out);
  b.op("ValueChangeCheck", &GP_manager::ValueChangeCheck);
  b.op("CrossHairColer_red", &GP_manager::CrossHairColer_red);
  b.op("CrossHairColer_white", &GP_manager::CrossHairColer_white);
  b.op("usegarnade", &GP_manager::usegarnade);
  b.op("usearmor", &GP_manager::usearmor);
  b.op("StartArmor", &GP_manager::StartArmor);
  b.op("UpdateArmor", &GP_manager::UpdateArmor);
  b.op("armorend", &GP_manager::armorend);
  b.op("ArmorAdsShow", &GP_manager::ArmorAdsShow);
  b.op("LoadRewardedAd", &GP_manager::LoadRewardedAd);
  b.op("StopTimeScale", &GP_manager::StopTimeScaleOp);
  b.op("OnRewardEventResponse", &GP_manager::OnRewardEventResponse);
  b.op("OnInterstitialEventResponse", &GP_manager::OnInterstitialEventResponse);
  b.op("OnAdShownEventResponse", &GP_manager::OnAdShownEventResponse);
}

namespace {
// The static clock as a named field, so the driver reads "timer" like the other fields.
const bool kTimerField = [] {
  // The initialiser runs for its side effect. Calling staticType() makes the type record exist
  // before the field is added to it, and the accessors ignore the object pointer because the timer
  // belongs to the class, not to one manager.
  auto& t = const_cast<gw::TypeInfo&>(GP_manager::staticType());
  gw::FieldInfo f;
  f.get = [](void*) { return gw::Value::ofFloat(GP_manager::timer); };
  f.set = [](void*, const gw::Value& v) { return gw::detail::fromValue(GP_manager::timer, v); };
  t.fields["timer"] = std::move(f);
  return true;
}();
}  // namespace

// Life ----------------------------------------------------------------------------------------

void GP_manager::onEnable() {
  // The events belong to AdManager, not to this object. Each pair added here has to be removed by
  // the same pair in onDisable, or an event could call into a manager that is gone.
  AdManager::OnRewardEvent.add({this, &GP_manager::OnRewardEventResponse});
  AdManager::OnInterstitialEvent.add({this, &GP_manager::OnInterstitialEventResponse});
  AdManager::OnAdShownEvent.add({this, &GP_manager::OnAdShownEventResponse});
}

void GP_manager::onDisable() {
  AdManager::OnRewardEvent.remove({this, &GP_manager::OnRewardEventResponse});
  AdManager::OnInterstitialEvent.remove({this, &GP_manager::OnInterstitialEventResponse});
  AdManager::OnAdShownEvent.remove({this, &GP_manager::OnAdShownEventResponse});
}

void GP_manager::start() {
  setListenerVolume(1.0f);

  // This comes first because the kill text and the stored enemy count further down use
  // PlayerPref::TotalEnemy, which the tables may replace.
  takeMissionFromTables();
  // The timer is static and outlives the scene, so without this a replay would go on from the
  // previous run's time.
  timer = 0.0f;
  savedTimer_ = 0.0f;
  ended_ = false;
  completionPending_ = false;
  timeoverDone_ = false;
  shots_ = hits_ = headShots_ = 0;
  // This value is in minutes; update() multiplies it by 60 for the countdown.
  PlayerPref::DefuseBombTime = GPMissionInfo.TotalExtraItemTime;
  PlayerPref::isExtraItemPick = GPMissionInfo.IsExtraItemPick;
  PlayerPref::TotalExtraTask = GPMissionInfo.TotalExtraItemPick;
  PlayerPref::ExtraTask_achivement = 0;
  PlayerPref::Fov = 15;
  PlayerPref::Health = 100;
  PlayerPref::KillEnemy = 0;
  // update() returns at once while either of these two flags is set, so a value left from the last
  // mission would hold the new clock at zero.
  PlayerPref::IsGameOver = false;
  PlayerPref::IsGamePause = false;
  PlayerPref::isGarnadeThrough = false;
  PlayerPref::isMinesTextShow = false;

  // A reference wired in the scene wins. Otherwise the player is taken from the main camera's
  // control, then by its scene name. If neither leads to the effects, explode() simply draws
  // nothing.
  if (!WeaponEffectsComponent) {
    gw::Object* player = nullptr;
    if (auto* cam = mainCamera(world()))
      if (auto* control = cam->object().getComponent<kit::CameraControl>()) player = control->playerObj.get();
    if (!player) player = world().find(scene::kPlayer);
    if (player) WeaponEffectsComponent = player->getComponent<kit::WeaponEffects>();
  }
  if (!extraItemADs) extraItemADs = object().getComponent<ExtraItemADs>();

  gw::Prefs& store = gw::prefs();
  PlayerPref::TotalDoller = store.getInt(PrefKeys::TotalDoller);
  PlayerPref::TotalMedal = store.getInt(PrefKeys::TotalMedal);

  PlayerPref::is_apply_chang = is_apply_change;

  if (auto* slider = GPZoom.ZoomSlider.get()) {
    // The listener captures a checked reference instead of the bare pointer, so a slider event
    // that arrives after the manager is gone does nothing.
    gw::Ref<GP_manager> self(this);
    slider->addListener([self](float) {
      if (auto* m = self.get()) m->ValueChangeCheck();
    });
  }

  setText(GPMain.TxtKill,
          std::to_string(PlayerPref::KillEnemy) + "/" + std::to_string(PlayerPref::TotalEnemy));
  // One more than the real count makes the first Ammo() call see a difference and write the text.
  // With 30 rounds this holds 31, and the call then sets it to 30.
  bulletLeft = gw::saturatingAdd(PlayerPref::BulletLeft, 1);
  setText(GPMain.TxtCash, std::to_string(PlayerPref::TotalDoller));
  setText(GPMain.TxtMedal, std::to_string(PlayerPref::TotalMedal));
  CrossHairHide();
  store.setInt(PrefKeys::TotalEnemyInMission(PlayerPref::MissionNo), PlayerPref::TotalEnemy);
  PlayerPref::TotalGrenade = store.getInt(PrefKeys::TotalGarnade);
  PlayerPref::TotalArmor = store.getInt(PrefKeys::TotalArmor);
  setText(GPMain.TxtGarnade, twoDigits(PlayerPref::TotalGrenade));
  setText(GPMain.TxtArmor, twoDigits(PlayerPref::TotalArmor));
}

void GP_manager::update() {
  // Stopping here also leaves the timer at its final value, which figures() and saveTotalTime()
  // can still read from a result screen.
  if (PlayerPref::IsGameOver || PlayerPref::IsGamePause) return;
  timer += time().deltaTime;

  if (PlayerPref::isExtraItemPick) {
    // Missions with an extra item count down. With 3 minutes allowed and 45.5 seconds played, 180
    // - 45.5 leaves 134.5, which splits into 2 minutes and 14.5 seconds and shows as "2:14". The
    // lower bound of 0 keeps a late frame from showing negative time.
    tempt = std::max(static_cast<float>(PlayerPref::DefuseBombTime) * 60.0f - timer, 0.0f);
    minutes = std::floor(tempt / 60.0f);
    seconds = std::fmod(tempt, 60.0f);
    if (tempt <= 10.0f)
      if (auto* t = GPMain.TxtTime.get()) t->color = kit::cues().lowTime;
    if (tempt <= 0.0f) TimeoverAtCamera();
  } else {
    // Other missions count up with no limit: 125.7 seconds played shows as "2:05".
    minutes = std::floor(timer / 60.0f);
    seconds = std::fmod(timer, 60.0f);
  }
  setText(GPMain.TxtTime,
          std::to_string(static_cast<int>(minutes)) + ":" + twoDigits(static_cast<int>(seconds)));

  // The Android back key; on the desktop Escape is the same action but does not pause here.
  if (gw::platform::System::isAndroid()) {
    if (auto* platform = gw::platform::platformOf(world());
        platform && platform->actions.released(kit::Action::Back)) {
      setActive(GPMain.Pause, true);
      setTimeScale(0.0f);
    }
  }

  // Not once the time is over (this frame or earlier): the offer would freeze time before the
  // game-over screen, which is due a second later, could open.
  if (PlayerPref::IsGameOver || timeoverDone_) return;
  // The test runs every frame, so the panel's isHealthAlertShown flag is what stands between
  // health staying at 20 or below and the offer being opened over and over.
  if (auto* panel = extraItemADs.get(); panel && !panel->isHealthAlertShown && PlayerPref::Health <= 20)
    panel->healthAnimate_in();
}

// Helpers -------------------------------------------------------------------------------------

// The mission tables name every mission and its kill target, also when the gameplay scene is
// entered without the menu's loader (a direct start, a test, a tool); the session's values are
// only the fallback when the tables have no entry for the mission.
void GP_manager::takeMissionFromTables() {
  const int n = PlayerPref::MissionNo;
  gw::Object* holder = world().find(scene::kMissionTables);
  AllMissionInfo* tables = holder ? holder->getComponent<AllMissionInfo>() : nullptr;
  // Missions are numbered from 1 and the tables from 0, so mission 3 is looked up at index 2. The
  // saturating subtraction keeps an extreme mission number from overflowing before has() can
  // reject it, and the plain n - 1 below runs only after that check.
  if (!tables || !tables->has(gw::saturatingSub(n, 1))) {
    gw::logLine("No entry for mission " + std::to_string(n) +
                " in the mission tables; it keeps the session's \"" + PlayerPref::MissionName + "\" with " +
                std::to_string(PlayerPref::TotalEnemy) + " kills to make");
    return;
  }
  const auto i = static_cast<std::size_t>(n - 1);
  PlayerPref::MissionName = tables->MissionName[i];
  PlayerPref::MissionTask = tables->MissionTask[i];
  PlayerPref::TotalEnemy = tables->TotalKillInMission[i];
}

void GP_manager::explode(glm::vec3 point) {
  if (auto* fx = WeaponEffectsComponent.get()) fx->ExplosionEffect(point);
}

void GP_manager::setTimeScale(float s) { world().setTimeScale(s); }

void GP_manager::setListenerVolume(float v) { gw::audio::AudioListener::setVolume(world(), v); }

void GP_manager::showRandomHint(gw::ui::Text* text) {
  // An empty hint list would leave nothing to pick from; the text then keeps what it shows.
  if (!text || hints.empty()) return;
  // The index relies on range() leaving out its upper bound; with 5 hints it has to return 0 to 4.
  text->text = hints[static_cast<std::size_t>(world().random().range(0, static_cast<int>(hints.size())))];
}

void GP_manager::payEndCash(gw::ui::Text* shown) {
  // Two per kill plus 12, won or lost: 7 kills pay 26. The kills are added twice instead of
  // multiplied so that each step saturates and cannot overflow.
  const int earned = gw::saturatingAdd(gw::saturatingAdd(PlayerPref::KillEnemy, PlayerPref::KillEnemy), 12);
  PlayerPref::TotalDoller = gw::saturatingAdd(PlayerPref::TotalDoller, earned);
  if (shown) shown->text = "+" + std::to_string(earned);
  gw::prefs().setInt(PrefKeys::TotalDoller, PlayerPref::TotalDoller);
}

// Hooks ---------------------------------------------------------------------------------------

void GP_manager::Health(float health) {
  PlayerPref::Health = static_cast<int>(std::clamp(health, 0.0f, 100.0f));
  // The stored health drops the fraction while the look of the bar follows the rounded value. A
  // health of 39.5 is stored as 39 and fills 0.39 of the bar, yet rounds to 40 and still counts as
  // normal; 39.4 rounds to 39 and turns on the glow and the warning animation.
  const float r = std::clamp(std::nearbyint(health), 0.0f, 100.0f);  // halves to even
  gw::Object* bar = GPMain.powerbar.get();
  gw::Object* simple = bar ? bar->findChild("bar_simple") : nullptr;
  gw::Object* glow = bar ? bar->findChild("bar_glow") : nullptr;
  const bool normal = r >= 40.0f;
  if (simple) simple->setActive(normal);
  if (glow) glow->setActive(!normal);
  setActive(GPMain.healthanimation, !normal);
  const float fill = static_cast<float>(PlayerPref::Health) * 0.01f;
  // Both bars get the fill although one of them is hidden, so the right level is already there
  // when health crosses 40 and they swap.
  for (gw::Object* o : {simple, glow})
    if (o)
      if (auto* img = o->getComponent<gw::ui::Image>()) img->setFillAmount(fill);
}

void GP_manager::Ammo() {
  // bulletLeft remembers the count last shown, so repeated calls with the same magazine do not
  // rebuild the text.
  if (PlayerPref::BulletLeft != bulletLeft) {
    bulletLeft = PlayerPref::BulletLeft;
    setText(GPMain.TxtAmmo, std::to_string(PlayerPref::BulletLeft) + "/" + std::to_string(PlayerPref::Ammo));
  }
  // The offer needs a low magazine and nothing behind it: 8/0 qualifies, 8/30 does not.
  // ShowBulletAlert() is asked first and can hold the offer back.
  if (auto* panel = extraItemADs.get();
      panel && panel->ShowBulletAlert() && PlayerPref::BulletLeft <= 10 && PlayerPref::Ammo == 0)
    panel->BulletAnimate_in();
}

void GP_manager::KillEnemy() {
  // PlayerPref::KillEnemy is read here but not raised, so the caller has to count the kill first.
  // Otherwise the text, the record and the completion check would all be one behind.
  setText(GPMain.TxtKill,
          std::to_string(PlayerPref::KillEnemy) + "/" + std::to_string(PlayerPref::TotalEnemy));
  gw::Prefs& store = gw::prefs();
  const std::string best = PrefKeys::TotalEnemiesKillInMission(PlayerPref::MissionNo);
  // The record for the mission only rises, while the two totals below grow by one per call. With a
  // record of 9 and 4 kills in this run the record stays 9, but a total of 120 becomes 121.
  if (store.getInt(best) < PlayerPref::KillEnemy) store.setInt(best, PlayerPref::KillEnemy);
  store.setInt(PrefKeys::TotalEnemiesKillsInAllMissions,
               gw::saturatingAdd(store.getInt(PrefKeys::TotalEnemiesKillsInAllMissions), 1));
  const std::string byWeapon = PrefKeys::TotalEnemiesKillsByWeapon(PlayerPref::CurrentWeaponName);
  store.setInt(byWeapon, gw::saturatingAdd(store.getInt(byWeapon), 1));
  CheckMissionCompleteCondition();
  // The component is optional and reached by type and op name, so this class does not depend on
  // its header.
  if (auto* target = behaviourNamed(object(), "Target")) target->callOp("checkClearArea");
}

void GP_manager::SaveTotalHeadShoot(const std::string& shottype) {
  gw::Prefs& store = gw::prefs();
  // The shot type becomes part of the preference key, so each type has its own lasting total.
  // headShots_ is separate: it covers this mission alone and feeds figures().
  const std::string key = PrefKeys::Total(shottype);
  const int count = store.getInt(key);
  if (shottype == "HeadShot") {
    ++headShots_;
    if (auto* panel = extraItemADs.get()) panel->headshoot_in();
  }
  store.setInt(key, gw::saturatingAdd(count, 1));
}

void GP_manager::SaveTotalDistanceShot(float metres) {
  // The test is written as a negation because comparisons with NaN are false; a plain "metres < 1"
  // would let NaN through to the cast below.
  if (!(metres >= 1.0f)) return;  // point-blank (or a bad value): nothing to add
  gw::Prefs& store = gw::prefs();
  // The cap keeps even an infinite distance within the range of int, outside which the cast is
  // undefined. Fractions are dropped, so 87.9 adds 87.
  const int add = static_cast<int>(std::min(metres, 100000.0f));
  store.setInt(PrefKeys::TotalDistanceShot,
               gw::saturatingAdd(store.getInt(PrefKeys::TotalDistanceShot), add));
}

void GP_manager::CheckMissionCompleteCondition() {
  if (PlayerPref::KillEnemy < PlayerPref::TotalEnemy) return;
  // Once the end is scheduled or a result screen is up, a later kill or task changes nothing.
  const bool alreadyDone = completionPending_ || ended_;
  // Without extra tasks the kills alone finish the mission. The unlock is saved now, not with the
  // result screen two seconds later, so leaving in between does not lose it.
  if (!GPMissionInfo.IsExtraItemPick) {
    if (alreadyDone) return;
    completionPending_ = true;
    ratesusandlevelcompletesave();
    invoke("GameCompleted", 2.0f);
    invoke("TimeControll", 3.0f);
    return;
  }
  auto* banners = object().getComponent<GP_animation>();
  // Missions with extra tasks need both the kills and the tasks. This method therefore has to be
  // called again after a task is done, since the last kill may come before the last task.
  if (!alreadyDone && PlayerPref::ExtraTask_achivement >= GPMissionInfo.TotalExtraItemPick) {
    completionPending_ = true;
    if (banners) banners->ExtraTaskCompleteHide();
    ratesusandlevelcompletesave();
    invoke("GameCompleted", 2.0f);
    gw::logLine("(allkill = " + std::to_string(PlayerPref::KillEnemy));
    invoke("TimeControll", 3.0f);
  }
  // With 0 of 2 tasks done, the last kill brings the task banner back to show what is left. With 1
  // of 2 done neither branch acts.
  if (PlayerPref::ExtraTask_achivement == 0 && banners) banners->TargetTaskTextShow();
}

// Finishing mission 3 with 3 unlocked raises the count to 4; with 7 unlocked nothing is written.
void GP_manager::ratesusandlevelcompletesave() {
  gw::Prefs& store = gw::prefs();
  // Completing mission k opens mission k + 1 for every mission of the tables; the count only ever
  // rises, so replaying an early mission never locks a later one again.
  if (PlayerPref::MissionNo >= store.getInt(PrefKeys::Total_unlock_levels))
    store.setInt(PrefKeys::Total_unlock_levels, gw::saturatingAdd(PlayerPref::MissionNo, 1));
}

void GP_manager::healthTextanimate() {
  if (auto* panel = extraItemADs.get()) panel->healthfull_in();
}

void GP_manager::magzinefullanimation() {
  if (auto* panel = extraItemADs.get()) panel->Resetmagzine();
}

void GP_manager::ShotFired() { ++shots_; }

void GP_manager::EnemyHit(bool headShot, bool killed) {
  // The hit is counted before the feedback component is looked up, so the mission figures do not
  // depend on the scene having one.
  ++hits_;
  if (auto* fb = object().getComponent<HudFeedback>()) fb->Hit(headShot, killed);
}

void GP_manager::PlayerHurt(float damage, glm::vec3 from, bool known) {
  if (auto* fb = object().getComponent<HudFeedback>()) fb->Hurt(damage, from, known);
}

MissionFigures GP_manager::figures() const {
  // The values go in by position, and several are plain counters, so a changed order in
  // MissionFigures could swap them without a compile error.
  return {PlayerPref::KillEnemy, headShots_, shots_, hits_, timer};
}

void GP_manager::CrossHairHide() { setActive(GPMain.crossHair1, false); }

void GP_manager::CrossHairShow() { setActive(GPMain.crossHair1, true); }

// Shows the totals held in PlayerPref without reading the store, so whoever changes a total has to
// update PlayerPref before calling this.
void GP_manager::Reset() {
  setText(GPMain.TxtCash, std::to_string(PlayerPref::TotalDoller));
  setText(GPMain.TxtMedal, std::to_string(PlayerPref::TotalMedal));
  setText(GPMain.TxtGarnade, twoDigits(PlayerPref::TotalGrenade));
  setText(GPMain.TxtArmor, twoDigits(PlayerPref::TotalArmor));
}

// Mission end ---------------------------------------------------------------------------------

void GP_manager::Timeover(glm::vec3 point) {
  // Once per mission: a shielded player survives the 200 damage, and the clock would call this
  // again every frame until the game-over screen opens.
  if (timeoverDone_ || ended_) return;
  timeoverDone_ = true;
  if (gw::Object* player = world().find(scene::kPlayer))
    if (auto* fps = player->getComponent<kit::FPSPlayer>()) fps->ApplyDamage(200.0f, {}, false);
  // The bar and the stored health go to zero even if the shield absorbed the damage. GameOver
  // follows a second later, which leaves the explosion time to play before the time scale drops to
  // 0.
  Health(0.0f);
  explode(point);
  invoke("GameOver", 1.0f);
}

void GP_manager::TimeoverAtCamera() {
  // With no enabled camera the explosion falls back to the world origin, and the mission still
  // ends.
  auto* cam = mainCamera(world());
  Timeover(cam ? cam->object().transform().position() : glm::vec3(0.0f));
}

void GP_manager::TimeControll() { setTimeScale(0.0f); }

void GP_manager::GameCompleted() {
  if (ended_) return;  // the mission already has its result
  // From here ended_ replaces completionPending_ as the guard, so a GameOver still scheduled
  // returns without paying or showing a second result.
  ended_ = true;
  completionPending_ = false;
  showGameoverADs();
  setListenerVolume(0.0f);
  if (auto* music = GPGamePause.music.get()) music->Pause();
  // The flag is raised on a win as well, because it is what stops the clock in update().
  PlayerPref::IsGameOver = true;
  saveTotalTime();
  setActive(GPGameCompleted.Gamecompleted, true);
  setActive(GPMain.Menu, false);
  setActive(GPMain.FPSMenu, false);
  showRandomHint(GPGameCompleted.Hint.get());
  setText(GPGameCompleted.TxtQuest, twoDigits(PlayerPref::TotalQuest));
  payEndCash(GPGameCompleted.TxtCash.get());
  setTimeScale(0.0f);
}

void GP_manager::GameOver() {
  if (ended_) return;  // the mission already has its result
  ended_ = true;
  completionPending_ = false;
  setListenerVolume(0.0f);
  // The camera effect is optional, found by type name, and switched on only for a lost mission.
  if (auto* cam = mainCamera(world()))
    if (auto* look = behaviourNamed(cam->object(), "ColorCorrection")) look->setEnabled(true);
  if (auto* music = GPGamePause.music.get()) music->Pause();
  PlayerPref::IsGameOver = true;
  setActive(GPMain.Menu, false);
  setActive(GPMain.FPSMenu, false);
  setActive(GPGameOver.GameOver, true);
  showRandomHint(GPGameOver.Hint.get());
  setText(GPGameOver.Quest, twoDigits(PlayerPref::TotalQuest));
  payEndCash(GPGameOver.Cash.get());
  setTimeScale(0.0f);
  showGameoverADs();
}

void GP_manager::showGameoverADs() { startRoutine("showGameoverADs", showGameoverADsRoutine()); }

gw::Routine GP_manager::showGameoverADsRoutine() {
  // Both result screens set the time scale to 0, so a wait in game time would not run out. The ad
  // manager is looked up after the wait, when it is actually needed.
  co_await gw::WaitRealSeconds{1.0f};
  if (auto* ads = AdManager::Instance.get()) ads->ShowInterstitialAd();
}

void GP_manager::saveTotalTime() {
  // Only the part of the clock not yet saved: going home from the completion screen would
  // otherwise count the mission's time twice.
  gw::Prefs& store = gw::prefs();
  // A mission completed at 90 seconds adds 90 and remembers it; going home from the result screen
  // then finds 90 - 90 and adds nothing. The lower bound keeps a timer that was set back from
  // reducing the total.
  const float unsaved = std::max(timer - savedTimer_, 0.0f);
  savedTimer_ = std::max(timer, savedTimer_);
  PlayerPref::TotalTimePlayed = store.getFloat(PrefKeys::TotalTimePlayed) + unsaved;
  store.setFloat(PrefKeys::TotalTimePlayed, PlayerPref::TotalTimePlayed);
}

// Screens -------------------------------------------------------------------------------------

void GP_manager::Pause() {
  setListenerVolume(0.0f);
  if (auto* music = GPGamePause.music.get()) music->Pause();
  setTimeScale(0.0f);
  showRandomHint(GPGamePause.hint.get());
  // Besides stopping update(), this flag tells OnInterstitialEventResponse that time is meant to
  // stay frozen when the ad answers.
  PlayerPref::IsGamePause = true;
  if (gw::Object* screen = GPGamePause.Pause.get())
    if (gw::Object* bottom = screen->findChild("Panel/BOTTOM")) bottom->setActive(true);
  startRoutine("showPauseAds", showPauseAds());
}

gw::Routine GP_manager::showPauseAds() {
  // Counted in real seconds because Pause() has already set the time scale to 0.
  co_await gw::WaitRealSeconds{0.5f};
  if (auto* ads = AdManager::Instance.get()) ads->ShowInterstitialAd();
}

void GP_manager::Resume() {
  setListenerVolume(1.0f);
  if (auto* music = GPGamePause.music.get()) {
    if (gw::prefs().getInt(PrefKeys::music) == 1)
      music->Play();
    else
      music->UnPause();
  }
  // An interstitial answered while paused must not stop time once play goes on.
  stopRoutine("InterstitialStop");
  setTimeScale(1.0f);
  PlayerPref::IsGamePause = false;
}

void GP_manager::setting() { setTimeScale(0.0f); }

void GP_manager::unsetting() { setTimeScale(1.0f); }

void GP_manager::Replay() {
  PlayerPref::IsReplayGame = true;
  // The pause and result screens leave the time scale at 0, so it goes back to 1 before the scene
  // is loaded again.
  setTimeScale(1.0f);
  world().loadScene(world().activeScene());
}

void GP_manager::NextMission() {
  const int n = PlayerPref::MissionNo;
  gw::Object* holder = world().find(scene::kMissionTables);
  info = holder ? holder->getComponent<AllMissionInfo>() : nullptr;
  // The tables must describe mission n + 1; after the last one there is nothing to start.
  if (!info || !info->has(n)) {
    gw::logLine("No mission " + std::to_string(gw::saturatingAdd(n, 1)) + " in the mission tables");
    return;
  }
  gw::Prefs& store = gw::prefs();
  if (store.getInt(PrefKeys::Total_unlock_levels) < n + 1) store.setInt(PrefKeys::Total_unlock_levels, n + 1);
  PlayerPref::IsComeFromMenu = true;
  PlayerPref::LevelNo = PlayerPref::MissionNo = n + 1;
  // The current mission's number is also the table index of the next one: after mission 4, index 4
  // describes mission 5. The has(n) check above covers exactly this index.
  const auto i = static_cast<std::size_t>(n);
  // The session values are written before the scene is loaded because GP_animation copies
  // MissionTask as soon as it wakes.
  PlayerPref::MissionTask = info->MissionTask[i];
  PlayerPref::MissionName = info->MissionName[i];
  PlayerPref::TotalEnemy = info->TotalKillInMission[i];
  gw::logLine("Totalkillenmies==  " + std::to_string(PlayerPref::TotalEnemy));
  world().loadScene(scene::kLevel);
  PlayerPref::IsComeFromMenu = true;
  PlayerPref::IsReplayGame = false;
}

void GP_manager::Home() {
  setTimeScale(1.0f);
  saveTotalTime();
  world().loadScene(scene::kMenu);
}

// Scope ---------------------------------------------------------------------------------------

void GP_manager::Zoom_in1() {
  for (auto* o : {&GPZoom.MainMenu, &GPZoom.Jump, &GPZoom.garnade, &GPZoom.Gun, &GPZoom.MoveInput})
    setActive(*o, false);
  // The controls disappear at once, while the gun's layer and the scope overlay change a quarter
  // second later in the routine.
  SetLayerOnAll(kScopeLayer, 0.25f);
  if (auto* slider = GPZoom.ZoomSlider.get()) {
    // Fov is read back from the slider after setting it, so the two agree even if the slider does
    // not accept exactly 25. Without a slider the same starting value is used directly.
    slider->setValue(25.0f);
    PlayerPref::Fov = static_cast<int>(slider->value());
  } else {
    PlayerPref::Fov = 25;
  }
  // The images are switched off as well as the object, so a CrossHairShow() during the zoom does
  // not draw them. Zoom_out switches them on again.
  for (auto* o : {&GPMain.crossHair1, &GPMain.crossCentre})
    if (gw::Object* obj = o->get())
      if (auto* img = obj->getComponent<gw::ui::Image>()) img->enabled = false;
  CrossHairHide();
  PlayerPref::IsZoom = true;
}

// Undoes Zoom_in1, except that the crosshair object stays hidden until CrossHairShow() is called;
// only its image is enabled again. The zero delay still goes through SetLayerOnAll, which cancels
// a zoom-in that is waiting.
void GP_manager::Zoom_out() {
  PlayerPref::IsZoom = false;
  setActive(GPZoom.Zoomimage, false);
  for (auto* o : {&GPZoom.MainMenu, &GPZoom.Jump, &GPZoom.garnade, &GPZoom.Gun, &GPZoom.MoveInput})
    setActive(*o, true);
  SetLayerOnAll(kWeaponLayer, 0.0f);
  if (auto* cam = GPZoom.WeaponCamera.get()) cam->fieldOfView = 90.0f;
  for (auto* o : {&GPMain.crossHair1, &GPMain.crossCentre})
    if (gw::Object* obj = o->get())
      if (auto* img = obj->getComponent<gw::ui::Image>()) img->enabled = true;
  CrossHairHide();
}

void GP_manager::SetLayerOnAll(int layer, float delay) {
  // Only the latest switch counts: a scope closed within the quarter second must not see the
  // weapon moved to the scope layer and the overlay shown afterwards.
  stopRoutine("SetLayerOnAll");
  startRoutine("SetLayerOnAll", SetLayerOnAllRoutine(layer, delay));
}

gw::Routine GP_manager::SetLayerOnAllRoutine(int layer, float delay) {
  co_await gw::WaitSeconds{delay};
  CrossHairHide();
  // The gun is looked up after the wait, so if the weapon changed meanwhile, the one now in hand
  // gets the layer.
  if (gw::Object* gun = PlayerPref::CurrentGun.get()) gun->setLayerRecursive(layer);
  if (layer == kScopeLayer) setActive(GPZoom.Zoomimage, true);
}

void GP_manager::ValueChangeCheck() {
  // The cast drops the fraction, so a slider at 24.7 gives a Fov of 24.
  if (auto* slider = GPZoom.ZoomSlider.get()) PlayerPref::Fov = static_cast<int>(slider->value());
  PlayerPref::IsGameOver = false;
  PlayerPref::IsGamePause = false;
}

// The whole cross changes colour: its image and the strokes drawn below it.
void GP_manager::CrossHairColer_red() {
  if (gw::Object* o = GPMain.crossHair1.get())
    for (auto* img : o->getComponentsInChildren<gw::ui::Image>(true))
      img->color = kit::cues().crosshairOnEnemy;
}

void GP_manager::CrossHairColer_white() {
  if (gw::Object* o = GPMain.crossHair1.get())
    for (auto* img : o->getComponentsInChildren<gw::ui::Image>(true)) img->color = kit::cues().crosshair;
}

// Grenade and armor ---------------------------------------------------------------------------

void GP_manager::usegarnade() {
  gw::Prefs& store = gw::prefs();
  // The count comes from the store and cannot fall below zero: 3 becomes 2, and 0 stays 0.
  PlayerPref::TotalGrenade = std::max(gw::saturatingSub(store.getInt(PrefKeys::TotalGarnade), 1), 0);
  store.setInt(PrefKeys::TotalGarnade, PlayerPref::TotalGrenade);
  setText(GPMain.TxtGarnade, std::to_string(PlayerPref::TotalGrenade));
}

void GP_manager::usearmor() {
  gw::Prefs& store = gw::prefs();
  PlayerPref::TotalArmor = store.getInt(PrefKeys::TotalArmor);
  // One armor at a time: IsPickArmor stays set until armorend() or ArmorAdsShow() clears it, so
  // pressing again meanwhile spends nothing. The total was refreshed from the store just above, so
  // an empty stock is also caught here.
  if (PlayerPref::IsPickArmor || PlayerPref::TotalArmor <= 0) return;
  PlayerPref::TotalArmor = std::max(gw::saturatingSub(PlayerPref::TotalArmor, 1), 0);
  store.setInt(PrefKeys::TotalArmor, PlayerPref::TotalArmor);
  setText(GPMain.TxtArmor, twoDigits(PlayerPref::TotalArmor));
  if (auto* img = GPMain.ImgArmor.get()) img->setFillAmount(1.0f);
  PlayerPref::IsPickArmor = true;
  setActive(GPMain.GlowArmor, true);
  if (auto* panel = extraItemADs.get()) panel->armorPick_in();
}

void GP_manager::StartArmor() {
  armortime = 1.0f;
  gw::tween::ValueOptions opt;
  opt.onUpdate = "UpdateArmor";
  opt.onComplete = "armorend";
  // The tween runs from 1 to 0 over 15 seconds. It hands each value to UpdateArmor, which drains
  // the icon, and calls armorend when done; both are found by the names registered in bind().
  gw::tween::valueTo(*this, armortime, 0.0f, kArmorSeconds, opt);
}

void GP_manager::UpdateArmor(float value) {
  if (auto* img = GPMain.ImgArmor.get()) img->setFillAmount(value);
}

void GP_manager::armorend() {
  PlayerPref::IsPickArmor = false;
  PlayerPref::IsStartArmor = false;
  setActive(GPMain.GlowArmor, false);
  ArmorAdsShow();
}

void GP_manager::ArmorAdsShow() {
  PlayerPref::IsPickArmor = false;
  PlayerPref::IsStartArmor = false;
  // The condition is the active state itself, so the offer appears when no armor is left and is
  // hidden again when some is in stock.
  setActive(GPMain.ArmorAds, PlayerPref::TotalArmor <= 0);
}

// Rewarded ads and the ad manager's events ----------------------------------------------------

void GP_manager::LoadRewardedAd(const std::string& type) {
  // The reward event carries only success or failure, so the type has to be remembered here until
  // OnRewardEventResponse pays it.
  rewardType = type;
  if (auto* popup = rewardedAd.get()) popup->Load();
}

void GP_manager::StopTimeScale(float delay) { startRoutine("StopTimeScale", StopTimeScaleRoutine(delay)); }

gw::Routine GP_manager::StopTimeScaleRoutine(float delay) {
  co_await gw::WaitSeconds{delay};
  setTimeScale(0.0f);
}

void GP_manager::OnRewardEventResponse(bool response) {
  auto* popup = rewardedAd.get();
  // Without a popup the message is dropped, but the reward below is still paid.
  auto message = [popup](const std::string& m) {
    if (popup) popup->ShowMessage(m);
  };
  if (!response) {
    StopTimeScale(0.15f);
    message("Unable to load ad, try again later");
    return;
  }
  gw::Prefs& store = gw::prefs();
  const std::string type = rewardTypeUpper(rewardType);
  if (type == PlayerPref::REWARD_TYPE_CASH) {
    StopTimeScale(0.25f);
    message("Congratulations, you are rewarded with cash bonus of 30");
    // The balance is read from the store and written to both places, so memory and store agree
    // afterwards: 100 stored becomes 130. The medal, grenade and armor branches work the same way.
    PlayerPref::TotalDoller = gw::saturatingAdd(store.getInt(PrefKeys::TotalDoller), kRewardCash);
    store.setInt(PrefKeys::TotalDoller, PlayerPref::TotalDoller);
    setText(GPMain.TxtCash, std::to_string(PlayerPref::TotalDoller));
  } else if (type == PlayerPref::REWARD_TYPE_MEDAL) {
    StopTimeScale(0.25f);
    message("Congratulations, you are rewarded with 3 medals");
    PlayerPref::TotalMedal = gw::saturatingAdd(store.getInt(PrefKeys::TotalMedal), kRewardMedals);
    store.setInt(PrefKeys::TotalMedal, PlayerPref::TotalMedal);
    setText(GPMain.TxtMedal, std::to_string(PlayerPref::TotalMedal));
  } else if (type == PlayerPref::REWARD_TYPE_GRENADE) {
    StopTimeScale(0.25f);
    message("Congratulations, you are rewarded with 1 grenade");
    PlayerPref::TotalGrenade = gw::saturatingAdd(store.getInt(PrefKeys::TotalGarnade), 1);
    store.setInt(PrefKeys::TotalGarnade, PlayerPref::TotalGrenade);
    PlayerPref::TotalArmor = store.getInt(PrefKeys::TotalArmor);
    setText(GPMain.TxtGarnade, twoDigits(PlayerPref::TotalGrenade));
  } else if (type == PlayerPref::REWARD_TYPE_ARMOR) {
    StopTimeScale(0.25f);
    message("Congratulations, you are rewarded with 1 armor");
    PlayerPref::TotalArmor = gw::saturatingAdd(store.getInt(PrefKeys::TotalArmor), 1);
    store.setInt(PrefKeys::TotalArmor, PlayerPref::TotalArmor);
    setText(GPMain.TxtArmor, twoDigits(PlayerPref::TotalArmor));
  } else if (type == PlayerPref::REWARD_TYPE_HEALTH) {
    // Health and bullets are handed to the panel, which does the rest; this branch neither shows a
    // message nor stops time. A type that matches no branch pays nothing.
    if (auto* panel = extraItemADs.get()) panel->HealthAdsByVedioAds();
  } else if (type == PlayerPref::REWARD_TYPE_BULLETS) {
    if (auto* panel = extraItemADs.get()) panel->BulletAdsByVedioAds();
  }
}

void GP_manager::OnInterstitialEventResponse() {
  // The ad manager also raises this after every failed load, in the middle of play. Time is kept
  // frozen only where a screen froze it: the pause screen or a result screen.
  if (!PlayerPref::IsGamePause && !ended_) return;
  // Dropping the earlier wait leaves a single one pending when several answers arrive close
  // together.
  stopRoutine("InterstitialStop");
  startRoutine("InterstitialStop", InterstitialStop(0.25f));
}

gw::Routine GP_manager::InterstitialStop(float delay) {
  co_await gw::WaitSeconds{delay};
  // The state is checked again because play may have gone on during the wait. Resume() also
  // cancels this routine by its name.
  if (PlayerPref::IsGamePause || ended_) setTimeScale(0.0f);
}

void GP_manager::OnAdShownEventResponse() {
  // The event brings no canvas with it, so one is looked up, and only the images below that canvas
  // get the material.
  auto* canvas = world().findObjectOfType<gw::ui::Canvas>();
  if (!canvas) return;
  gw::logLine("canvas name " + canvas->object().name());
  ChangeUiMaterialOfComponents(canvas->object());
}

void GP_manager::ChangeUiMaterialOfComponents(gw::Object& parentObject) {
  // Our UI texts are drawn with the font and have no material to change.
  for (auto* img : parentObject.getComponentsInChildren<gw::ui::Image>()) img->material = uiMaterial;
}
