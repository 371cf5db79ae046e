/*
 * Keeps the list of NPC controllers and answers their searches for something to attack. A search
 * runs from FindClosestTarget through nearestHostile to rebuildGrid, which groups the NPCs by
 * hashed grid cell, then weighs the player against the NPC found and passes the winner to the
 * caller's takeTarget. Register and Unregister set dirty_, so the next search rebuilds the grid
 * even within the same frame. Otherwise all searches of a frame share the positions read by its
 * first one.
 */
#include "kit/npc_registry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "kit/fps_rigid_body_walker.h"

namespace kit {

void NPCRegistry::bind(gw::Binder<NPCRegistry>& b) {
  b.field("Npcs", &NPCRegistry::Npcs);
  b.field("playerObj", &NPCRegistry::playerObj);
  b.field("cellSize", &NPCRegistry::cellSize);
}

void NPCRegistry::awake() { sceneStartTime = time().time; }

void NPCRegistry::Register(gw::Component& npcAI) {
  gw::Ref<gw::Component> r(&npcAI);
  if (std::find(Npcs.begin(), Npcs.end(), r) == Npcs.end()) Npcs.push_back(r);
  dirty_ = true;
}

// The grid keeps raw component pointers, so dirty_ must be set here: it makes the next search
// rebuild before it can read an entry of the NPC that left.
void NPCRegistry::Unregister(const gw::Component& npcAI) {
  std::erase_if(Npcs, [&](const gw::Ref<gw::Component>& r) {
    return !r || r.get() == &npcAI;  // dropping destroyed entries on the way
  });
  dirty_ = true;
}

// The lookup by name is repeated while the reference is empty, so a player created later is still
// found. Null means there is none yet, and the caller checks for it.
gw::Object* NPCRegistry::player() {
  if (!playerObj) playerObj = gw::ObjectRef(world().find(scene::kPlayer));
  return playerObj.get();
}

// Hearing overrides stance, and prone is tested before crouched, so a player flagged as both gets
// the shorter distance. With distance 40 and sneakRangeMod 0.5: heard 40, crouched 20, prone 15.
float NPCRegistry::noticeDistance(float distance, bool heardPlayer, bool crouched, bool prone,
                                  float sneakRangeMod) {
  if (heardPlayer) return distance;
  if (prone) return distance * sneakRangeMod * 0.75f;
  if (crouched) return distance * sneakRangeMod;
  return distance;
}

// The unsigned casts let negative cells wrap in a defined way. The mask works as a modulo only
// because the bucket count is a power of two. Different cells may share a bucket, so readers must
// compare cx and cz too.
std::uint32_t NPCRegistry::bucketOf(std::int32_t cx, std::int32_t cz) const {
  const auto h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cz) * 19349663u;
  return h & bucketMask_;
}

void NPCRegistry::rebuildGrid() {
  const std::uint64_t frame = world().time().frameCount;
  if (!dirty_ && builtFrame_ == frame) return;
  dirty_ = false;
  builtFrame_ = frame;
  // Doubling from 16 gives a power of two at least twice the list's size: 20 NPCs need 40, so 64
  // buckets and a mask of 63.
  std::size_t buckets = 16;
  while (buckets < Npcs.size() * 2) buckets <<= 1;
  bucketMask_ = static_cast<std::uint32_t>(buckets - 1);
  bucketStart_.assign(buckets + 1, 0);
  scratch_.clear();
  // The lower limit of 0.5 prevents division by zero. nearestHostile must apply the same limit, or
  // its cells would not match these.
  const float inv = 1.0f / std::max(cellSize, 0.5f);
  // Counting sort by bucket: positions first, then each entry to its bucket's range.
  std::size_t live = 0;
  entries_.resize(Npcs.size());
  for (auto& r : Npcs) {
    gw::Component* c = r.get();
    auto* agent = dynamic_cast<NpcAgent*>(c);
    // Emptied references and components that are no NpcAgent are left out, so `live` may end below
    // Npcs.size().
    if (!agent) continue;
    const glm::vec3 p = c->object().transform().position();
    Entry e{p, static_cast<std::int32_t>(std::floor(p.x * inv)),
            static_cast<std::int32_t>(std::floor(p.z * inv)), c, agent};
    entries_[live++] = e;
    // Counting one slot up lets the running sum below turn slot b into the start of bucket b:
    // counts 2, 0, 3 become starts 0, 2, 2, 5.
    ++bucketStart_[bucketOf(e.cx, e.cz) + 1];
  }
  entries_.resize(live);
  for (std::size_t b = 1; b <= buckets; ++b) bucketStart_[b] += bucketStart_[b - 1];
  // A copy of the starts serves as write cursors, since bucketStart_ itself must survive for the
  // searches.
  scratch_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  sorted_.resize(live);
  for (const Entry& e : entries_) sorted_[scratch_[bucketOf(e.cx, e.cz)]++] = e;
  entries_.swap(sorted_);
  // With no entries the cell bounds keep their old values; nearestHostile returns before reading
  // them.
  if (live == 0) return;
  minCx_ = maxCx_ = entries_[0].cx;
  minCz_ = maxCz_ = entries_[0].cz;
  for (const Entry& e : entries_) {
    minCx_ = std::min(minCx_, e.cx);
    maxCx_ = std::max(maxCx_, e.cx);
    minCz_ = std::min(minCz_, e.cz);
    maxCz_ = std::max(maxCz_, e.cz);
  }
}

