// Bake: voxelise the soup tile by tile, keep each tile's walkable layers in the tile cache, then
// build every navmesh tile from those layers (the same path obstacle changes take later).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_impl.h"

namespace gw::nav {

dtStatus CopyCompressor::compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                                  int maxCompressedSize, int* compressedSize) {
  if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
  *compressedSize = bufferSize;
  return DT_SUCCESS;
}

dtStatus CopyCompressor::decompress(const unsigned char* compressed, int compressedSize,
                                    unsigned char* buffer, int maxBufferSize, int* bufferSize) {
  if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
  *bufferSize = compressedSize;
  return DT_SUCCESS;
}

void MeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                          unsigned short* polyFlags) {
  const int n = params->polyCount;
  const int nvp = params->nvp;
  for (int i = 0; i < n; ++i) {
    if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = kAreaGround;
    polyFlags[i] = polyAreas[i] == DT_TILECACHE_NULL_AREA ? 0 : kPolyWalk;
  }
  if (minIslandArea <= 0.0f || n == 0) return;

  // Flood the polygon graph of this tile layer. An island that reaches a tile border may go on
  // in the neighbour, so only islands wholly inside the layer are judged by their area.
  std::vector<int> island(static_cast<std::size_t>(n), -1);
  std::vector<int> stack;
  const float cellArea = params->cs * params->cs;
  for (int seed = 0; seed < n; ++seed) {
    if (island[seed] >= 0) continue;
    island[seed] = seed;
    stack.assign(1, seed);
    std::vector<int> members;
    bool open = false;
    float area = 0.0f;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      members.push_back(p);
      const unsigned short* poly = &params->polys[p * nvp * 2];
      int nv = 0;
      while (nv < nvp && poly[nv] != DT_TILECACHE_NULL_IDX) ++nv;
      float twice = 0.0f;
      for (int j = 0; j < nv; ++j) {
        const unsigned short* a = &params->verts[poly[j] * 3];
        const unsigned short* b = &params->verts[poly[(j + 1) % nv] * 3];
        twice += float(a[0]) * float(b[2]) - float(b[0]) * float(a[2]);
        const unsigned short nei = poly[nvp + j];
        if (nei == DT_TILECACHE_NULL_IDX) continue;
        if (nei & 0x8000) {
          open = true;  // portal to the neighbouring tile
          continue;
        }
        if (island[nei] < 0) {
          island[nei] = seed;
          stack.push_back(nei);
        }
      }
      area += std::fabs(twice) * 0.5f * cellArea;
    }
    if (!open && area < minIslandArea)
      for (int p : members) polyFlags[p] = 0;
  }
}

namespace {

// Quiet context: Recast reports failures through return values, which the bake logs itself.
struct QuietContext final : rcContext {
  QuietContext() : rcContext(false) {}
};

bool validSettings(const BakeSettings& s) {
  return s.cellSize > 0.0f && s.cellHeight > 0.0f && s.agentRadius >= 0.0f && s.agentHeight > 0.0f &&
         s.agentMaxClimb >= 0.0f && s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f && s.tileSize >= 16 &&
         s.tileSize <= 248 && s.maxObstacles > 0 && s.maxObstacles < 0xffff;
}

unsigned int nextPow2(unsigned int v) {
  unsigned int p = 1;
  while (p < v) p <<= 1;
  return p;
}

unsigned int ilog2(unsigned int v) {
  unsigned int r = 0;
  while (v >>= 1) ++r;
  return r;
}

}  // namespace

