// The menu's configuration, content/data/menu.json: the store's details-page address (the
// application identifier is appended to it), the maker's page of other games, and the text the
// share button sends.
//
//   { "storeDetailsUrl": "https://...?id=", "developerPageUrl": "https://...", "shareBody": "..." }
//
// All three are non-empty strings; the two addresses are http(s) URLs. A missing or mistyped field
// fails the load with one log line naming the file and the field.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace content {

struct MenuConfig {
  std::string storeDetailsUrl;
  std::string developerPageUrl;
  std::string shareBody;
};

std::optional<MenuConfig> parseMenuConfig(std::string_view text, std::string_view fileName);
// The shipped file, read once per process; when it does not load (its line is logged) the links
// stay empty, so they log instead of opening anything, and the share sends the game's name.
const MenuConfig& menuConfig();

}  // namespace content
