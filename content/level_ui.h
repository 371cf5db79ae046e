// The gameplay scene's interface, built from code: the head-up display (health bar, armor, kills,
// clock, cash, medals, ammunition, crosshair), the touch controls, the scope overlay with its zoom
// slider, the item panel's offers, notice and banners, the task banners, the pause, settings,
// completion and game-over screens and the rewarded-offer popup. Landscape, laid out on the
// 1280x720 reference and anchored to the screen's edges, so it holds from 4:3 to 21:9. Round
// controls, the eyepiece, the low-health vignette and the shield's glow use the UI's built-in
// sprites ("circle", "ring", "scope", "vignette", "glow"), which the window registers.
//
// Canvases, bottom to top: "Scope Canvas" (-5), "HUD Canvas" (0), "Controls Canvas" (1),
// "Item Canvas" (8, offers and banners), "Screens Canvas" (10), "Popup Canvas" (20).
// Buttons bind by name to the behaviours on the manager object ("GP_manager", "ExtraItemADs"), so
// those must already sit on it; the popup object "RewardedAd" with its RewardedAdTimer is made here.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/ui/panel_anim.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "game/ads/RewardedAdTimer.h"

namespace content {

struct LevelUi;
// The on-screen controls ("MoveInput", "Fire", "MainMenu/Reload", "MainMenu/Crouch", "Grenade",
// "Jump", "Scope", "Gun") inside `menu`, filling `ui`'s fields for them; the layout editor builds
// its copy with the same call.
void buildTouchControlSet(gw::Object& menu, LevelUi& ui);

// What the behaviours' scene fields point at.
struct LevelUi {
  using TextRef = gw::Ref<gw::ui::Text>;
  using BannerRef = gw::Ref<gw::ui::UiPanelAnim>;

  gw::Ref<gw::ui::Canvas> hudCanvas, controlsCanvas, itemCanvas, screensCanvas, popupCanvas;

  // Head-up display.
  TextRef txtCash, txtMedal, txtHealth, txtBulletLeft, txtTime, txtKill, txtAmmo, txtGarnade, txtArmor;
  gw::Ref<gw::ui::Image> imgArmor, powerBarImage;
  gw::ObjectRef crossHair1, crossCentre, menu, fpsMenu, glowArmor, powerbar, armorAds, healthanimation;

  // Feedback (HudFeedback): markers at the crosshair, the damage arc, the health number, the
  // shield's seconds and the result screens' figures.
  gw::ObjectRef hitMarker, headMarker, killMarker, damageArc;
  TextRef txtHealthValue, txtShield, txtCompleteFigures, txtOverFigures;
  // What the cue palette recolours besides the markers and the arc.
  gw::Ref<gw::ui::Image> healthFill, healthGlow, lowHealthGlow;
  TextRef healthGainText;
  // The captions' lines, newest first, under the crosshair.
  std::vector<TextRef> captionLines;
  gw::ObjectRef captions;

  // Scope.
  gw::ObjectRef zoomImage, mainMenu, jump, garnade, gun, moveInput;
  gw::Ref<gw::ui::Slider> zoomSlider;

  // Screens. The pause screen is "Pause" (the manager's screen object) with everything visible
  // under "Panel/BOTTOM" (pauseScreen, also what the back key shows).
  gw::ObjectRef pauseRoot, pauseScreen, settingsScreen, completeScreen, gameOverScreen;
  gw::Ref<gw::ui::Toggle> musicToggle;
  TextRef pauseHint, completeCash, completeQuest, completeHint, overCash, overQuest, overHint;

  // Item panel.
  BannerRef cashBanner, ammoEquiped, armorEquiped, healthEquiped, healthFull, headShoot, magazineFull,
      freeGrenade, freeArmor, enjoyingWindow, rateusWindow, textMinesNearby, textExtraWarning;
  TextRef itemTxtCash, txtAmo;
  gw::ObjectRef lackoffCashHealth, lackoffCashBullet, healthOffer, lackofcash, bulletOffer;

  // Task banners.
  BannerRef targetTask, extraTaskComplete;
  TextRef txtTargetTask, txtExtraTaskComple;

  // Rewarded-offer popup.
  gw::Ref<RewardedAdTimer> rewardedAd;
  gw::ObjectRef popupPanel, popupClose;
  TextRef popupMessage;
};

// Builds every canvas; `manager` is the object carrying GP_manager and ExtraItemADs.
LevelUi buildLevelUi(gw::World& world, gw::Object& manager);

// Breaks a text into lines of at most `width` characters at spaces (our texts do not wrap
// themselves).
std::string wrapText(const std::string& text, std::size_t width);

}  // namespace content