BakeStatus NavMesh::bake(const TriangleSoup& soup, const BakeSettings& s) {
  const std::size_t triCount = soup.indices.size() / 3;
  if (triCount == 0 || soup.vertices.empty()) {
    logLine("nav: bake skipped, the geometry has no triangles");
    return BakeStatus::EmptyGeometry;
  }
  if (!validSettings(s)) {
    logLine("nav: bake skipped, the bake settings are out of range");
    return BakeStatus::BadSettings;
  }
  for (std::uint32_t i : soup.indices) {
    if (i >= soup.vertices.size()) {
      logLine("nav: bake skipped, a triangle index is past the vertex list");
      return BakeStatus::EmptyGeometry;
    }
  }

  // Walkability from slope alone, either face up: winding in a gathered soup is not reliable.
  const float cosSlope = std::cos(glm::radians(s.agentMaxSlope));
  std::vector<unsigned char> triArea(triCount, RC_NULL_AREA);
  std::vector<glm::vec3> triMin(triCount), triMax(triCount);
  glm::vec3 bmin(1e30f), bmax(-1e30f);
  for (std::size_t t = 0; t < triCount; ++t) {
    const glm::vec3& a = soup.vertices[soup.indices[t * 3]];
    const glm::vec3& b = soup.vertices[soup.indices[t * 3 + 1]];
    const glm::vec3& c = soup.vertices[soup.indices[t * 3 + 2]];
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len > 0.0f && std::fabs(n.y) / len > cosSlope) triArea[t] = RC_WALKABLE_AREA;
    triMin[t] = glm::min(a, glm::min(b, c));
    triMax[t] = glm::max(a, glm::max(b, c));
    bmin = glm::min(bmin, triMin[t]);
    bmax = glm::max(bmax, triMax[t]);
  }

  const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  const int borderSize = walkableRadius + 3;
  const int gridW = static_cast<int>((bmax.x - bmin.x) / s.cellSize + 0.5f);
  const int gridH = static_cast<int>((bmax.z - bmin.z) / s.cellSize + 0.5f);
  const int tilesX = (gridW + s.tileSize - 1) / s.tileSize;
  const int tilesZ = (gridH + s.tileSize - 1) / s.tileSize;
  const float tileWorld = float(s.tileSize) * s.cellSize;
  if (tilesX <= 0 || tilesZ <= 0) {
    logLine("nav: bake skipped, the geometry has no horizontal extent");
    return BakeStatus::EmptyGeometry;
  }

  // Expect a few stacked layers per tile (ground, box tops, a floor above).
  constexpr int kLayersPerTile = 4;
  const unsigned int maxTiles = nextPow2(unsigned(tilesX * tilesZ * kLayersPerTile));
  const unsigned int tileBits = std::min(ilog2(maxTiles), 14u);
  if (unsigned(tilesX * tilesZ) > (1u << tileBits)) {
    logLine("nav: bake failed, the level is too large for the tile settings");
    return BakeStatus::BadSettings;
  }

  auto next = std::make_unique<Impl>();
  next->settings = s;
  next->obstacles = std::move(impl_->obstacles);
  next->freeObstacles = std::move(impl_->freeObstacles);
  next->meshProcess.minIslandArea = s.minIslandArea;
  next->filter.setIncludeFlags(kPolyWalk);
  next->filter.setExcludeFlags(0);
  // If anything below fails, the old mesh stays and keeps its obstacles.
  auto restoreObstacles = [&] {
    impl_->obstacles = std::move(next->obstacles);
    impl_->freeObstacles = std::move(next->freeObstacles);
  };

  dtTileCacheParams tcp{};
  tcp.orig[0] = bmin.x;
  tcp.orig[1] = bmin.y;
  tcp.orig[2] = bmin.z;
  tcp.cs = s.cellSize;
  tcp.ch = s.cellHeight;
  tcp.width = s.tileSize;
  tcp.height = s.tileSize;
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentMaxClimb;
  tcp.maxSimplificationError = s.maxEdgeError;
  tcp.maxTiles = tilesX * tilesZ * kLayersPerTile;
  tcp.maxObstacles = s.maxObstacles;
  next->tileCache.reset(dtAllocTileCache());
  next->mesh.reset(dtAllocNavMesh());
  next->query.reset(dtAllocNavMeshQuery());
  if (!next->tileCache || !next->mesh || !next->query) {
    logLine("nav: bake failed, out of memory");
    restoreObstacles();
    return BakeStatus::OutOfMemory;
  }
  if (dtStatusFailed(next->tileCache->init(&tcp, &next->alloc, &next->compressor, &next->meshProcess))) {
    logLine("nav: bake failed, the tile cache did not initialise");
    restoreObstacles();
    return BakeStatus::Failed;
  }
  dtNavMeshParams nmp{};
  nmp.orig[0] = bmin.x;
  nmp.orig[1] = bmin.y;
  nmp.orig[2] = bmin.z;
  nmp.tileWidth = tileWorld;
  nmp.tileHeight = tileWorld;
  nmp.maxTiles = int(maxTiles);
  nmp.maxPolys = 1 << (22 - tileBits);
  if (dtStatusFailed(next->mesh->init(&nmp)) || dtStatusFailed(next->query->init(next->mesh.get(), 2048))) {
    logLine("nav: bake failed, the navmesh did not initialise");
    restoreObstacles();
    return BakeStatus::Failed;
  }

  QuietContext ctx;
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = walkableHeight;
  cfg.walkableClimb = walkableClimb;
  cfg.walkableRadius = walkableRadius;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = borderSize;
  cfg.width = s.tileSize + borderSize * 2;
  cfg.height = s.tileSize + borderSize * 2;

  std::vector<float> tileVerts;
  std::vector<unsigned char> tileAreas;
  bool ok = true;
  for (int tz = 0; tz < tilesZ && ok; ++tz) {
    for (int tx = 0; tx < tilesX && ok; ++tx) {
      const float pad = float(borderSize) * s.cellSize;
      glm::vec3 tmin(bmin.x + float(tx) * tileWorld - pad, bmin.y, bmin.z + float(tz) * tileWorld - pad);
      glm::vec3 tmax(bmin.x + float(tx + 1) * tileWorld + pad, bmax.y,
                     bmin.z + float(tz + 1) * tileWorld + pad);
      tileVerts.clear();
      tileAreas.clear();
      for (std::size_t t = 0; t < triCount; ++t) {
        if (triMax[t].x < tmin.x || triMin[t].x > tmax.x || triMax[t].z < tmin.z || triMin[t].z > tmax.z)
          continue;
        for (int k = 0; k < 3; ++k) {
          const glm::vec3& v = soup.vertices[soup.indices[t * 3 + std::size_t(k)]];
          tileVerts.insert(tileVerts.end(), {v.x, v.y, v.z});
        }
        tileAreas.push_back(triArea[t]);
      }
      if (tileAreas.empty()) continue;

      rcHeightfield* hf = rcAllocHeightfield();
      rcCompactHeightfield* chf = rcAllocCompactHeightfield();
      rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
      ok = hf && chf && lset &&
           rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, &tmin.x, &tmax.x, cfg.cs, cfg.ch) &&
           rcRasterizeTriangles(&ctx, tileVerts.data(), tileAreas.data(), int(tileAreas.size()), *hf,
                                cfg.walkableClimb);
      if (ok) {
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
             rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
             rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset);
      }
      for (int i = 0; ok && i < lset->nlayers && i < kLayersPerTile; ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = tz;
        header.tlayer = i;
        std::memcpy(header.bmin, layer.bmin, sizeof header.bmin);
        std::memcpy(header.bmax, layer.bmax, sizeof header.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        ok = dtStatusSucceed(dtBuildTileCacheLayer(&next->compressor, &header, layer.heights, layer.areas,
                                                   layer.cons, &data, &size)) &&
             dtStatusSucceed(next->tileCache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr));
        if (!ok && data) dtFree(data);
      }
      rcFreeHeightField(hf);
      rcFreeCompactHeightfield(chf);
      rcFreeHeightfieldLayerSet(lset);
      if (ok) {
        if (dtStatusFailed(next->tileCache->buildNavMeshTilesAt(tx, tz, next->mesh.get()))) ok = false;
      }
    }
  }
  if (!ok) {
    logLine("nav: bake failed while building tiles");
    restoreObstacles();
    return BakeStatus::Failed;
  }

  next->bakeCount = impl_->bakeCount + 1;
  impl_ = std::move(next);
  // Obstacles that were on cut the new mesh at once, so agents re-homed right after see them.
  for (ObstacleSlot& o : impl_->obstacles) {
    o.ref = 0;
    if (o.used && o.enabled) impl_->pushObstacle(o);
  }
  impl_->flushTileCache();
  impl_->obstaclesDirty = false;
  return BakeStatus::Ok;
}

}  // namespace gw::nav
