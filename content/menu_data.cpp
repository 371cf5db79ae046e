/*
 * Turns the menu's JSON text into a checked MenuConfig and keeps one shared copy of it: menuConfig
 * reads the file, hands the text to parseMenuConfig and falls back to fixed values when that
 * returns nullopt.
 */
#include "content/menu_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/data_path.h"
#include "engine/core/log.h"
#include "engine/platform/system.h"

namespace content {

std::optional<MenuConfig> parseMenuConfig(std::string_view text, std::string_view fileName) {
  const std::string file(fileName);
  // With exceptions turned off by the last argument, malformed text comes back as a discarded
  // value, which the next test catches.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    gw::logLine(file + ": not a JSON object");
    return std::nullopt;
  }
  MenuConfig c;
  auto read = [&](const char* field, std::string& out, bool url) {
    auto it = doc.find(field);
    if (it == doc.end() || !it->is_string() || it->get<std::string>().empty()) {
      gw::logLine(file + ": " + field + " missing or not a non-empty string");
      return false;
    }
    out = it->get<std::string>();
    if (url && !gw::platform::isHttpUrl(out)) {
      gw::logLine(file + ": " + field + " is not an http(s) address");
      return false;
    }
    return true;
  };
  // The || chain stops at the first bad field, so later fields are neither read nor logged.
  if (!read("storeDetailsUrl", c.storeDetailsUrl, true) ||
      !read("developerPageUrl", c.developerPageUrl, true) || !read("shareBody", c.shareBody, false))
    return std::nullopt;
  return c;
}

const MenuConfig& menuConfig() {
  static const MenuConfig config = [] {
    const auto path = gw::dataFile("menu.json");
    const auto text = gw::readText(path);
    if (!text) gw::logLine(path.string() + ": cannot be read");
    if (auto c = parseMenuConfig(text.value_or(""), path.string())) return *c;
    return MenuConfig{"", "", "Gravewick"};
  }();
  return config;
}

}  // namespace content
