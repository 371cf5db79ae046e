/*
 * Builds two menu screens in code: the armory in the shop panel's "Armory" child and the quest
 * rows in the quest panel's "List" child. Neither builder holds game logic. Each makes widgets,
 * stores references to them in the manager's OBWeapon or in a Quest component, and binds buttons
 * to methods by name. Later changes reach the widgets through those references and through child
 * names, so names and the order of pushes matter as much as layout. A gun's index is the same in
 * the catalogue, the stands and the tiles. Both builders do without their widgets when the frame
 * they need is absent.
 */
#include "content/menu_armory.h"
#include "content/hud_palette.h"

#include <algorithm>
#include <cmath>

#include "content/armory_data.h"
#include "content/menu_ui.h"
#include "content/ui_parts.h"
#include "engine/core/world.h"
#include "engine/render/scene_components.h"
#include "engine/ui/builders.h"
#include "engine/ui/panel_anim.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widgets.h"
#include "game/menu/MM_manager.h"
#include "game/quests/Quest.h"
#include "game/quests/quest_catalog.h"
#include "kit/player_rig.h"

namespace content {

using gw::Object;
using gw::World;
using gw::ui::Align;
using gw::ui::Button;
using gw::ui::Image;
using gw::ui::ImageStyle;
using gw::ui::Place;
using gw::ui::Text;

using namespace ui_parts;

namespace {

// Bindings give the component and its method as text, so the compiler does not check them:
// renaming a manager method means changing the matching strings below as well.
constexpr const char* kManager = "MM_manager";

// A slow turn about the vertical axis on real time, so the gun turns whatever the time scale.
class Turntable : public gw::Behaviour {
  GW_COMPONENT(Turntable, gw::Behaviour)

 public:
  float degreesPerSecond = 24.0f;
  static void bind(gw::Binder<Turntable>& b) { b.field("degreesPerSecond", &Turntable::degreesPerSecond); }

 protected:
  void update() override {
    // At 24 degrees a second a full turn takes 15 seconds. Wrapping at 360 keeps the float small,
    // so the steps stay fine however long the menu is open: at 60 frames a second each step is
    // 0.4, and 359.8 becomes 0.2.
    angle_ = std::fmod(angle_ + degreesPerSecond * time().unscaledDeltaTime, 360.0f);
    // Replaces the object's whole local rotation each frame, with a fixed 8 degree tilt. A model
    // that needs its own rotation or offset must therefore be a child of this object, as the gun
    // is in gunStand.
    object().transform().setLocalEulerAngles({8.0f, angle_, 0.0f});
  }

 private:
  float angle_ = 30.0f;
};

// Relies on makeButton putting an Image on the button's own object, which is used unchecked. The
// caption is a child called "Text"; callers look it up by that name to move it aside when a price
// has to fit on the same button.
Button& button(Object& parent, std::string name, std::string text, const Place& p, glm::vec4 color,
               float fontSize) {
  Button& b = gw::ui::makeButton(parent, std::move(name), std::move(text), p);
  Image& img = *b.object().getComponent<Image>();
  img.cornerRadius = 4.0f;
  img.color = color;
  img.outlineColor = hud::panelEdge;
  if (auto* t = b.object().findChild("Text")) t->getComponent<Text>()->fontSize = fontSize;
  return b;
}

constexpr glm::vec4 kBlood{0.66f, 0.05f, 0.06f, 0.96f};
// Marks more than the advert buttons: paying with medals, the item upgrade and the tour's second
// button use it too, which sets them apart from the red cash buttons.
constexpr glm::vec4 kAd{0.16f, 0.30f, 0.50f, 0.95f};

// The listener outlives this call, so it keeps its own copy of the reference and looks the object
// up at each press. If the object is gone by then, the press does nothing.
void hideOnClick(Button& b, const gw::ObjectRef& o) {
  b.addListener([o] {
    if (Object* obj = o.get()) obj->setActive(false);
  });
}

gw::Ref<Text> ref(Text& t) { return gw::Ref<Text>(&t); }
gw::Ref<gw::ui::Slider> ref(gw::ui::Slider& s) { return gw::Ref<gw::ui::Slider>(&s); }

// A slider used as a read-only gauge from 0 to 100: it takes no input and its handle is
// transparent. Several can be stacked on one rectangle, as long as the upper ones get a
// transparent track so the lower fills show.
gw::ui::Slider& bar(Object& parent, std::string name, const Place& p, glm::vec4 fill) {
  gw::ui::Slider& s = gw::ui::makeSlider(parent, std::move(name), p, 0.0f, 100.0f, 0.0f, true);
  s.interactable = false;
  s.fillColor = fill;
  s.handleColor = {0, 0, 0, 0};
  return s;
}

// A modal confirmation: a dim cover that takes every press, and a "Panel" box with a title.
Object& modal(Object& root, std::string name, const std::string& title, glm::vec2 size) {
  Object& s = group(root, std::move(name));
  s.addComponent<Image>().color = kDim;
  Object& box = gw::ui::makePanel(s, "Panel", centred({0.5f, 0.5f}, {0, 0}, size));
  box.getComponent<Image>()->cornerRadius = 4.0f;
  box.getComponent<Image>()->outlineWidth = 3.0f;
  label(box, "Title", title, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 18}, {0, 50}}, 36.0f, kGold);
  s.setActive(false);
  // Returns the cover, not the box. Callers fill the box through findChild("Panel"), and hiding
  // the returned object takes the box away with it.
  return s;
}

