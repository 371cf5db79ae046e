#include "content/zombie_level.h"
#include "state/scene_names.h"

#include "content/intro_ui.h"
#include "content/level_data.h"
#include "content/level_ui.h"
#include "content/mission_build.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/GP_animation.h"
#include "game/mission/GP_manager.h"
#include "game/mission/HudFeedback.h"
#include "game/mission/LevelZombieInfo.h"
#include "kit/fps_player.h"
#include "kit/npc_registry.h"
#include "kit/player_rig.h"
#include "kit/player_weapons.h"
#include "kit/smooth_mouse_look.h"
#include "kit/weapon_behavior.h"
#include "state/DisplaySettings.h"
#include "state/PlayerPref.h"

namespace content {

using gw::Object;
using gw::World;

namespace {

// A 2D sound of the interface, silent until played.
gw::Ref<gw::audio::AudioSource> uiSound(World& w, Object& parent, const char* name, const char* clip,
                                        float volume, bool loop = false) {
  Object& o = w.createObject(name, &parent);
  auto& s = o.addComponent<gw::audio::AudioSource>();
  s.clip = clip;
  s.volume = volume;
  s.loop = loop;
  s.playOnAwake = false;
  return gw::Ref<gw::audio::AudioSource>(&s);
}

Object* descendant(Object& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (Object* c : root.children())
    if (Object* o = descendant(*c, name)) return o;
  return nullptr;
}

void wireManager(GP_manager& m, const LevelUi& ui, Object& player, gw::Ref<gw::audio::AudioSource> music) {
  m.is_apply_change = true;
  m.playerCanvas = ui.controlsCanvas;
  m.mainCanvas = ui.hudCanvas;
  m.uiMaterial = "UI/Unlit";

  GP_MainC& g = m.GPMain;
  g.TxtCash = ui.txtCash;
  g.TxtMedal = ui.txtMedal;
  g.TxtHealth = ui.txtHealth;
  g.TxtBulletLeft = ui.txtBulletLeft;
  g.TxtTime = ui.txtTime;
  g.TxtKill = ui.txtKill;
  g.TxtAmmo = ui.txtAmmo;
  g.TxtGarnade = ui.txtGarnade;
  g.TxtArmor = ui.txtArmor;
  g.ImgArmor = ui.imgArmor;
  g.PowerBar = ui.powerBarImage;
  g.crossHair1 = ui.crossHair1;
  g.crossCentre = ui.crossCentre;
  g.Menu = ui.menu;
  g.Pause = ui.pauseScreen;
  g.FPSMenu = ui.fpsMenu;
  g.GlowArmor = ui.glowArmor;
  g.powerbar = ui.powerbar;
  g.ArmorAds = ui.armorAds;
  g.healthanimation = ui.healthanimation;

  Zoom& z = m.GPZoom;
  z.Zoomimage = ui.zoomImage;
  z.MainMenu = ui.mainMenu;
  z.Jump = ui.jump;
  z.garnade = ui.garnade;
  z.Gun = ui.gun;
  z.MoveInput = ui.moveInput;
  z.ZoomSlider = ui.zoomSlider;
  if (Object* cam = descendant(player, "Weapon Camera"))
    z.WeaponCamera = gw::Ref<gw::render::CameraComponent>(cam->getComponent<gw::render::CameraComponent>());

  m.GPGameCompleted.TxtCash = ui.completeCash;
  m.GPGameCompleted.TxtQuest = ui.completeQuest;
  m.GPGameCompleted.Hint = ui.completeHint;
  m.GPGameCompleted.Gamecompleted = ui.completeScreen;
  m.GPGamePause.hint = ui.pauseHint;
  m.GPGamePause.Pause = ui.pauseRoot;
  m.GPGamePause.music = std::move(music);
  m.GPGameOver.GameOver = ui.gameOverScreen;
  m.GPGameOver.Cash = ui.overCash;
  m.GPGameOver.Quest = ui.overQuest;
  m.GPGameOver.Hint = ui.overHint;
  m.rewardedAd = ui.rewardedAd;
  m.hints.clear();
  for (const std::string& h : levelHints()) m.hints.push_back(wrapText(h, 50));
  // The manager puts a random hint in as each screen opens; until then the first one stands.
  for (const auto* t : {&ui.pauseHint, &ui.completeHint, &ui.overHint})
    if (gw::ui::Text* text = t->get()) text->text = m.hints.front();
}

void wireItemPanel(ExtraItemADs& p, const LevelUi& ui, Object& manager, Object& player) {
  p.m_Canvas = ui.itemCanvas;
  p.Cash = ui.cashBanner;
  p.AmmoEquiped = ui.ammoEquiped;
  p.armorEquiped = ui.armorEquiped;
  p.healthEquiped = ui.healthEquiped;
  p.healthFull = ui.healthFull;
  p.HeadShoot = ui.headShoot;
  p.MagazineFull = ui.magazineFull;
  p.FreeGrenade = ui.freeGrenade;
  p.FreeArmor = ui.freeArmor;
  p.EnjoyingWindow = ui.enjoyingWindow;
  p.RateusWindow = ui.rateusWindow;
  p.TextMinesNearby = ui.textMinesNearby;
  p.TextExtraWarning = ui.textExtraWarning;
  p.TxtCash = ui.itemTxtCash;
  World& w = manager.world();
  p.counting = uiSound(w, manager, "Counting Sound", "CountTick", 0.6f, true);
  p.AudioHeadShoot = uiSound(w, manager, "HeadShot Sound", "HeadShot", 0.9f);
  p.AudioSwipe = uiSound(w, manager, "Swipe Sound", "Whoosh", 0.5f);
  p.player = gw::Ref<kit::FPSPlayer>(player.getComponent<kit::FPSPlayer>());
  p.TxtAmo = ui.txtAmo;
  p.LackoffCash_Health = ui.lackoffCashHealth;
  p.LackoffCash_Bullet = ui.lackoffCashBullet;
  // The grenade is thrown by the weapon list, not held as a gun: the pistol stands in the slot.
  if (auto* weapons = player.getComponentInChildren<kit::PlayerWeapons>(true))
    for (const gw::ObjectRef& gun : weapons->weaponOrder)
      if (Object* o = gun.get(); o && o->name() == "M1911")
        p.Grenade_amo = gw::Ref<kit::WeaponBehavior>(o->getComponent<kit::WeaponBehavior>());
  p.health = ui.healthOffer;
  p.Lackofcash = ui.lackofcash;
  p.bullets = ui.bulletOffer;
}

void wireTaskBanners(GP_animation& a, const LevelUi& ui) {
  a.m_Canvas = ui.itemCanvas;
  a.TargetTask = ui.targetTask;
  a.ExtraTaskComplete = ui.extraTaskComplete;
  a.TxtTargetTask = ui.txtTargetTask;
  a.TxtExtraTaskComple = ui.txtExtraTaskComple;
}

void wirePopup(RewardedAdTimer& t, const LevelUi& ui) {
  t.messageText = ui.popupMessage;
  t.closeButton = ui.popupClose;
  t.rewardedPanel = ui.popupPanel;
}

}  // namespace

void buildZombieLevel(World& w) {
  // The mission being played: LevelNo as the menu and the next-mission button set it; a game
  // started straight into this scene has none yet and plays MissionNo.
  const int mission = PlayerPref::LevelNo > 0 ? PlayerPref::LevelNo : PlayerPref::MissionNo;
  auto content = loadMission(missionFile(mission));
  if (content && content->mission != mission) content.reset();
  const bool own = content.has_value();
  if (!content) content = loadMission(missionFile(1));  // a mission without a file plays in mission 1's area

  Object& manager = w.createObject("GP_Manager");
  auto& gp = manager.addComponent<GP_manager>();
  auto& items = manager.addComponent<ExtraItemADs>();
  auto& banners = manager.addComponent<GP_animation>();
  auto& intro = manager.addComponent<LevelZombieInfo>();
  auto& feedback = manager.addComponent<HudFeedback>();
  manager.addComponent<gw::audio::AudioSource>().playOnAwake = false;  // the hit sounds

  // The mission's music always runs (the manager pauses and resumes it); the music setting mutes
  // it, here and whenever the settings screen switches it.
  Object& musicObj = w.createObject("Music", &manager);
  auto& music = musicObj.addComponent<gw::audio::AudioSource>();
  music.clip = "MusicMission";
  music.bus = DisplaySettings::kMusicBus;  // the player's music level
  music.loop = true;
  music.volume = 0.45f;
  music.mute = gw::prefs().getInt("music", 1) == 0;

  // The interface before the player: behaviours update in the order they were made, so a touch
  // control's press is in the actions before the kit gathers the frame's input.
  const LevelUi ui = buildLevelUi(w, manager);

  kit::PlayerRigSettings rig;
  if (content) {
    rig.feet = {content->playerAt.x,
                groundHeight(*content, content->playerAt.x, content->playerAt.z) + content->playerAt.y,
                content->playerAt.z};
    rig.yaw = content->playerYaw;
  }
  rig.lookReady = false;  // the intro hands the look over when it places the player
  Object& player = kit::createPlayer(w, rig);

  Object& npcs = w.createObject(scene::kNpcManager);
  npcs.addComponent<kit::NPCRegistry>().playerObj = player.ref();

  auto& tables = w.createObject("AllMissionInfo").addComponent<AllMissionInfo>();
  fillMissionTables(tables);

  wireManager(gp, ui, player, gw::Ref<gw::audio::AudioSource>(&music));
  feedback.hitMarker = ui.hitMarker;
  feedback.headMarker = ui.headMarker;
  feedback.killMarker = ui.killMarker;
  feedback.damageArc = ui.damageArc;
  feedback.TxtHealthValue = ui.txtHealthValue;
  feedback.TxtShield = ui.txtShield;
  feedback.TxtCompleteFigures = ui.txtCompleteFigures;
  feedback.TxtOverFigures = ui.txtOverFigures;
  feedback.armorFill = ui.imgArmor;
  feedback.grenadeButton = ui.garnade;
  feedback.healthFill = ui.healthFill;
  feedback.healthGlow = ui.healthGlow;
  feedback.lowHealthGlow = ui.lowHealthGlow;
  feedback.healthGain = ui.healthGainText;
  // The mission's time limit and extra tasks come from the tables (a mission playing in another's
  // area has none of its objectives, so none of its extra tasks either).
  gp.GPMissionInfo.TotalExtraItemTime = tables.timeLimitAt(mission - 1);
  gp.GPMissionInfo.TotalExtraItemPick = own ? tables.extraTasksAt(mission - 1) : 0;
  gp.GPMissionInfo.IsExtraItemPick = gp.GPMissionInfo.TotalExtraItemPick > 0;
  ui.musicToggle.get()->addListener([source = gw::Ref<gw::audio::AudioSource>(&music)](bool on) {
    if (auto* s = source.get()) s->mute = !on;
  });
  wireItemPanel(items, ui, manager, player);
  wireTaskBanners(banners, ui);
  wirePopup(*ui.rewardedAd.get(), ui);

  // The intro: only this mission's template is made (each scene load plays one mission).
  intro.GOLevel.resize(static_cast<std::size_t>(std::max(mission, 1)));
  if (content)
    intro.GOLevel[static_cast<std::size_t>(std::max(mission, 1) - 1)] = makeMissionTemplate(w, *content);
  if (Object* cam = descendant(player, "FPS Camera"))
    intro.playerRotation = cam->getComponent<kit::SmoothMouseLook>();
  if (Object* hud = ui.hudCanvas.get() ? &ui.hudCanvas.get()->object() : nullptr) intro.menu = hud->ref();
  if (Object* controls = ui.menu.get())
    if (Object* fire = controls->findChild("Fire")) intro.fire = fire->ref();
  buildIntroUi(w, manager, tables);

  // A new mission's spawner budget starts from nothing, also on a replay or the next mission.
  PlayerPref::Total_Enemy_Instantitale = 0;
}

}  // namespace content
