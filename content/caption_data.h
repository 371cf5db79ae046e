// The captions' table, content/data/captions.json: which sounds get a caption and its words.
//
//   { "captions": [ { "clips": ["Scream"], "text": "ZOMBIE SCREAMS",
//                     "tag": "timeBomb" (optional), "range": 60 (metres, optional),
//                     "seconds": 2.5 (optional) }, ... ] }
//
// Rules come in the file's order (the first match wins, so a tagged rule goes before the plain
// one for the same clip). A missing or mistyped field fails the load with one log line naming the
// file, the entry and the field.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "game/mission/Captions.h"

namespace content {

std::optional<std::vector<CaptionRule>> parseCaptionRules(std::string_view text, std::string_view fileName);
// The shipped table, read once per process; empty (after its log line) when it does not load.
const std::vector<CaptionRule>& captionRules();

}  // namespace content
