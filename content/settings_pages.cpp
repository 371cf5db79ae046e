/*
 * Lays out a row of tabs with one page behind each and switches between them. buildSettingsPages
 * puts the caller's general page ahead of the registered table, runs each page's build function
 * and stores page and tab at the same index in SettingsPages. The tab buttons call ShowPage with
 * that index, and start() and ShowPageNamed end there too. Since a page and its tab are matched by
 * position, both lists must grow together.
 */
#include "content/settings_pages.h"

#include "content/settings_controls.h"
#include "content/settings_display.h"
#include "content/ui_parts.h"
#include "engine/core/log.h"
#include "engine/ui/widgets.h"

namespace content {

// The table is created on the first call and shared by later ones; its order is the tab order.
const std::vector<SettingsPageSpec>& settingsPages() {
  static const std::vector<SettingsPageSpec> pages = {
      {"Display", "DISPLAY & SOUND", buildDisplayPage},
      {"Controls", "CONTROLS", buildControlsPage},
  };
  return pages;
}

namespace {

constexpr glm::vec4 kTabOn{0.66f, 0.05f, 0.06f, 0.96f};
constexpr glm::vec4 kTabOnEdge{1.0f, 0.35f, 0.30f, 0.9f};

void tabLook(gw::Object* tab, bool on) {
  if (!tab) return;
  if (auto* img = tab->getComponent<gw::ui::Image>()) {
    img->color = on ? kTabOn : ui_parts::kGlass;
    img->outlineColor = on ? kTabOnEdge : hud::panelEdge;
  }
}

// The area under the tabs and above the panel's back button.
constexpr float kTabsTop = 86.0f, kTabsHeight = 50.0f, kPageTop = 148.0f, kPageBottom = 114.0f, kSide = 40.0f;

}  // namespace

void SettingsPages::bind(gw::Binder<SettingsPages>& b) {
  b.field("pages", &SettingsPages::pages);
  b.field("tabs", &SettingsPages::tabs);
  b.field("current", &SettingsPages::current);
  b.op("ShowPage", &SettingsPages::ShowPage);
  b.op("ShowPageNamed", &SettingsPages::ShowPageNamed);
}

// `current` is a bound field and may hold an index that no longer fits, so it falls back to the
// first page. With no pages at all, ShowPage logs a line and returns.
void SettingsPages::start() {
  if (current < 0 || current >= int(pages.size())) current = 0;
  ShowPage(current);
}

void SettingsPages::ShowPage(int index) {
  // Tested before anything is touched, so a bad index leaves `current` and the visible page as
  // they were.
  if (index < 0 || index >= int(pages.size())) {
    gw::logLine("settings: no page " + std::to_string(index));
    return;
  }
  current = index;
  for (int i = 0; i < int(pages.size()); ++i) {
    if (gw::Object* p = pages[std::size_t(i)].get()) p->setActive(i == index);
    if (i < int(tabs.size())) tabLook(tabs[std::size_t(i)].get(), i == index);
  }
}

// The first match wins if two pages share a name.
void SettingsPages::ShowPageNamed(const std::string& name) {
  for (int i = 0; i < int(pages.size()); ++i)
    if (gw::Object* p = pages[std::size_t(i)].get(); p && p->name() == name) return ShowPage(i);
  gw::logLine("settings: no page named '" + name + "'");
}

SettingsPages& buildSettingsPages(gw::Object& box, glm::vec2 boxSize, gw::Object& panelRoot,
                                  SettingsPanel panel,
                                  const std::function<void(SettingsPageContext&)>& general) {
  auto& pages = panelRoot.addComponent<SettingsPages>();
  std::vector<SettingsPageSpec> all = {{"General", "GENERAL", general}};
  for (const SettingsPageSpec& s : settingsPages()) all.push_back(s);

  gw::Object& tabs =
      ui_parts::group(box, "Tabs", {{0, 0}, {1, 0}, {0.5f, 0}, {0, kTabsTop}, {-2 * kSide, kTabsHeight}});
  gw::Object& area = ui_parts::group(
      box, "Pages", {{0, 0}, {1, 1}, {0, 0}, {kSide, kPageTop}, {-2 * kSide, -(kPageTop + kPageBottom)}});
  // The same margins as the "Pages" rectangle above, worked out as numbers for the builders: a box
  // of 820 by 600 gives 740 by 338. Change both together.
  const glm::vec2 size{boxSize.x - 2 * kSide, boxSize.y - kPageTop - kPageBottom};
  // With three pages on 740 units, each tab is (740 - 20) / 3 = 240 wide, and they start at 0, 250
  // and 500.
  const float gap = 10.0f, width = (size.x - gap * float(all.size() - 1)) / float(all.size());
  gw::Ref<SettingsPages> self(&pages);
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Copied into the button's callback, so each tab keeps its own number after the loop moves on.
    const int index = int(i);
    gw::ui::Button& tab = gw::ui::makeButton(
        tabs, std::string("Tab ") + all[i].name, all[i].tab,
        gw::ui::at({0, 0}, {float(i) * (width + gap), 0}, {width, kTabsHeight}), [self, index] {
          if (auto* p = self.get()) p->ShowPage(index);
        });
    auto* img = tab.object().getComponent<gw::ui::Image>();
    img->cornerRadius = 4.0f;
    if (auto* t = tab.object().findChild("Text")) t->getComponent<gw::ui::Text>()->fontSize = 21.0f;
    gw::Object& page = ui_parts::group(area, all[i].name);
    // The context lasts for this pass of the loop, so a builder must not keep a reference to it.
    SettingsPageContext ctx{page, panelRoot, panel, size};
    // Calling an empty std::function would throw; without a builder the page stays blank but keeps
    // its tab.
    if (all[i].build) all[i].build(ctx);
    pages.pages.push_back(page.ref());
    pages.tabs.push_back(tab.object().ref());
    page.setActive(i == 0);
    tabLook(&tab.object(), i == 0);
  }
  return pages;
}

}  // namespace content