// Needs an object made by modal(), because it uses the "Panel" child unchecked. NO hides the
// confirmation by itself; YES only runs `yesCall` on the manager, and nothing here closes the
// panel after it.
Button& yesNo(Object& s, Object& manager, std::string_view yesCall) {
  Object& box = *s.findChild("Panel");
  Button& yes = button(box, "Yes", "YES", centred({0.5f, 1}, {-120, -52}, {200, 70}), kBlood, 28.0f);
  yes.addBinding(manager, kManager, yesCall);
  Button& no = button(box, "No", "NO", centred({0.5f, 1}, {120, -52}, {200, 70}), kGlass, 28.0f);
  hideOnClick(no, s.ref());
  return yes;
}

// The level picture of `level`: four pips, that many lit.
Object& levelPicture(Object& parent, int level) {
  Object& o = group(parent, "Level " + std::to_string(level), gw::ui::at({0, 0}, {12, 56}, {260, 34}));
  label(o, "Text", "LEVEL " + std::to_string(level), gw::ui::at({0, 0.5f}, {0, 0}, {110, 34}), 20.0f,
        hud::muted, Align::Left);
  // For level 3 the pips at x 116, 150 and 184 are gold and the one at 218 stays grey. Level 0
  // lights none.
  for (int i = 0; i < 4; ++i) {
    Image& pip = gw::ui::makeImage(o, "Pip " + std::to_string(i + 1),
                                   gw::ui::at({0, 0.5f}, {116.0f + 34.0f * float(i), 0}, {26, 26}),
                                   i < level ? kGold : glm::vec4{0.25f, 0.25f, 0.28f, 0.9f});
    pip.style = ImageStyle::Rounded;
    pip.cornerRadius = 13.0f;
    pip.raycastTarget = false;
  }
  // The pictures for all levels are built on the same spot, so each starts hidden and only one
  // should be switched on at a time.
  o.setActive(false);
  return o;
}

// Flat drawings of the two items, shown where the gun stands.
Object& itemPicture(Object& parent, const char* name, bool grenade) {
  Object& o = group(parent, name, centred({0.5f, 0.5f}, {0, 24}, {240, 240}));
  if (grenade) {
    Image& body =
        gw::ui::makeImage(o, "Body", centred({0.5f, 0.5f}, {0, 20}, {170, 200}), {0.22f, 0.30f, 0.16f, 1.0f});
    body.style = ImageStyle::Rounded;
    body.cornerRadius = 80.0f;
    gw::ui::makeImage(o, "Lever", centred({0.5f, 0.5f}, {30, -95}, {90, 24}), {0.55f, 0.56f, 0.6f, 1.0f});
    gw::ui::makeImage(o, "Cap", centred({0.5f, 0.5f}, {0, -80}, {60, 40}), {0.35f, 0.36f, 0.38f, 1.0f});
    Image& ring = gw::ui::makeImage(o, "Ring", centred({0.5f, 0.5f}, {-50, -95}, {46, 46}),
                                    {0.75f, 0.75f, 0.8f, 1}, "ring");
    ring.raycastTarget = false;
  } else {
    Image& plateImg =
        gw::ui::makeImage(o, "Plate", centred({0.5f, 0.5f}, {0, 0}, {200, 240}), {0.24f, 0.27f, 0.2f, 1.0f});
    plateImg.style = ImageStyle::Rounded;
    plateImg.cornerRadius = 40.0f;
    plateImg.outlineColor = {0.6f, 0.62f, 0.55f, 1.0f};
    plateImg.outlineWidth = 4.0f;
    gw::ui::makeImage(o, "Strap", centred({0.5f, 0.5f}, {0, -40}, {200, 26}), {0.12f, 0.12f, 0.1f, 1.0f});
    gw::ui::makeImage(o, "Badge", centred({0.5f, 0.5f}, {0, 40}, {70, 70}), hud::blood, "circle");
  }
  // Runs once all the pieces exist, so it covers both drawings, including the pieces that did not
  // clear the flag themselves. The picture is decoration and must not catch presses.
  for (Image* img : o.getComponentsInChildren<Image>()) img->raycastTarget = false;
  o.setActive(false);
  return o;
}

