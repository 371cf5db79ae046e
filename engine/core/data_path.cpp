/*
 * Picks the path of a data file from an ordered list of folders and reads files whole. The two
 * steps are separate: a path that comes back may name no file, and the reader then returns
 * nothing.
 */
#include "engine/core/data_path.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace gw {

std::filesystem::path dataFile(std::string_view name) {
  namespace fs = std::filesystem;
  // With an error code, exists() reports failures as false instead of throwing.
  std::error_code ec;
  if (const char* dir = std::getenv("GW_DATA_DIR"); dir && *dir) {
    fs::path p = fs::path(dir) / name;
    if (fs::exists(p, ec)) return p;
    // A data folder was asked for: taking another copy without a word would hide the mistake.
    logLine("GW_DATA_DIR " + std::string(dir) + " has no " + std::string(name) +
            "; using the game's own copy");
  }
#ifdef GW_BUILT_DATA_DIR
  if (fs::path p = fs::path(GW_BUILT_DATA_DIR) / name; fs::exists(p, ec)) return p;
#endif
  // Not checked for existence, and relative to the working directory.
  return fs::path("content/data") / name;
}

std::optional<std::string> readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file yields an empty string, not nullopt.
  text << in.rdbuf();
  return std::move(text).str();
}

}  // namespace gw
