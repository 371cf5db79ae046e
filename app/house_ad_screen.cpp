/*
 * Builds a full-screen ad once and mirrors the house network's state on it at each update.
 * create() lays the widgets out, stores references to them on the component and leaves the panel
 * hidden. From then on update() advances the network, asks what it is showing, and shows, fills or
 * hides the panel to match. The buttons reach CloseAd() and ClickAd() by name, and those just tell
 * the network; the panel changes at a later update(), when showing() reports the result.
 */
#include "app/house_ad_screen.h"

#include <cmath>
#include <string>

#include "content/hud_palette.h"
#include "engine/ads/mobile_ads.h"
#include "engine/core/world.h"
#include "engine/ui/builders.h"

namespace gw::app {

namespace ui = gw::ui;
namespace hud = content::hud;

// The makeButton() calls in create() name these operations as text, so renaming CloseAd or ClickAd
// here means changing the strings there too.
void HouseAdScreen::bind(gw::Binder<HouseAdScreen>& b) {
  b.op("CloseAd", &HouseAdScreen::CloseAd);
  b.op("ClickAd", &HouseAdScreen::ClickAd);
  b.field("screen", &HouseAdScreen::screen);
  b.field("title", &HouseAdScreen::title);
  b.field("poster", &HouseAdScreen::poster);
  b.field("picture", &HouseAdScreen::picture);
  b.field("action", &HouseAdScreen::action);
  b.field("countdown", &HouseAdScreen::countdown);
  b.field("closeButton", &HouseAdScreen::closeButton);
}

namespace {
// Centred on an anchor point of the screen, `offset` from it.
ui::Place centredAt(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
  return {anchor, anchor, {0.5f, 0.5f}, offset, size};
}
}  // namespace

HouseAdScreen& HouseAdScreen::create(gw::World& world) {
  gw::Object& canvas = ui::makeCanvas(world, "HouseAdCanvas", 1000);
  world.keepAcrossLoads(canvas);
  // Placed on the canvas and not on the panel, since update() switches the panel off and must keep
  // running to bring it back.
  auto& self = canvas.addComponent<HouseAdScreen>();

  // Laid out as a store's full-screen ad: the title at the top, the picture, the blurb and the
  // call to action under it, all within a column narrow enough for a 4:3 screen; the close
  // button at the top right, clear of the thumbs, once the ad allows it.
  gw::Object& panel = ui::makePanel(canvas, "Screen", ui::fill());
  if (auto* bg = panel.getComponent<ui::Image>()) {
    bg->color = {0.02f, 0.02f, 0.03f, 1.0f};  // the game must not show through
    bg->outlineWidth = 0.0f;
  }
  ui::makeText(panel, "Tag", "Ad", ui::at({0, 0}, {20, 18}, {60, 34}), 20.0f, ui::Align::Left).color =
      hud::muted;
  auto& title = ui::makeText(panel, "Title", "", centredAt({0.5f, 0.0f}, {0, 92}, {860, 76}), 54.0f);

  // The picture: a night poster with the moon, a blood-red horizon and its caption.
  gw::Object& picture = ui::makePanel(panel, "Picture", centredAt({0.5f, 0.0f}, {0, 292}, {600, 250}));
  if (auto* frame = picture.getComponent<ui::Image>()) {
    frame->color = {0.05f, 0.08f, 0.17f, 1.0f};
    frame->outlineColor = hud::panelEdge;
    frame->outlineWidth = 3.0f;
  }
  ui::makeImage(picture, "Glow", centredAt({0.88f, 0.2f}, {0, 0}, {130, 130}), {0.75f, 0.8f, 1.0f, 0.25f},
                "glow")
      .raycastTarget = false;
  ui::makeImage(picture, "Moon", centredAt({0.88f, 0.2f}, {0, 0}, {46, 46}), {0.92f, 0.93f, 0.86f, 1.0f},
                "circle")
      .raycastTarget = false;
  // Stretched along the picture's bottom edge, 3 units in on each side to clear the 3-wide
  // outline: 600 - 6 = 594 wide. It covers 3 to 51 units above the edge, so the horizon strip,
  // whose bottom is at 51, rests on top of it.
  ui::makeImage(picture, "Ground", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -3}, {-6, 48}},
                {0.04f, 0.04f, 0.05f, 1.0f})
      .raycastTarget = false;
  ui::makeImage(picture, "Horizon", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -51}, {-6, 5}}, hud::blood)
      .raycastTarget = false;
  auto& caption = ui::makeText(picture, "Caption", "", centredAt({0.5f, 0.5f}, {0, 0}, {560, 90}), 60.0f);
  caption.bold = true;

  // Offsets are centres measured from the top: the picture at 292 and 250 high ends at 417, and
  // this 90-high text starts at 433, leaving a gap of 16.
  auto& poster = ui::makeText(panel, "Poster", "", centredAt({0.5f, 0.0f}, {0, 478}, {820, 90}), 26.0f);
  poster.color = hud::muted;
  ui::Button& play = ui::makeButton(panel, "Play", "PLAY NOW", centredAt({0.5f, 1.0f}, {0, -86}, {360, 84}),
                                    canvas, "HouseAdScreen", "ClickAd()");
  if (auto* face = play.object().getComponent<ui::Image>()) {
    face->color = hud::blood;
    face->cornerRadius = 12.0f;
  }
  auto& countdown =
      ui::makeText(panel, "Countdown", "", ui::at({1, 0}, {-108, 34}, {460, 40}), 24.0f, ui::Align::Right);
  countdown.color = hud::muted;
  ui::Button& close = ui::makeButton(panel, "Close", "X", ui::at({1, 0}, {-20, 16}, {72, 72}), canvas,
                                     "HouseAdScreen", "CloseAd()");
  if (auto* face = close.object().getComponent<ui::Image>()) {
    face->color = {0.12f, 0.12f, 0.14f, 0.95f};
    // Half of the 72-unit side, which makes the button round.
    face->cornerRadius = 36.0f;
  }

  self.screen = panel.ref();
  self.title = &title;
  self.poster = &poster;
  self.picture = &caption;
  self.action =
      play.object().findChild("Text") ? play.object().findChild("Text")->getComponent<ui::Text>() : nullptr;
  self.countdown = &countdown;
  self.closeButton = close.object().ref();
  panel.setActive(false);
  return self;
}