// The kit's model of `gunName` on a lit plinth, in front of the menu camera at its left side,
// where the armory leaves its window open. Switched off until the armory shows it.
Object& gunStand(World& w, Object& camera, const std::string& gunName, int g) {
  // A child of the camera, so it keeps its place on the screen if the camera moves. Every stand
  // uses the same position, so two switched on together would put one gun inside the other and add
  // up their lamps.
  Object& stand = w.createObject("Stand " + std::to_string(g) + " " + gunName, &camera);
  stand.transform().localPosition = {-0.8f, 0.12f, -2.4f};
  Object& plinth = w.createObject("Plinth", &stand);
  plinth.transform().localPosition = {0.0f, -0.34f, 0.0f};
  plinth.addComponent<gw::render::MeshRenderer>(
      gw::render::MeshDesc::cylinder(0.3f, 0.08f, {0.2f, 0.2f, 0.22f, 0.0f}));
  Object& rim = w.createObject("Rim", &stand);
  rim.transform().localPosition = {0.0f, -0.295f, 0.0f};
  gw::render::Material glow;
  glow.unlit = true;
  glow.baseColor = {0.8f, 0.08f, 0.06f, 1.0f};
  glow.emissive = {0.8f, 0.06f, 0.05f};
  rim.addComponent<gw::render::MeshRenderer>(gw::render::MeshDesc::cylinder(0.31f, 0.01f, glm::vec4(1.0f)),
                                             glow);
  // Three lamps close to the gun, strong enough to read through the armory's dimmed backdrop
  // (the gun's dark metal takes about a tenth of the light it gets): a warm key above and to the
  // right, a cool fill from the camera's side and a red rim from behind that draws its outline.
  auto lamp = [&](const char* name, glm::vec3 at, glm::vec3 color, float intensity, float range) {
    // The lamps belong to the stand, not to the scene, so they go on and off with their gun.
    Object& o = w.createObject(name, &stand);
    o.transform().localPosition = at;
    auto& l = o.addComponent<gw::render::LightComponent>();
    l.color = color;
    l.intensity = intensity;
    l.range = range;
  };
  lamp("Key Light", {0.45f, 0.6f, 0.7f}, {1.0f, 0.92f, 0.8f}, 7.0f, 3.0f);
  lamp("Fill Light", {-0.6f, 0.15f, 0.9f}, {0.75f, 0.85f, 1.0f}, 3.0f, 2.6f);
  lamp("Back Light", {-0.3f, 0.45f, -0.7f}, {1.0f, 0.35f, 0.25f}, 4.0f, 2.2f);
  // Only this object turns. The plinth, the rim and the lamps are its siblings, so they stay still
  // and the light moves across the gun as it rotates.
  Object& turn = w.createObject("Turntable", &stand);
  turn.addComponent<Turntable>();
  // When no model comes back, the stand is still returned with an empty turntable. That keeps the
  // list of stands in step with the gun indices.
  if (Object* model = kit::createGunModel(w, gunName, &turn)) {
    const bool pistol = gunName == "M1911" || gunName == "FNP";
    // Short guns are enlarged and long ones shrunk so that they fill a similar part of the window.
    // The names are compared exactly; a gun not named here is treated as an ordinary rifle at
    // 0.85.
    const float scale = pistol ? 2.4f : gunName == "Sniper" ? 0.7f : 0.85f;
    // The centring offset set next is in the turntable's units, not the model's, so it has to be
    // multiplied by this same scale: 0.4 * 0.85 moves a rifle by 0.34, and 0.1 * 2.4 moves a
    // pistol by 0.24. A change of scale alone then keeps the gun centred.
    model->transform().localScale = glm::vec3(scale);
    // Turned about its middle: rifles reach from the stock at +0.2 to the muzzle near -1.
    model->transform().localPosition = {0.0f, 0.0f, (pistol ? 0.1f : 0.4f) * scale};
    // The gun in hand glows by itself (its colours' alpha) so it reads in any dark; on the stand
    // the lamps light it instead, which shows its facets and shape.
    for (auto* mr : model->getComponentsInChildren<gw::render::MeshRenderer>(true)) {
      mr->mesh.color.w = 0.0f;
      mr->mesh.color2.w = 0.0f;
    }
  }
  stand.setActive(false);
  return stand;
}

}  // namespace

