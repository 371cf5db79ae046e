/*
 * Publishes the members of the six HUD and screen records under string names, so the scene can
 * fill them and the driver can read them through the manager; each bind() pairs a name with a
 * member pointer and touches no live object.
 */
#include "game/mission/GP_records.h"

void GP_MainC::bind(gw::Binder<GP_MainC>& b) {
  b.field("TxtCash", &GP_MainC::TxtCash);
  b.field("TxtMedal", &GP_MainC::TxtMedal);
  b.field("TxtHealth", &GP_MainC::TxtHealth);
  b.field("TxtBulletLeft", &GP_MainC::TxtBulletLeft);
  b.field("TxtTime", &GP_MainC::TxtTime);
  b.field("TxtKill", &GP_MainC::TxtKill);
  b.field("TxtAmmo", &GP_MainC::TxtAmmo);
  b.field("TxtGarnade", &GP_MainC::TxtGarnade);
  b.field("TxtArmor", &GP_MainC::TxtArmor);
  b.field("ImgArmor", &GP_MainC::ImgArmor);
  b.field("PowerBar", &GP_MainC::PowerBar);
  b.field("crossHair1", &GP_MainC::crossHair1);
  b.field("crossCentre", &GP_MainC::crossCentre);
  b.field("Menu", &GP_MainC::Menu);
  b.field("Pause", &GP_MainC::Pause);
  b.field("FPSMenu", &GP_MainC::FPSMenu);
  b.field("GlowArmor", &GP_MainC::GlowArmor);
  // Differs from "PowerBar" only in case: this one is the parent object of the two health bars,
  // the other an Image reference, so the two names must not be merged.
  b.field("powerbar", &GP_MainC::powerbar);
  b.field("ArmorAds", &GP_MainC::ArmorAds);
  b.field("healthanimation", &GP_MainC::healthanimation);
}

void Zoom::bind(gw::Binder<Zoom>& b) {
  b.field("Zoomimage", &Zoom::Zoomimage);
  b.field("MainMenu", &Zoom::MainMenu);
  b.field("Jump", &Zoom::Jump);
  b.field("garnade", &Zoom::garnade);
  b.field("Gun", &Zoom::Gun);
  b.field("MoveInput", &Zoom::MoveInput);
  b.field("ZoomSlider", &Zoom::ZoomSlider);
  b.field("WeaponCamera", &Zoom::WeaponCamera);
}

void GP_GameComplete::bind(gw::Binder<GP_GameComplete>& b) {
  b.field("TxtCash", &GP_GameComplete::TxtCash);
  b.field("TxtQuest", &GP_GameComplete::TxtQuest);
  b.field("Hint", &GP_GameComplete::Hint);
  // Spelled with a small c, unlike "GameOver" in its sister record.
  b.field("Gamecompleted", &GP_GameComplete::Gamecompleted);
}

void GP_GamePause::bind(gw::Binder<GP_GamePause>& b) {
  // Lower-case here, while the completion and game-over records bind "Hint"; a path through the
  // manager has to use each record's own spelling.
  b.field("hint", &GP_GamePause::hint);
  b.field("Pause", &GP_GamePause::Pause);
  b.field("music", &GP_GamePause::music);
}

void GP_GameOver::bind(gw::Binder<GP_GameOver>& b) {
  b.field("GameOver", &GP_GameOver::GameOver);
  b.field("Cash", &GP_GameOver::Cash);
  b.field("Quest", &GP_GameOver::Quest);
  b.field("Hint", &GP_GameOver::Hint);
}

void GP_MissionInfo::bind(gw::Binder<GP_MissionInfo>& b) {
  b.field("TotalExtraItemTime", &GP_MissionInfo::TotalExtraItemTime);
  b.field("IsExtraItemPick", &GP_MissionInfo::IsExtraItemPick);
  b.field("TotalExtraItemPick", &GP_MissionInfo::TotalExtraItemPick);
}
