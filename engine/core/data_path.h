// Where the game's data files (mission tables, ad configuration, ...) are found, so that the
// executable, tests and tools read the same files from any working directory.
//
// dataFile("missions.json") looks, in order, in $GW_DATA_DIR, in the source tree's content/data
// (known at build time), and in ./content/data; the first folder holding the file wins. When none
// does, the last candidate is returned so the caller's error names a sensible path.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gw {

std::filesystem::path dataFile(std::string_view name);

// The whole of a file as bytes; nothing when it cannot be opened (the caller says so in its words).
std::optional<std::string> readText(const std::filesystem::path& file);

}  // namespace gw