// Call it once per manager: stands, level pictures and tiles are appended to the manager's lists,
// so a second call would double them and break the match between index and gun. `managerObj` has
// to be the object that carries `manager`, since the buttons are bound to the first while the
// references are stored in the second.
void buildArmory(World& w, Object& managerObj, MM_manager& manager, const MenuUi& ui, Object& camera) {
  const ArmoryCatalog& cat = armoryCatalog();
  MM_Weapon& W = manager.OBWeapon;
  W.GunName = cat.GunName;
  W.IsBuyedByDoller = cat.IsBuyedByDoller;
  W.GunPrice = cat.GunPrice;
  W.range = cat.range;
  W.damage = cat.damage;
  W.accuracy = cat.accuracy;
  W.upgRange = cat.upgRange;
  W.upgDamage = cat.upgDamage;
  W.upgAccuracy = cat.upgAccuracy;
  W.upgradePrice = cat.upgradePrice;
  W.OtherItemPrice = cat.OtherItemPrice;
  W.grenadePrice = cat.grenadePrice;
  W.ArmorPrice = cat.ArmorPrice;
  W.Select_Pr_Sec = "glow";
  W.UnSelect_Pr_Sec = "";

  Object* shop = ui.shop ? &ui.shop->object() : nullptr;
  Object* area = shop ? shop->findChild("Armory") : nullptr;
  // The catalogue has been copied by now, so without the armory frame the manager still knows
  // names, prices and stats. It just gets no stands, widgets or button bindings.
  if (!area) return;
  // The confirmations are hung on the whole shop panel instead of the armory area, so their dim
  // cover can lie over everything in the shop.
  Object& root = *shop;

  // Opening the armory from the main panel sets it up.
  if (Object* armoryButton = ui.mainMenu ? ui.mainMenu->object().findChild("Armory") : nullptr)
    if (auto* b = armoryButton->getComponent<Button>()) b->addBinding(managerObj, kManager, "Open_Waapon");

  // The stands, one per gun.
  for (std::size_t g = 0; g < cat.kit.size(); ++g)
    W.Gun.push_back(gunStand(w, camera, cat.kit[g], int(g)).ref());

  // The gun's window (left): name, level, item pictures. The 3D stand shows through it.
  // Window, stats and tiles share the area's height (516 units at 16:9): 388 + a gap + 120.
  Object& window = group(*area, "Window", gw::ui::at({0, 0}, {0, 0}, {520, 388}));
  W.TxtGunName = ref(label(window, "TxtGunName", "", gw::ui::at({0, 0}, {12, 4}, {500, 52}), 44.0f,
                           hud::white, Align::Left));
  // Five pictures for levels 0 to 4, pushed in order, so the position in CUpdrage equals the level
  // shown.
  for (int l = 0; l <= 4; ++l) W.CUpdrage.push_back(levelPicture(window, l).ref());
  W.CGarnade = itemPicture(window, "CGarnade", true).ref();
  W.CArmor = itemPicture(window, "CArmor", false).ref();

  // The stats and buttons (right).
  Object& stats = plate(*area, "Stats", gw::ui::at({1, 0}, {0, 0}, {520, 388}));
  Object& sliders = group(stats, "CSliders", gw::ui::at({0, 0}, {0, 6}, {520, 146}));
  W.CSliders = sliders.ref();
  auto statRow = [&](int i, const char* name, gw::Ref<gw::ui::Slider>& now, gw::Ref<gw::ui::Slider>& full) {
    // The rows start at 8, 54 and 100. The last label ends at 140, inside the 146 unit group and
    // above the buttons, which start at 154.
    const float y = 8.0f + 46.0f * float(i);
    label(sliders, std::string(name) + " Label", name, gw::ui::at({0, 0}, {22, y}, {170, 40}), 24.0f,
          hud::muted, Align::Left);
    // The order of creation is the drawing order. The pale bar for the upgraded value goes in
    // first, and the red bar for the present value lies on top with a clear track, so the pale
    // part shows only where it reaches further than the red.
    full = ref(bar(sliders, std::string("slUpg") + name, gw::ui::at({0, 0}, {196, y + 8}, {300, 24}),
                   {0.95f, 0.8f, 0.3f, 0.35f}));
    gw::ui::Slider& n =
        bar(sliders, std::string("sl") + name, gw::ui::at({0, 0}, {196, y + 8}, {300, 24}), hud::blood);
    n.trackColor = {0, 0, 0, 0};
    now = ref(n);
  };
  statRow(0, "RANGE", W.slRange, W.slUpgRange);
  statRow(1, "DAMAGE", W.slDamage, W.slUpgDamage);
  statRow(2, "ACCURACY", W.slAccuracy, W.slUpgAccuracy);

  Object& guns = group(stats, "BtnGuns", gw::ui::at({0, 0}, {0, 154}, {520, 150}));
  W.BtnGuns = guns.ref();
  Button& buy = button(guns, "Buy", "BUY", gw::ui::at({0, 0}, {20, 4}, {300, 84}), kBlood, 30.0f);
  buy.addBinding(managerObj, kManager, "Buy_Gun");
  if (auto* t = buy.object().findChild("Text")) gw::ui::place(*t, gw::ui::at({0, 0.5f}, {16, 0}, {120, 60}));
  W.Buy = buy.object().ref();
  W.txtCDollerBuy = ref(label(buy.object(), "txtCDollerBuy", "0", gw::ui::at({1, 0.5f}, {-16, 0}, {130, 60}),
                              34.0f, kGold, Align::Right));
  // The dollar sign and the medal sign stand on the same spot to the left of the price. Each has
  // its own reference so that the one matching the gun's currency can be shown without the other.
  W.CDoller = label(buy.object(), "CDoller", "$", gw::ui::at({1, 0.5f}, {-150, 0}, {30, 60}), 34.0f, kGold)
                  .object()
                  .ref();
  W.CMedal = label(buy.object(), "CMedal", "*", gw::ui::at({1, 0.5f}, {-150, 0}, {30, 60}), 34.0f, kGold)
                 .object()
                 .ref();
  // The medal alternative beside it, shown and hidden with it (an owned gun shows neither).
  Button& medalBuy =
      button(buy.object(), "MedalBuy", "", gw::ui::at({0, 0}, {320, 0}, {160, 84}), kAd, 20.0f);
  // The same manager method serves two buttons and the argument tells them apart: 2 comes from
  // this medal button, 1 from the UPGRADE button with the dollar sign.
  medalBuy.addBinding(managerObj, kManager, "WeaponUpgrade(2)");
  label(medalBuy.object(), "Label", "MEDALS", gw::ui::at({0.5f, 0}, {0, 8}, {150, 30}), 20.0f, hud::muted);
  W.TxtCMedalUpgrade = ref(label(medalBuy.object(), "TxtCMedalUpgrade", "50",
                                 gw::ui::at({0.5f, 1}, {0, -4}, {150, 46}), 32.0f, kGold));
  // Buy and upgrade start at the same corner of the group, so they must not be visible together.
  // Buy begins hidden and upgrade begins shown.
  buy.object().setActive(false);
  Button& up = button(guns, "upgrade", "UPGRADE", gw::ui::at({0, 0}, {20, 4}, {480, 84}), kBlood, 30.0f);
  up.addBinding(managerObj, kManager, "WeaponUpgrade(1)");
  if (auto* t = up.object().findChild("Text")) gw::ui::place(*t, gw::ui::at({0, 0.5f}, {20, 0}, {220, 60}));
  W.CTxtupgradePrice = ref(label(up.object(), "CTxtupgradePrice", "0",
                                 gw::ui::at({1, 0.5f}, {-20, 0}, {160, 60}), 34.0f, kGold, Align::Right));
  label(up.object(), "Sign", "$", gw::ui::at({1, 0.5f}, {-186, 0}, {30, 60}), 34.0f, kGold);
  W.upgrade = up.object().ref();
  Button& prim = button(stats, "primary", "PRIMARY", gw::ui::at({0, 1}, {20, -12}, {230, 68}), kGlass, 26.0f);
  prim.addBinding(managerObj, kManager, "Primary");
  W.primary = prim.object().ref();
  Button& sec =
      button(stats, "secondary", "SECONDARY", gw::ui::at({1, 1}, {-20, -12}, {230, 68}), kGlass, 26.0f);
  sec.addBinding(managerObj, kManager, "Secondary");
  W.secondary = sec.object().ref();
  for (Button* b : {&prim, &sec}) b->object().getComponent<Image>()->color = {0.5f, 0.06f, 0.06f, 0.95f};

  // Takes the same place as the "BtnGuns" group, and is switched off below once filled. Whatever
  // shows one group has to hide the other.
  Object& items = group(stats, "BtnOtherItem", gw::ui::at({0, 0}, {0, 154}, {520, 200}));
  W.BtnOtherItem = items.ref();
  Button& buyItem =
      button(items, "BuyItem", "BUY ONE", gw::ui::at({0, 0}, {20, 4}, {480, 84}), kBlood, 30.0f);
  buyItem.addBinding(managerObj, kManager, "Buy_OtherItem");
  if (auto* t = buyItem.object().findChild("Text"))
    gw::ui::place(*t, gw::ui::at({0, 0.5f}, {20, 0}, {220, 60}));
  label(buyItem.object(), "Price", "$" + std::to_string(cat.grenadePrice),
        gw::ui::at({1, 0.5f}, {-20, 0}, {200, 60}), 34.0f, kGold, Align::Right);
  Button& itemUp =
      button(items, "ItemUpgrade", "UPGRADE", gw::ui::at({0, 0}, {20, 100}, {480, 84}), kAd, 30.0f);
  itemUp.addBinding(managerObj, kManager, "ItemUpgrade");
  if (auto* t = itemUp.object().findChild("Text"))
    gw::ui::place(*t, gw::ui::at({0, 0.5f}, {20, 0}, {220, 60}));
  label(itemUp.object(), "Sign", "*", gw::ui::at({1, 0.5f}, {-186, 0}, {30, 60}), 34.0f, kGold);
  label(itemUp.object(), "price", "0", gw::ui::at({1, 0.5f}, {-20, 0}, {160, 60}), 34.0f, kGold,
        Align::Right);
  W.ItemUpgrade = itemUp.object().ref();
  items.setActive(false);

  // The tiles (bottom): seven guns and the two items.
  Object& tiles = group(*area, "Tiles", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}});
  auto tile = [&](int i, const std::string& /*title*/, const std::string& call) -> Object& {
    Button& b = button(tiles, "Tile " + std::to_string(i + 1), "",
                       gw::ui::at({0, 0}, {118.0f * float(i), 6}, {108, 108}), kGlass, 18.0f);
    // The call may carry its argument in the text: the fourth gun's tile is bound to
    // "SelectGun(3)", counting from 0.
    b.addBinding(managerObj, kManager, call);
    return b.object();
  };
  // The name last, over the lock's shade, so a locked gun still reads.
  auto name = [](Object& t, const std::string& text) {
    label(t, "Name", text, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -4}, {0, 28}}, 18.0f);
  };
  // The index runs over the kit list but also reads GunName, IsBuyedByDoller and GunPrice without
  // a bounds check, so those lists must be at least as long as the kit list.
  for (int g = 0; g < static_cast<int>(cat.kit.size()); ++g) {
    Object& t = tile(g, cat.GunName[static_cast<std::size_t>(g)], "SelectGun(" + std::to_string(g) + ")");
    // Keep the child names "lock" and "price": the tour's unlock step at the end of this function
    // finds them by name.
    Object& lock = plate(t, "lock", gw::ui::fill(2.0f));
    lock.getComponent<Image>()->color = {0.02f, 0.02f, 0.03f, 0.55f};
    label(lock, "Text", "LOCKED", gw::ui::at({0.5f, 0}, {0, 14}, {100, 26}), 17.0f, {0.85f, 0.2f, 0.18f, 1});
    Object& price = plate(t, "price", centred({0.5f, 0.5f}, {0, 4}, {96, 34}), kGold);
    label(price, "Sign", cat.IsBuyedByDoller[static_cast<std::size_t>(g)] ? "$" : "*",
          gw::ui::at({0, 0.5f}, {6, 0}, {20, 30}), 20.0f, kGold);
    label(price, "Text", std::to_string(cat.GunPrice[static_cast<std::size_t>(g)]),
          gw::ui::at({1, 0.5f}, {-6, 0}, {66, 30}), 22.0f, kGold, Align::Right);
    Image& p = gw::ui::makeImage(t, "primary", gw::ui::at({0, 0}, {4, 4}, {34, 26}), hud::blood);
    p.raycastTarget = false;
    label(p.object(), "Text", "1", gw::ui::fill(), 18.0f);
    Image& s =
        gw::ui::makeImage(t, "secondary", gw::ui::at({0, 0}, {4, 4}, {34, 26}), {0.18f, 0.32f, 0.55f, 1.0f});
    s.raycastTarget = false;
    label(s.object(), "Text", "2", gw::ui::fill(), 18.0f);
    // The "1" and "2" badges cover the same corner of the tile, and both start hidden until a gun
    // is known to fill one of the two slots.
    p.object().setActive(false);
    s.object().setActive(false);
    name(t, cat.GunName[static_cast<std::size_t>(g)]);
    // Only gun tiles go into this list, in gun order. The grenade and armor tiles stay out, so an
    // index here is always a gun's index.
    W.GunPanel.push_back(t.ref());
  }
  // The item tiles have fixed slots 7 and 8. The row therefore counts on exactly seven guns: one
  // more would land on the grenade tile, one fewer would leave a gap.
  name(tile(7, "GRENADE", "openOtherItem(grenade)"), "GRENADE");
  name(tile(8, "ARMOR", "openOtherItem(armor)"), "ARMOR");

  // The grenade and armor totals sit beside the level, clear of the title band above and of the
  // stand below (which reaches past the window's foot on a 4:3 screen).
  for (const auto* total : {&ui.shopGarnade, &ui.shopArmor})
    if (Text* t = total->get())
      if (Object* plateObj = t->object().parent()) {
        // The plates were made elsewhere, so they are moved under the window and placed afresh.
        // Measured in the 520 unit window, armor covers 400 to 518 and grenades 276 to 394, while
        // the level picture ends at 272. All three then share one line without touching, and the
        // totals go away with the window.
        plateObj->setParent(&window, false);
        gw::ui::place(*plateObj,
                      gw::ui::at({1, 0}, {total == &ui.shopArmor ? -2.0f : -126.0f, 51}, {118, 44}));
      }

  // Confirmations and the lack-of-money panel, over everything.
  Object& buyGun = modal(root, "SWantoBuyGun", "BUY THIS GUN?", {640, 300});
  yesNo(buyGun, managerObj, "YesBuyGun");
  {
    Object& box = *buyGun.findChild("Panel");
    label(box, "Body", "It is yours for good.", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 84}, {0, 40}}, 24.0f,
          hud::muted);
    Button& ads = button(box, "ADS", "", gw::ui::at({1, 0}, {-16, 16}, {64, 50}), kAd, 16.0f);
    ads.addBinding(managerObj, kManager, "LoadRewardedAd(CASH)");
    Image& icon = gw::ui::makeImage(ads.object(), "icon", centred({0.5f, 0.5f}, {0, 0}, {30, 30}), hud::white,
                                    "circle");
    icon.raycastTarget = false;
  }
  W.SWantoBuyGun = buyGun.ref();

  Object& buyItemPanel = modal(root, "SWantoBuyOtherItem", "BUY ONE?", {640, 300});
  yesNo(buyItemPanel, managerObj, "YesBuyOtherItem");
  {
    Object& box = *buyItemPanel.findChild("Panel");
    label(box, "Grenade", "One grenade for $" + std::to_string(cat.grenadePrice),
          {{0, 0}, {1, 0}, {0.5f, 0}, {0, 90}, {0, 40}}, 26.0f);
    label(box, "Armor", "One armor for $" + std::to_string(cat.ArmorPrice),
          {{0, 0}, {1, 0}, {0.5f, 0}, {0, 90}, {0, 40}}, 26.0f);
  }
  W.SWantoBuyOtherItem = buyItemPanel.ref();

  Object& upGun = modal(root, "SWantoUpgradeGun", "UPGRADE THIS GUN?", {760, 440});
  yesNo(upGun, managerObj, "YesUpdrage(1)");
  {
    Object& box = *upGun.findChild("Panel");
    auto previewRow = [&](int i, const char* name, gw::Ref<gw::ui::Slider>& now,
                          gw::Ref<gw::ui::Slider>& plus, gw::Ref<gw::ui::Slider>& full) {
      // Three bars lie on one rectangle, made from back to front: the full upgrade, the value
      // after the next step, the present value. With 40 now, 55 after the step and 90 at most, the
      // row reads red up to 40, gold from 40 to 55 and pale from there to 90.
      const float y = 92.0f + 62.0f * float(i);
      label(box, std::string(name) + " Label", name, gw::ui::at({0, 0}, {40, y}, {180, 40}), 24.0f,
            hud::muted, Align::Left);
      full = ref(bar(box, std::string("slBUpg") + name, gw::ui::at({0, 0}, {240, y + 8}, {460, 24}),
                     {0.95f, 0.8f, 0.3f, 0.3f}));
      gw::ui::Slider& pl =
          bar(box, std::string("slBPlus") + name, gw::ui::at({0, 0}, {240, y + 8}, {460, 24}), kGold);
      pl.trackColor = {0, 0, 0, 0};
      plus = ref(pl);
      gw::ui::Slider& n =
          bar(box, std::string("slB") + name, gw::ui::at({0, 0}, {240, y + 8}, {460, 24}), hud::blood);
      n.trackColor = {0, 0, 0, 0};
      now = ref(n);
    };
    previewRow(0, "RANGE", W.slBRange, W.slBPlusRange, W.slBUpgRange);
    previewRow(1, "DAMAGE", W.slBDamage, W.slBPlusDamage, W.slBUpgDamage);
    previewRow(2, "ACCURACY", W.slBAccuracy, W.slBPlusAccuracy, W.slBUpgAccuracy);
  }
  W.SWantoUpgradeGun = upGun.ref();

  Object& upItem = modal(root, "SWantoUpgradeItem", "UPGRADE WITH MEDALS?", {640, 300});
  yesNo(upItem, managerObj, "YesUpgradeItem");
  {
    Object& box = *upItem.findChild("Panel");
    label(box, "Body", "Each level makes it stronger.", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 84}, {0, 40}}, 24.0f,
          hud::muted);
    Button& ads = button(box, "ADS", "FREE MEDALS", gw::ui::at({1, 0}, {-16, 16}, {170, 50}), kAd, 18.0f);
    ads.addBinding(managerObj, kManager, "LoadRewardedAd(MEDAL)");
  }
  W.SWantoUpgradeItem = upItem.ref();

  Object& lack = modal(root, "LOfMondy", "NOT ENOUGH", {640, 300});
  {
    Object& box = *lack.findChild("Panel");
    const std::pair<const char*, const char*> messages[] = {
        {"Cash", "You need more cash."},
        {"Medal", "You need more medals."},
        {"Grenade", "A grenade costs more cash than you have."},
        {"Armor", "An armor costs more cash than you have."}};
    // All four lines use the same spot and start hidden, so the panel opens without a reason until
    // one of them is switched on. Their names tell them apart.
    for (const auto& [name, text] : messages)
      label(box, name, text, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 96}, {-40, 40}}, 26.0f)
          .object()
          .setActive(false);
    Button& ok = button(box, "OK", "OK", centred({0.5f, 1}, {0, -52}, {220, 70}), kBlood, 28.0f);
    hideOnClick(ok, lack.ref());
  }
  W.LOfMondy = lack.ref();

  // The first run's tour: two pretend purchases of the guns already owned.
  if (Object* tip = ui.tutorialShop.get()) {
    // The buttons hang on the tip itself, 62 units above its top edge and 56 high, which leaves a
    // gap of 6. As its children they disappear with it.
    Button& t1 = button(*tip, "Take Sniper", "TAKE SNIPER $100", gw::ui::at({0, 0}, {10, -62}, {290, 56}),
                        kBlood, 20.0f);
    t1.addBinding(managerObj, kManager, "Tutorial_Gun1");
    Button& t2 =
        button(*tip, "Take M4", "TAKE M4 *100", gw::ui::at({1, 0}, {-10, -62}, {290, 56}), kAd, 20.0f);
    t2.addBinding(managerObj, kManager, "Tutorial_Gun2");
    // Reads the tile list at once, so this has to come after the loop that fills it. A gun index
    // past the end gives an empty reference, and the press then does nothing to the tiles. The
    // returned listener only hides the lock and price; it records no purchase.
    auto unlock = [&W](int g) {
      const gw::ObjectRef t = static_cast<std::size_t>(g) < W.GunPanel.size()
                                  ? W.GunPanel[static_cast<std::size_t>(g)]
                                  : gw::ObjectRef();
      return [t] {
        if (Object* tileObj = t.get())
          for (const char* c : {"lock", "price"})
            if (Object* o = tileObj->findChild(c)) o->setActive(false);
      };
    };
    // The captions on the tour buttons are fixed text, so guns 0 and 1 of the catalogue have to be
    // the sniper and the M4 for the right tiles to open.
    t1.addListener(unlock(0));
    t1.addListener([o = t1.object().ref()] {
      if (Object* b = o.get()) b->setActive(false);
    });
    t2.addListener(unlock(1));
    // The first button hides just itself, while this one hides the whole tip and so ends the tour,
    // even if the first was never pressed.
    t2.addListener([tipRef = tip->ref()] {
      if (Object* t = tipRef.get()) t->setActive(false);
    });
  }
}