void HouseAdScreen::CloseAd() {
  if (auto net = gw::ads::MobileAds::houseNetwork()) net->close();
}

void HouseAdScreen::ClickAd() {
  if (auto net = gw::ads::MobileAds::houseNetwork()) net->click();
}

void HouseAdScreen::update() {
  gw::Object* panel = screen.get();
  if (!panel) return;
  auto net = gw::ads::MobileAds::houseNetwork();
  // Advanced before showing() is read, so an ad that this step ends is hidden in the same frame.
  if (net) net->advance(time().unscaledDeltaTime);
  auto showing = net ? net->showing() : std::nullopt;
  if (!showing) {
    if (panel->activeSelf()) panel->setActive(false);
    return;
  }
  if (!panel->activeSelf()) panel->setActive(true);
  if (auto* t = title.get()) t->text = showing->title;
  if (auto* t = poster.get()) t->text = showing->poster;
  if (auto* t = picture.get()) t->text = showing->picture;
  if (auto* t = action.get()) t->text = showing->action;
  // Rounded up, so 4.2 s left reads 5 and 0 appears when the time has run out; a negative
  // remainder counts as zero.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0, showing->remainingSeconds)));
  // Stays empty for an ad that is not rewarded once it can be closed, which clears the countdown
  // left from earlier frames.
  std::string line;
  if (showing->format == gw::ads::AdFormat::Rewarded)
    line = showing->rewardEarned ? "Reward earned" : "Reward in " + std::to_string(seconds) + " s";
  else if (!showing->closeAvailable)
    line = "You can close this ad in " + std::to_string(seconds) + " s";
  if (auto* t = countdown.get()) t->text = line;
  if (gw::Object* c = closeButton.get()) {
    if (c->activeSelf() != showing->closeAvailable) c->setActive(showing->closeAvailable);
  }
}

}  // namespace gw::app
