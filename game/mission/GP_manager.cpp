#include "game/mission/GP_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_components.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/actions.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "engine/tween/tween_service.h"
#include "game/ads/AdManager.h"
#include "game/ads/RewardedAdTimer.h"
#include "game/mission/AllMissionInfo.h"
#include "game/state/PlayerPref.h"
#include "game/state/PrefKeys.h"
#include "kit/fps_player.h"

namespace {

constexpr int kScopeLayer = 22;
constexpr int kWeaponLayer = 8;
constexpr float kArmorSeconds = 15.0f;
constexpr int kRewardCash = 30;
constexpr int kRewardMedals = 3;

// The "00" pattern: at least two digits, zero-padded (3 -> "03", 123 -> "123").
std::string twoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

void setActive(const gw::ObjectRef& o, bool on) {
  if (auto* obj = o.get()) obj->setActive(on);
}

void setText(const gw::Ref<gw::ui::Text>& t, const std::string& s) {
  if (auto* text = t.get()) text->text = s;
}

// The main camera: the one tagged "MainCamera", else the enabled camera drawn first.
gw::render::CameraComponent* mainCamera(gw::World& world) {
  gw::render::CameraComponent* best = nullptr;
  for (auto* cam : world.findObjectsOfType<gw::render::CameraComponent>()) {
    if (!cam->enabled) continue;
    if (cam->object().tag() == "MainCamera") return cam;
    if (!best || cam->depth < best->depth) best = cam;
  }
  return best;
}

// Reads a bool field of a behaviour by name (the item panel's alert flags).
bool boolField(gw::Behaviour* b, std::string_view name, bool fallback) {
  if (!b) return fallback;
  const gw::FieldInfo* f = b->type().findField(name);
  if (!f) return fallback;
  gw::Value v = f->get(b);
  if (v.kind == gw::Value::Kind::Bool) return v.b;
  if (v.kind == gw::Value::Kind::Int) return v.i != 0;
  return fallback;
}

long long intField(gw::Behaviour* b, std::string_view name, long long fallback) {
  if (!b) return fallback;
  const gw::FieldInfo* f = b->type().findField(name);
  if (!f) return fallback;
  gw::Value v = f->get(b);
  return v.kind == gw::Value::Kind::Int ? v.i : fallback;
}

// A behaviour of `o` by its type name (optional components of "GP_Manager").
gw::Behaviour* behaviourNamed(gw::Object& o, std::string_view typeName) {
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

  b.op("Health", &GP_manager::Health);
  b.op("Ammo", &GP_manager::Ammo);
  b.op("KillEnemy", &GP_manager::KillEnemy);
  b.op("SaveTotalHeadShoot", &GP_manager::SaveTotalHeadShoot);
  b.op("GameOver", &GP_manager::GameOver);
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
  auto& t = const_cast<gw::TypeInfo&>(GP_manager::staticType());
  gw::FieldInfo f;
  f.get = [](void*) { return gw::Value::ofFloat(GP_manager::timer); };
  f.set = [](void*, const gw::Value& v) {
    if (v.kind == gw::Value::Kind::Float) GP_manager::timer = static_cast<float>(v.f);
    else if (v.kind == gw::Value::Kind::Int) GP_manager::timer = static_cast<float>(v.i);
    else return false;
    return true;
  };
  t.fields["timer"] = std::move(f);
  return true;
}();
}  // namespace

// Life ----------------------------------------------------------------------------------------

void GP_manager::onEnable() {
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
}

void GP_manager::update() {
}

// Hooks ---------------------------------------------------------------------------------------

void GP_manager::Health(float) {}
void GP_manager::Ammo() {}
void GP_manager::KillEnemy() {}
void GP_manager::SaveTotalHeadShoot(const std::string&) {}
void GP_manager::GameOver() {}
void GP_manager::Timeover(glm::vec3) {}
void GP_manager::TimeoverAtCamera() {}
void GP_manager::CheckMissionCompleteCondition() {}
void GP_manager::healthTextanimate() {}
void GP_manager::magzinefullanimation() {}
void GP_manager::CrossHairHide() {}
void GP_manager::CrossHairShow() {}
void GP_manager::Reset() {}
void GP_manager::ratesusandlevelcompletesave() {}
void GP_manager::TimeControll() {}
void GP_manager::GameCompleted() {}
void GP_manager::saveTotalTime() {}
void GP_manager::showGameoverADs() {}
void GP_manager::Pause() {}
void GP_manager::Resume() {}
void GP_manager::setting() {}
void GP_manager::unsetting() {}
void GP_manager::Replay() {}
void GP_manager::NextMission() {}
void GP_manager::Home() {}
void GP_manager::Zoom_in1() {}
void GP_manager::Zoom_out() {}
void GP_manager::SetLayerOnAll(int, float) {}
void GP_manager::ValueChangeCheck() {}
void GP_manager::CrossHairColer_red() {}
void GP_manager::CrossHairColer_white() {}
void GP_manager::usegarnade() {}
void GP_manager::usearmor() {}
void GP_manager::StartArmor() {}
void GP_manager::UpdateArmor(float) {}
void GP_manager::armorend() {}
void GP_manager::ArmorAdsShow() {}
void GP_manager::LoadRewardedAd(const std::string&) {}
void GP_manager::StopTimeScale(float) {}
void GP_manager::OnRewardEventResponse(bool) {}
void GP_manager::OnInterstitialEventResponse() {}
void GP_manager::OnAdShownEventResponse() {}
void GP_manager::ChangeUiMaterialOfComponents(gw::Object&) {}