// The result points into entries_, so it holds only until the next rebuild.
const NPCRegistry::Entry* NPCRegistry::nearestHostile(const gw::Component* self, glm::vec3 myPos,
                                                      float distance, int myFaction) {
  rebuildGrid();
  if (entries_.empty()) return nullptr;
  const float size = std::max(cellSize, 0.5f);
  const auto cx0 = static_cast<std::int32_t>(std::floor(myPos.x / size));
  const auto cz0 = static_cast<std::int32_t>(std::floor(myPos.z / size));
  // Beyond this ring every occupied cell has been seen.
  const std::int32_t rMax =
      std::max(std::max(cx0 - minCx_, maxCx_ - cx0), std::max(cz0 - minCz_, maxCz_ - cz0));
  const Entry* best = nullptr;
  float bestDist = distance;
  auto visit = [&](std::int32_t cx, std::int32_t cz) {
    const std::uint32_t b = bucketOf(cx, cz);
    for (std::uint32_t i = bucketStart_[b]; i < bucketStart_[b + 1]; ++i) {
      const Entry& e = entries_[i];
      if (e.cx != cx || e.cz != cz || e.component == self) continue;
      const float d = glm::distance(myPos, e.pos);
      if (d >= bestDist) continue;
      if (!e.component->object().activeInHierarchy() || !hostileFactions(myFaction, e.agent->npcFaction()))
        continue;
      bestDist = d;
      best = &e;
    }
  };
  // With 8 m cells and a best distance of 10, ring 2 may start at 8 m and is searched, while ring
  // 3 starts at 16 m and ends the loop.
  for (std::int32_t r = 0; r <= rMax; ++r) {
    // Points in ring r are at least (r - 1) cells away horizontally.
    if (float(r - 1) * size >= bestDist) break;
    if (r == 0) {
      visit(cx0, cz0);
      continue;
    }
    for (std::int32_t k = -r; k <= r; ++k) {
      visit(cx0 + k, cz0 - r);
      visit(cx0 + k, cz0 + r);
    }
    // The rows above already covered the corners, so the sides leave them out and no cell is
    // visited twice: ring 2 takes 10 + 6 = 16 cells.
    for (std::int32_t k = -r + 1; k <= r - 1; ++k) {
      visit(cx0 - r, cz0 + k);
      visit(cx0 + r, cz0 + k);
    }
  }
  return best;
}

std::optional<TargetChoice> NPCRegistry::FindClosestTarget(gw::Object& /*NPC*/, NpcAgent& NpcAIcomponent,
                                                           glm::vec3 myPos, float distance, int myFaction) {
  const auto* self = dynamic_cast<const gw::Component*>(&NpcAIcomponent);
  const bool hunts = NpcAIcomponent.npcHuntsPlayer();
  // A hunter takes the player whatever is near, so it need not look.
  const Entry* nearest = hunts ? nullptr : nearestHostile(self, myPos, distance, myFaction);
  const float nearestDist = nearest ? glm::distance(myPos, nearest->pos) : distance;

  std::optional<TargetChoice> choice;
  gw::Object* p = player();
  if (p) {
    auto* walker = p->getComponentInChildren<FPSRigidBodyWalker>(true);
    // Without a walker the player counts as standing, with a 2 m capsule.
    const float capsule = walker ? walker->capsule : 2.0f;
    bool takePlayer = hunts;
    if (!takePlayer && myFaction != 1) {
      float d = glm::distance(myPos, p->transform().position());
      float notice = noticeDistance(distance, NpcAIcomponent.npcHeardPlayer(), walker && walker->crouched,
                                    walker && walker->prone, NpcAIcomponent.npcSneakRangeMod());
      // A tie in distance goes to the NPC. The noticing test stands apart from nearness: a
      // crouched player at 25 m with a notice of 20 is passed over even when the nearest NPC is at
      // 30.
      takePlayer = (!nearest || d < nearestDist) && d < notice;
    }
    if (takePlayer) {
      choice = TargetChoice{};
      choice->isPlayer = true;
      choice->target = p->ref();
      choice->targetEyeHeight = capsule * 0.25f;
    }
  }
  // A hunter never searched for NPCs, so without a player in the world it gets no target here.
  if (!choice && nearest) {
    choice = TargetChoice{};
    choice->target = nearest->component->object().ref();
    choice->targetAI = gw::Ref<gw::Component>(nearest->component);
    choice->targetEyeHeight = nearest->agent->npcEyeHeight();
    choice->lastVisibleTargetPosition =
        nearest->component->object().transform().position() + glm::vec3(0, 1, 0) * choice->targetEyeHeight;
  }
  if (choice) NpcAIcomponent.takeTarget(*choice);
  return choice;
}

}  // namespace kit
