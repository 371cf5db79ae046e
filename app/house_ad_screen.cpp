#include "app/house_ad_screen.h"

#include <cmath>
#include <string>

#include "engine/ads/mobile_ads.h"
#include "engine/core/world.h"
#include "engine/ui/builders.h"

namespace gw::app {

namespace ui = gw::ui;

void HouseAdScreen::bind(gw::Binder<HouseAdScreen>& b) {
  b.op("CloseAd", &HouseAdScreen::CloseAd);
  b.op("ClickAd", &HouseAdScreen::ClickAd);
  b.field("screen", &HouseAdScreen::screen);
  b.field("title", &HouseAdScreen::title);
  b.field("poster", &HouseAdScreen::poster);
  b.field("countdown", &HouseAdScreen::countdown);
  b.field("closeButton", &HouseAdScreen::closeButton);
}

HouseAdScreen& HouseAdScreen::create(gw::World& world) {
  gw::Object& canvas = ui::makeCanvas(world, "HouseAdCanvas", 1000);
  world.keepAcrossLoads(canvas);
  auto& self = canvas.addComponent<HouseAdScreen>();

  gw::Object& panel = ui::makePanel(canvas, "Screen", ui::fill());
  if (auto* bg = panel.getComponent<ui::Image>()) bg->color = {0.02f, 0.02f, 0.03f, 0.97f};
  ui::makeImage(panel, "Band", ui::at({0.5f, 0.5f}, {0, 40}, {1100, 300}), ui::hud::bloodDark);
  auto& title = ui::makeText(panel, "Title", "", ui::at({0.5f, 0.5f}, {0, 120}, {1000, 90}), 64.0f);
  auto& poster = ui::makeText(panel, "Poster", "", ui::at({0.5f, 0.5f}, {0, 10}, {1000, 120}), 30.0f);
  poster.color = ui::hud::muted;
  ui::makeText(panel, "Tag", "Advertisement", ui::at({0, 1}, {24, -20}, {360, 40}), 22.0f, ui::Align::TopLeft)
      .color = ui::hud::muted;
  auto& countdown = ui::makeText(panel, "Countdown", "", ui::at({0.5f, 0.0f}, {0, 120}, {800, 50}), 28.0f);
  ui::Button& close = ui::makeButton(panel, "Close", "X", ui::at({1, 1}, {-24, -24}, {84, 84}), canvas,
                                     "HouseAdScreen", "CloseAd()");
  ui::makeButton(panel, "Play", "PLAY NOW", ui::at({0.5f, 0.5f}, {0, -110}, {320, 84}), canvas, "HouseAdScreen",
                 "ClickAd()");

  self.screen = panel.ref();
  self.title = &title;
  self.poster = &poster;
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
  if (net) net->advance(time().unscaledDeltaTime);
  auto showing = net ? net->showing() : std::nullopt;
  if (!showing) {
    if (panel->activeSelf()) panel->setActive(false);
    return;
  }
  if (!panel->activeSelf()) panel->setActive(true);
  if (auto* t = title.get()) t->text = showing->title;
  if (auto* t = poster.get()) t->text = showing->poster;
  const int seconds = static_cast<int>(std::ceil(std::max(0.0, showing->remainingSeconds)));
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
