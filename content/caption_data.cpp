/*
 * Reads the caption table into a list of CaptionRule, keeping the order of the entries.
 * parseCaptionRules stops at the first bad entry and gives back nothing, so a table is taken whole
 * or not at all. captionRules loads the file on first use and keeps the outcome, turning a failed
 * load into an empty list.
 */
#include "content/caption_data.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/data_path.h"
#include "engine/core/log.h"

namespace content {

std::optional<std::vector<CaptionRule>> parseCaptionRules(std::string_view text, std::string_view fileName) {
  const std::string file(fileName);
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  // The order matters: contains must come before the lookup, because indexing a const JSON object
  // with an absent key is not allowed.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("captions") || !doc["captions"].is_array()) {
    gw::logLine(file + ": captions missing or not an array");
    return std::nullopt;
  }
  std::vector<CaptionRule> out;
  int i = 0;
  for (const nlohmann::json& e : doc["captions"]) {
    // The index is taken before the entry is checked, so the first entry is reported as
    // captions[0] and the count moves on for the next.
    const std::string where = file + ": captions[" + std::to_string(i++) + "].";
    auto fail = [&](const char* field, const char* what) {
      gw::logLine(where + field + " " + what);
      return std::nullopt;
    };
    if (!e.is_object()) return fail("", "is not an object");
    CaptionRule r;
    const auto clips = e.find("clips");
    if (clips == e.end() || !clips->is_array() || clips->empty())
      return fail("clips", "missing or not a list of clip names");
    for (const nlohmann::json& c : *clips) {
      if (!c.is_string() || c.get<std::string>().empty())
        return fail("clips", "holds something that is not a clip name");
      r.clips.push_back(c.get<std::string>());
    }
    const auto txt = e.find("text");
    if (txt == e.end() || !txt->is_string() || txt->get<std::string>().empty())
      return fail("text", "missing or empty");
    r.text = txt->get<std::string>();
    // A missing tag is fine and leaves the rule's default, but a tag of another type fails the
    // load.
    if (const auto tag = e.find("tag"); tag != e.end()) {
      if (!tag->is_string()) return fail("tag", "is not a string");
      r.tag = tag->get<std::string>();
    }
    // True also covers an absent field, which leaves out at the rule's default. False means the
    // field is there but unusable: 0, -1 and the text "2.5" are all refused.
    auto positive = [&](const char* field, float& out) {
      const auto it = e.find(field);
      if (it == e.end()) return true;
      if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0.0) return false;
      out = it->get<float>();
      return true;
    };
    if (!positive("range", r.range)) return fail("range", "is not a positive number of metres");
    if (!positive("seconds", r.seconds)) return fail("seconds", "is not a positive number of seconds");
    out.push_back(std::move(r));
  }
  return out;
}

const std::vector<CaptionRule>& captionRules() {
  static const std::vector<CaptionRule> rules = [] {
    const auto path = gw::dataFile("captions.json");
    const auto text = gw::readText(path);
    if (!text) gw::logLine(path.string() + ": cannot be read");
    return parseCaptionRules(text.value_or(""), path.string()).value_or(std::vector<CaptionRule>{});
  }();
  return rules;
}

}  // namespace content
