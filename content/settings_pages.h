// The settings panels' pages: a row of tabs under the panel's title and one page per tab, the
// same in the menu's settings panel and the mission's. "General" (the panel's own switches) comes
// first; the other pages are registered once in settingsPages() and both panels build them.
//
// Adding a page: write `void buildMyPage(SettingsPageContext&)` in its own file and add one line
// to the table in settings_pages.cpp. A page builds its widgets inside `ctx.page` (the page's area,
// `ctx.size` reference units, origin top-left) and keeps what it needs on the panel's objects.
//
// Rules:
// - One page shows at a time; the others are inactive. The panel opens on the page it was left on.
// - The tab of the page shown wears the panel's red; the others the dark glass.
// - SettingsPages sits on the panel's root object: ShowPage(index) and ShowPageNamed(name) switch
//   pages (the tabs call ShowPage), an unknown page is one log line and nothing changes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/behaviour.h"
#include "engine/ui/builders.h"

namespace content {

class SettingsPages : public gw::Behaviour {
  GW_COMPONENT(SettingsPages, gw::Behaviour)

 public:
  std::vector<gw::ObjectRef> pages;  // tab order
  std::vector<gw::ObjectRef> tabs;   // one button per page, same order
  int current = 0;

  void ShowPage(int index);
  void ShowPageNamed(const std::string& name);  // the page object's name ("General", "Display", ...)
  static void bind(gw::Binder<SettingsPages>& b);

 protected:
  void start() override;
};

// Which panel a page is built into.
enum class SettingsPanel { Menu, Mission };

struct SettingsPageContext {
  gw::Object& page;       // the page's area; the page builds inside it
  gw::Object& panelRoot;  // the panel's root object (carries SettingsPages)
  SettingsPanel panel;
  glm::vec2 size;  // the page's area in reference units
};

struct SettingsPageSpec {
  const char* name;  // object name of the page, also what ShowPageNamed takes
  const char* tab;   // the tab's label
  std::function<void(SettingsPageContext&)> build;
};

// Every page after "General", in tab order.
const std::vector<SettingsPageSpec>& settingsPages();

// The tabs and the pages inside `box` (the panel's plate, `boxSize` reference units, its title band
// 76 units high), "General" first built by `general`; the SettingsPages goes on `panelRoot`.
SettingsPages& buildSettingsPages(gw::Object& box, glm::vec2 boxSize, gw::Object& panelRoot,
                                  SettingsPanel panel,
                                  const std::function<void(SettingsPageContext&)>& general);

// Reference sizes the panels share.
inline constexpr glm::vec2 kSettingsBoxSize{820.0f, 600.0f};

}  // namespace content
