// The mission manager on the gameplay scene's scene::kMissionManager: start-up of a mission, the head-up
// display, the mission clock with its optional time limit, kills and the statistics saved per
// kill, the completion test and unlocking, the completion and game-over screens with the cash they
// pay, and the mission's controls (pause, resume, settings, replay, next mission, home, scope,
// crosshair, grenade, armor shield) with the answers to the ad manager's events.
//
// Rules:
// - The kit reports through kit::MissionHooks; buttons, delayed calls, tween callbacks and the
//   driver reach every operation by name (see bind()).
// - A mission ends once: the first of the completion and game-over sequences to run pays
//   KillEnemy x 2 + 12 cash and opens its screen; any later one does nothing. The completion test
//   schedules its end at most once, and Timeover acts once.
// - An interstitial event freezes time again only while the pause screen or a result screen is up
//   (an ad closing there must not let time run); during play it is ignored.
// - References to scene objects are weak; a missing optional one is skipped.
#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "engine/ui/ui_rect.h"
#include "game/mission/GP_records.h"
#include "game/mission/HudFeedback.h"
#include "kit/mission_hooks.h"
#include "state/scene_names.h"

class AllMissionInfo;
class ExtraItemADs;
class GP_animation;
class RewardedAdTimer;
namespace kit {
class WeaponEffects;
}

class GP_manager : public gw::Behaviour, public kit::MissionHooks {
  GW_COMPONENT(GP_manager, gw::Behaviour)

 public:
  // Fields, in declared order. Scene settings first.
  bool is_apply_change = true;
  gw::Ref<gw::ui::Canvas> playerCanvas;  // not used
  gw::Ref<gw::ui::Canvas> mainCanvas;    // not used
  std::string uiMaterial;                // put on every UI graphic after an ad
  GP_MainC GPMain;
  Zoom GPZoom;
  GP_GameComplete GPGameCompleted;
  GP_GamePause GPGamePause;
  GP_GameOver GPGameOver;
  GP_MissionInfo GPMissionInfo;
  gw::Ref<RewardedAdTimer> rewardedAd;
  // The kit's weapon-effects component of the player (time-over explosion); taken at start.
  gw::Ref<kit::WeaponEffects> WeaponEffectsComponent;
  // The item panel on this object (ExtraItemADs); taken at start.
  gw::Ref<ExtraItemADs> extraItemADs;
  std::string rewardType;
  std::string gameID;  // configuration of a video-ads account; not used
  float minutes = 0.0f;
  float seconds = 0.0f;
  float tempt = 0.0f;                // time left in a time-limited mission
  static inline float timer = 0.0f;  // the mission clock, seconds of scaled time
  float armortime = 1.0f;
  int bulletLeft = 0;  // magazine count last shown
  gw::Ref<AllMissionInfo> info;
  std::vector<std::string> hints;

  // Hooks of the kit and the objectives -------------------------------------------------------
  void Health(float health) override;
  void Ammo() override;
  void KillEnemy() override;
  void SaveTotalHeadShoot(const std::string& shottype) override;
  // Adds the whole metres of a killing shot to "Total Distance Shot".
  void SaveTotalDistanceShot(float metres) override;
  void GameOver() override;
  // The time limit ran out, or a suicide bomber struck at `point` (explosion position).
  void Timeover(glm::vec3 point) override;
  // Timeover at the main camera (the form called by name).
  void TimeoverAtCamera();
  void CheckMissionCompleteCondition();
  void healthTextanimate() override;
  void magzinefullanimation() override;
  // Feedback: counted for the result screens, and passed to HudFeedback on this object.
  void ShotFired() override;
  void EnemyHit(bool headShot, bool killed) override;
  void PlayerHurt(float damage, glm::vec3 from, bool known) override;
  void CrossHairHide() override;
  void CrossHairShow() override;
  void Reset();

  // Mission end --------------------------------------------------------------------------------
  void ratesusandlevelcompletesave();
  void TimeControll();
  void GameCompleted();
  void saveTotalTime();
  void showGameoverADs();  // starts the result-screen ad routine

  // Screens and controls -----------------------------------------------------------------------
  void Pause();
  void Resume();
  void setting();
  void unsetting();
  void Replay();
  void NextMission();
  void Home();
  void Zoom_in1() override;
  void Zoom_out() override;
  // Puts the weapon in hand (and all below it) on `layer` after `delay` scaled seconds.
  void SetLayerOnAll(int layer, float delay);
  void ValueChangeCheck();
  void CrossHairColer_red();
  void CrossHairColer_white();
  void usegarnade() override;
  void usearmor();
  void StartArmor() override;
  void UpdateArmor(float value);
  void armorend();
  void ArmorAdsShow();
  void LoadRewardedAd(const std::string& type);
  void StopTimeScale(float delay);

  // Ad manager events --------------------------------------------------------------------------
  void OnRewardEventResponse(bool response);
  void OnInterstitialEventResponse();
  void OnAdShownEventResponse();
  // Every active UI image at or below `parentObject` gets `uiMaterial` (texts carry no material).
  void ChangeUiMaterialOfComponents(gw::Object& parentObject);

  // State for tests and the driver.
  bool missionEnded() const { return ended_; }
  bool completionPending() const { return completionPending_; }
  // The mission's kills, head shots, shots, hits and clock so far.
  MissionFigures figures() const;

  static void bind(gw::Binder<GP_manager>& b);

 protected:
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;

 private:
  void takeMissionFromTables();
  gw::Routine showGameoverADsRoutine();
  gw::Routine showPauseAds();
  gw::Routine SetLayerOnAllRoutine(int layer, float delay);
  gw::Routine StopTimeScaleRoutine(float delay);
  gw::Routine InterstitialStop(float delay);
  void explode(glm::vec3 point);
  void setTimeScale(float s);
  void setListenerVolume(float v);
  void payEndCash(gw::ui::Text* shown);
  void showRandomHint(gw::ui::Text* text);
  void StopTimeScaleOp(float delay) { StopTimeScale(delay); }

  bool ended_ = false;              // a result screen has opened
  bool completionPending_ = false;  // "GameCompleted" is scheduled
  bool timeoverDone_ = false;
  int shots_ = 0, hits_ = 0, headShots_ = 0;  // this mission's
  float savedTimer_ = 0.0f;                   // clock already added to "Total Time Played"
};