// The quest list -------------------------------------------------------------------------------

void buildQuestList(World& w, Object& managerObj, MM_manager& manager, const MenuUi& ui) {
  (void)w;
  Object* panelObj = ui.quest ? &ui.quest->object() : nullptr;
  Object* view = panelObj ? panelObj->findChild("List") : nullptr;
  // A found view also proves that the panel exists, which is why the end of this function uses
  // `panelObj` without another check.
  if (!view) return;
  // A drag anywhere on the list scrolls it.
  view->addComponent<Image>().color = {0.0f, 0.0f, 0.0f, 0.0f};
  // The transparent image added just before gives the view a surface to press, so a drag that
  // starts in the gap between two rows still reaches the scroll view.
  view->addComponent<gw::ui::ScrollView>();
  auto& list = view->addComponent<Quest>();
  const quests::QuestTable& table = quests::shippedQuestTable();
  list.Target = table.Target;
  list.medal = table.medal;
  list.TextTotalQuest = ui.totalQuest;
  // The count sits left of the title band, clear of it on every screen shape.
  if (Text* count = ui.totalQuest.get())
    if (Object* plateObj = count->object().parent()) {
      if (auto* r = plateObj->getComponent<gw::ui::UiRect>()) r->sizeDelta.x = 140.0f;
      gw::ui::place(count->object(), gw::ui::at({1, 0.5f}, {-10, 0}, {46, 50}));
      if (Object* word = plateObj->findChild("Label"))
        gw::ui::place(*word, gw::ui::at({0, 0.5f}, {10, 0}, {80, 50}));
    }

  // A row is 90 high and starts every 100 units, which leaves a gap of 10. Quests count from 1, so
  // quest 1 sits at 0 and quest 3 at 200.
  constexpr float kStep = 100.0f, kHeight = 90.0f;
  int maxReward = 0;
  for (int r : table.medal) maxReward = std::max(maxReward, r);
  for (int k = 1; k <= quests::kQuestCount; ++k) {
    Object& row =
        plate(*view, questRowName(k), {{0, 0}, {1, 0}, {0.5f, 0}, {0, kStep * float(k - 1)}, {-20, kHeight}});
    row.getComponent<Image>()->color = kGlass;
    label(row, "Task", "", gw::ui::at({0, 0}, {24, 10}, {620, 40}), 28.0f, hud::white, Align::Left);
    gw::ui::Slider& bar = gw::ui::makeSlider(
        row, "slider_percentage", gw::ui::at({0, 0}, {24, 58}, {560, 16}), 0.0f, 100.0f, 0.0f, true);
    bar.interactable = false;
    bar.handleColor = {0, 0, 0, 0};
    label(row, "Txt_percent", "0%", gw::ui::at({0, 0}, {600, 48}, {110, 34}), 22.0f, hud::muted, Align::Left);
    label(row, "Text_medal", "+0", gw::ui::at({1, 0.5f}, {-250, 0}, {130, 50}), 32.0f, kGold, Align::Right);
    Image& done = gw::ui::makeImage(row, "Completed", gw::ui::at({1, 0.5f}, {-20, 0}, {200, 56}),
                                    {0.12f, 0.30f, 0.14f, 0.95f});
    done.style = ImageStyle::Rounded;
    done.cornerRadius = 4.0f;
    done.raycastTarget = false;
    label(done.object(), "Text", "COMPLETED", gw::ui::fill(), 22.0f);
    done.object().setActive(false);
    Image& good = gw::ui::makeImage(row, "GOOD", gw::ui::at({0, 0.5f}, {640, 0}, {60, 60}), kGold, "circle");
    good.raycastTarget = false;
    label(good.object(), "Text", "OK", gw::ui::fill(), 20.0f, {0.1f, 0.08f, 0.02f, 1.0f});
    good.object().setActive(false);
    Button& claim = button(row, "Claim", "CLAIM", gw::ui::at({1, 0.5f}, {-20, 0}, {200, 62}), kBlood, 28.0f);
    // The row's button passes its own object; the claim hides it and draws the list again.
    claim.addListener([m = gw::Ref<MM_manager>(&manager), c = claim.object().ref()] {
      // Both references are looked up at the press, so a manager or button that no longer exists
      // turns the claim into a no-op.
      if (MM_manager* mm = m.get())
        if (Object* o = c.get()) mm->QuestTaskComplete(*o);
    });
    // These two sliders are never seen. They are one unit in size, switched off, and hold numbers
    // on the claim button, the only object handed to the manager. "No" runs to 99, enough for a
    // hundred quests counted from 0, so more quests need a higher limit. "Price" runs to the
    // largest reward in the table, with 1 as the least so that the range is never empty.
    for (const char* carrier : {"No", "Price"}) {
      gw::ui::Slider& s = gw::ui::makeSlider(
          claim.object(), carrier, gw::ui::at({0, 0}, {0, 0}, {1, 1}), 0.0f,
          std::string_view(carrier) == "No" ? 99.0f : float(std::max(maxReward, 1)), 0.0f, true);
      s.interactable = false;
      s.object().setActive(false);
    }
    // CLAIM shares the right end of the row with the COMPLETED plate. Both start hidden, so a
    // fresh row shows only its task, progress and reward.
    claim.object().setActive(false);
  }

  // The main panel shows the count on its quests button.
  if (Object* questsButton = ui.mainMenu ? ui.mainMenu->object().findChild("Quests") : nullptr) {
    Image& badge =
        gw::ui::makeImage(*questsButton, "Ready", gw::ui::at({1, 0.5f}, {-14, 0}, {64, 44}), hud::blood);
    badge.style = ImageStyle::Rounded;
    badge.cornerRadius = 4.0f;
    badge.raycastTarget = false;
    list.TextTotalQuestMenu = ref(label(badge.object(), "TextTotalQuest", "00", gw::ui::fill(), 26.0f));
    // This binding finds the Quest component by name on the view, where it was added above, so
    // each press on the main panel's button also runs resetQuest on the list.
    if (auto* b = questsButton->getComponent<Button>()) b->addBinding(*view, "Quest", "resetQuest");
  }
  (void)managerObj;

  // The panel stays switched on, hidden, so the list counts the quests on the menu's first frame.
  if (gw::ui::UiPanelAnim* anim = ui.quest.get()) {
    // The order matters. With this flag still set, the end of the closing animation would switch
    // the panel off and the list could not count. The panel is then switched on, told to close,
    // and finish() jumps to the end so that it does not slide across the menu's first frame.
    anim->deactivateOnExit = false;
    panelObj->setActive(true);
    anim->playOut(true);
    anim->finish();
  }
}

}  // namespace content
