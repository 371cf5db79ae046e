// A screenshot read back for the window tests: pixels by position, near-white "ink" (text) and
// red counted in rectangles of reference units. The including test defines
// STB_IMAGE_IMPLEMENTATION once before including this.
#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <stb_image.h>

#include "engine/ui/ui_rect.h"

namespace gw::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> px;
  const unsigned char* at(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return px.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
  }
  bool red(int x, int y) const {
    const unsigned char* p = at(x, y);
    return p[0] > 60 && p[0] > 2 * (p[1] + 4) && p[0] > 2 * (p[2] + 4);
  }
  // Near-white pixels in a rectangle of reference units (`scale` pixels each).
  int ink(const gw::ui::Rect& r, float scale) const {
    int n = 0;
    for (int y = int(r.y * scale); y < int((r.y + r.h) * scale); ++y)
      for (int x = int(r.x * scale); x < int((r.x + r.w) * scale); ++x) {
        const unsigned char* p = at(x, y);
        n += p[0] > 190 && p[1] > 190 && p[2] > 190;
      }
    return n;
  }
  int redIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += red(x, y);
    return n;
  }
};

inline std::optional<Picture> load(const std::string& path) {
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 4);
  if (!data) return std::nullopt;
  p.px.assign(data, data + std::size_t(p.width) * std::size_t(p.height) * 4);
  stbi_image_free(data);
  return p;
}

}  // namespace gw::testing
