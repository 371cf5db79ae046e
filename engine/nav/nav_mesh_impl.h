// Internals of NavMesh, shared with NavWorld and the benchmarks only. Detour objects held here
// are replaced by every bake: nothing outside the nav layer may keep a pointer to them.
#pragma once
#include <cstdint>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>

#include "engine/nav/nav_mesh.h"

namespace gw::nav {

// Polygon flags and areas written by the bake.
enum PolyFlags : unsigned short { kPolyWalk = 1 };
enum PolyAreas : unsigned char { kAreaGround = 1 };

struct DetourDeleter {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
  void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
};

// Layers are small and a level holds few of them, so they are stored as they are.
struct CopyCompressor final : dtTileCacheCompressor {
  int maxCompressedSize(int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                    int maxCompressedSize, int* compressedSize) override;
  dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                      int maxBufferSize, int* bufferSize) override;
};

// Marks walkable polygons and drops small disconnected islands as tiles are (re)built.
struct MeshProcess final : dtTileCacheMeshProcess {
  float minIslandArea = 0.0f;
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

struct ObstacleSlot {
  std::uint32_t generation = 0;
  bool used = false;
  bool enabled = false;
  bool cylinder = false;
  glm::vec3 center{0.0f};  // box centre, or cylinder base
  glm::vec3 halfExtents{0.0f};
  float yaw = 0.0f;
  float radius = 0.0f;
  float height = 0.0f;
  dtObstacleRef ref = 0;  // 0 while switched off or not yet in the tile cache
};

struct NavMesh::Impl {
  BakeSettings settings;
  std::uint32_t bakeCount = 0;
  dtTileCacheAlloc alloc;
  CopyCompressor compressor;
  MeshProcess meshProcess;
  std::unique_ptr<dtTileCache, DetourDeleter> tileCache;
  std::unique_ptr<dtNavMesh, DetourDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, DetourDeleter> query;
  dtQueryFilter filter;
  std::vector<ObstacleSlot> obstacles;  // slot 0 unused so that index 0 never names one
  std::vector<std::uint32_t> freeObstacles;
  bool obstaclesDirty = false;

  dtPolyRef nearestPoly(const glm::vec3& point, const glm::vec3& halfExtents, glm::vec3* nearest) const;
  ObstacleSlot* slot(ObstacleId id);
  const ObstacleSlot* slot(ObstacleId id) const;
  bool pushObstacle(ObstacleSlot& s);
  void pullObstacle(ObstacleSlot& s);
  void flushTileCache();
};

}  // namespace gw::nav
