// The UI holder records of the mission manager: the head-up display, the scope controls, the
// completion, pause and game-over screens, and the mission's extra settings. Every field is set in
// the scene; the driver reads them by name through the manager ("GPMain.TxtKill").
#pragma once
#include "engine/audio/audio_components.h"
#include "engine/core/reflect.h"
#include "engine/render/scene_components.h"
#include "engine/ui/widgets.h"

// Head-up display. `powerbar` has the children "bar_simple" and "bar_glow", each with an Image
// whose fill amount shows health. `Menu` and `FPSMenu` are the play-time control layers hidden
// when a mission ends; `Pause` is what the back key shows.
struct GP_MainC {
  GW_RECORD(GP_MainC)

 public:
  gw::Ref<gw::ui::Text> TxtCash;
  gw::Ref<gw::ui::Text> TxtMedal;
  gw::Ref<gw::ui::Text> TxtHealth;      // not used by the manager
  gw::Ref<gw::ui::Text> TxtBulletLeft;  // not used by the manager
  gw::Ref<gw::ui::Text> TxtTime;
  gw::Ref<gw::ui::Text> TxtKill;
  gw::Ref<gw::ui::Text> TxtAmmo;
  gw::Ref<gw::ui::Text> TxtGarnade;
  gw::Ref<gw::ui::Text> TxtArmor;
  gw::Ref<gw::ui::Image> ImgArmor;
  gw::Ref<gw::ui::Image> PowerBar;  // not used by the manager
  gw::ObjectRef crossHair1;
  gw::ObjectRef crossCentre;
  gw::ObjectRef Menu;
  gw::ObjectRef Pause;
  gw::ObjectRef FPSMenu;
  gw::ObjectRef GlowArmor;
  gw::ObjectRef powerbar;
  gw::ObjectRef ArmorAds;
  gw::ObjectRef healthanimation;

  static void bind(gw::Binder<GP_MainC>& b);
};

// The scope controls: the overlay, the on-screen controls hidden while the scope is open, the zoom
// slider and the camera that draws the weapon.
struct Zoom {
  GW_RECORD(Zoom)

 public:
  gw::ObjectRef Zoomimage;
  gw::ObjectRef MainMenu;
  gw::ObjectRef Jump;
  gw::ObjectRef garnade;
  gw::ObjectRef Gun;
  gw::ObjectRef MoveInput;
  gw::Ref<gw::ui::Slider> ZoomSlider;
  gw::Ref<gw::render::CameraComponent> WeaponCamera;

  static void bind(gw::Binder<Zoom>& b);
};

struct GP_GameComplete {
  GW_RECORD(GP_GameComplete)

 public:
  gw::Ref<gw::ui::Text> TxtCash;
  gw::Ref<gw::ui::Text> TxtQuest;
  gw::Ref<gw::ui::Text> Hint;
  gw::ObjectRef Gamecompleted;

  static void bind(gw::Binder<GP_GameComplete>& b);
};

struct GP_GamePause {
  GW_RECORD(GP_GamePause)

 public:
  gw::Ref<gw::ui::Text> hint;
  gw::ObjectRef Pause;
  gw::Ref<gw::audio::AudioSource> music;  // the background music

  static void bind(gw::Binder<GP_GamePause>& b);
};

struct GP_GameOver {
  GW_RECORD(GP_GameOver)

 public:
  gw::ObjectRef GameOver;
  gw::Ref<gw::ui::Text> Cash;
  gw::Ref<gw::ui::Text> Quest;
  gw::Ref<gw::ui::Text> Hint;

  static void bind(gw::Binder<GP_GameOver>& b);
};

// The mission's extra settings, read at every mission start and never written by the manager.
struct GP_MissionInfo {
  GW_RECORD(GP_MissionInfo)

 public:
  int TotalExtraItemTime = 0;    // minutes of the time limit
  bool IsExtraItemPick = false;  // the mission has extra tasks and runs against the time limit
  int TotalExtraItemPick = 0;    // extra tasks required

  static void bind(gw::Binder<GP_MissionInfo>& b);
};
