/*
 * Runs one NPC as a set of coroutines: a guarding or patrolling loop looks for targets and awaits
 * AttackTarget, which chases, turns and strikes until the target is lost and then hands control
 * back. CanSeeTarget condenses hearing and a ray test into targetVisible, heardPlayer and
 * heardTarget, which the loops read right after calling it. Movement goes through TravelToPoint,
 * which steers the agent, and SetSpeed, which picks the animation and the footstep interval. The
 * set-up in onEnable has to come first; a spawn call or move order that arrives earlier is stored
 * and replayed there.
 */
#include "game/enemies/AI.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "kit/camera_control.h"
#include "kit/player_layers.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace {
// True when `first` is attached to `o` before `second` (components run their set-up in that order).
[[maybe_unused]] bool comesBefore(const gw::Object& o, const gw::Component& first,
                                  const gw::Component& second) {
  for (const auto& c : o.components()) {
    if (c.get() == &first) return true;
    if (c.get() == &second) return false;
  }
  // Reached only when neither component is attached to this object.
  return false;
}

constexpr float kPi = 3.14159265358979f;

// Resets the turning state however a turn ends, stopped by name included.
struct TurnGuard {
  AI* ai;
  // A turning flag left set would keep AttackTarget and CommandNPC from starting another turn, and
  // TravelToPoint from giving the rotation back to the agent.
  ~TurnGuard() {
    ai->turning = false;
    ai->cancelRotate = false;
  }
};

}  // namespace

void AI::bind(gw::Binder<AI>& b) {
  b.field("spawned", &AI::spawned);
  b.field("playerObj", &AI::playerObj);
  b.field("playerTransform", &AI::playerTransform);
  b.field("NPCMgrObj", &AI::NPCMgrObj);
  b.field("NPCRegistryComponent", &AI::NPCRegistryComponent);
  b.field("FPSWalker", &AI::FPSWalker);
  b.field("PlayerWeaponsComponent", &AI::PlayerWeaponsComponent);
  b.field("WeaponBehaviorComponent", &AI::WeaponBehaviorComponent);
  b.field("NPCAttackComponent", &AI::NPCAttackComponent);
  b.field("CharacterDamageComponent", &AI::CharacterDamageComponent);
  b.field("agent", &AI::agent);
  b.field("NPCSpawnerComponent", &AI::NPCSpawnerComponent);
  b.field("TargetAIComponent", &AI::TargetAIComponent);
  b.field("colliders", &AI::colliders);
  b.field("AnimatorComponent", &AI::AnimatorComponent);
  b.field("myTransform", &AI::myTransform);
  b.field("footstepsFx", &AI::footstepsFx);
  b.field("vocalFx", &AI::vocalFx);

  b.field("useStateAnimation", &AI::useStateAnimation);
  b.field("objectWithAnims", &AI::objectWithAnims);
  b.field("randomSpawnChance", &AI::randomSpawnChance);
  b.field("runSpeed", &AI::runSpeed);
  b.field("walkSpeed", &AI::walkSpeed);
  b.field("idleYaw", &AI::idleYaw);
  b.field("movingYaw", &AI::movingYaw);
  b.field("factionNum", &AI::factionNum);
  b.field("ignoreFriendlyFire", &AI::ignoreFriendlyFire);
  b.field("huntPlayer", &AI::huntPlayer);
  b.field("patrolOnce", &AI::patrolOnce);
  b.field("walkOnPatrol", &AI::walkOnPatrol);
  b.field("waypointGroup", &AI::waypointGroup);
  b.field("firstWaypoint", &AI::firstWaypoint);
  b.field("standWatch", &AI::standWatch);
  b.field("followPlayer", &AI::followPlayer);
  b.field("followOnUse", &AI::followOnUse);
  b.field("pickNextDestDist", &AI::pickNextDestDist);
  b.field("vocalVol", &AI::vocalVol);
  b.field("tauntVol", &AI::tauntVol);
  b.field("alertVol", &AI::alertVol);
  b.field("stayFx1", &AI::stayFx1);
  b.field("stayFx2", &AI::stayFx2);
  b.field("followFx1", &AI::followFx1);
  b.field("followFx2", &AI::followFx2);
  b.field("jokeFx", &AI::jokeFx);
  b.field("jokeFx2", &AI::jokeFx2);
  b.field("jokeActivate", &AI::jokeActivate);
  b.field("tauntSnds", &AI::tauntSnds);
  b.field("alertSnds", &AI::alertSnds);
  b.field("cancelAttackTaunt", &AI::cancelAttackTaunt);
  b.field("tauntDelay", &AI::tauntDelay);
  b.field("tauntChance", &AI::tauntChance);
  b.field("footSteps", &AI::footSteps);
  b.field("footStepVol", &AI::footStepVol);
  b.field("walkStepTime", &AI::walkStepTime);
  b.field("runStepTime", &AI::runStepTime);
  b.field("shootRange", &AI::shootRange);
  b.field("attackRange", &AI::attackRange);
  b.field("listenRange", &AI::listenRange);
  b.field("sneakRangeMod", &AI::sneakRangeMod);
  b.field("shootAngle", &AI::shootAngle);
  b.field("delayShootTime", &AI::delayShootTime);
  b.field("eyeHeight", &AI::eyeHeight);
  b.field("AttackEffectPosition", &AI::AttackEffectPosition);

  // Working state from here on, written by the code below as the NPC runs.
  b.field("collisionState", &AI::collisionState);
  b.field("speedAmt", &AI::speedAmt);
  b.field("lastRunTime", &AI::lastRunTime);
  b.field("yawAmt", &AI::yawAmt);
  b.field("playerAttacked", &AI::playerAttacked);
  b.field("attackedTime", &AI::attackedTime);
  b.field("upVec", &AI::upVec);
  b.field("curWayPoint", &AI::curWayPoint);
  b.field("orderedMove", &AI::orderedMove);
  b.field("animInit", &AI::animInit);
  b.field("animInitialized", &AI::animInitialized);
  b.field("commandedTime", &AI::commandedTime);
  b.field("talkedTime", &AI::talkedTime);
  b.field("jokePlaying", &AI::jokePlaying);
  b.field("jokeCount", &AI::jokeCount);
  b.field("countBackwards", &AI::countBackwards);
  b.field("startPosition", &AI::startPosition);
  b.field("spawnTime", &AI::spawnTime);
  b.field("lastTauntTime", &AI::lastTauntTime);
  b.field("alertTaunt", &AI::alertTaunt);
  b.field("stepInterval", &AI::stepInterval);
  b.field("attackRangeAmt", &AI::attackRangeAmt);
  b.field("target", &AI::target);
  b.field("targetVisible", &AI::targetVisible);
  b.field("targetPos", &AI::targetPos);
  b.field("targetDistance", &AI::targetDistance);
  b.field("targetDirection", &AI::targetDirection);
  b.field("attackTime", &AI::attackTime);
  b.field("attackFinished", &AI::attackFinished);
  b.field("turning", &AI::turning);
  b.field("cancelRotate", &AI::cancelRotate);
  b.field("hits", &AI::hits);
  b.field("sightBlocked", &AI::sightBlocked);
  b.field("playerIsBehind", &AI::playerIsBehind);
  b.field("pursueTarget", &AI::pursueTarget);
  b.field("targetEyeHeight", &AI::targetEyeHeight);
  b.field("lastVisibleTargetPosition", &AI::lastVisibleTargetPosition);
  b.field("timeout", &AI::timeout);
  b.field("heardPlayer", &AI::heardPlayer);
  b.field("heardTarget", &AI::heardTarget);
  b.field("damaged", &AI::damaged);
  b.field("searchMask", &AI::searchMask);

  b.op("SpawnNPC", &AI::SpawnNPC);
  b.op("CanSeeTarget", &AI::CanSeeTarget);
  b.op("Shoot", &AI::Shoot);
  // Shoot passes this same string to invoke, so the two have to be renamed together.
  b.op("attackeffectf", &AI::attackeffectf);
  b.op("CommandNPC", &AI::CommandNPC);
  b.op("ChangeFaction", &AI::ChangeFaction);
  b.op("InitializeAnim", &AI::InitializeAnim);
  b.op("SetSpeed", &AI::SetSpeed);
}

// Helpers ---------------------------------------------------------------------------------------

glm::vec3 AI::eyePosition() const { return object().transform().position() + upVec * eyeHeight; }

// A point above the player's position by a quarter of the walker's capsule value; the fallback of
// 2.0 gives 0.5. Without a player it returns the world origin, so CanSeeTarget checks playerObj
// before using it.
glm::vec3 AI::playerPoint() const {
  const gw::Object* p = playerObj.get();
  const float capsule = FPSWalker ? FPSWalker->capsule : 2.0f;
  return p ? p->transform().position() + upVec * (capsule * 0.25f) : glm::vec3(0.0f);
}

bool AI::targetIsPlayer() const { return target && target == playerObj; }

// The lean point is an object of its own that CanSeeTarget aims at while the player leans, so a
// target of this kind still stands for the player.
bool AI::targetIsLeanPoint() const {
  const kit::FPSRigidBodyWalker* w = FPSWalker.get();
  return target && w && w->leanObj && target == w->leanObj;
}

// Target and TargetAIComponent have to name the same object. If the target has moved on to the
// player while the AI reference is still set, this is false; it is also false for a dead NPC,
// whose AI npcDied has disabled.
bool AI::targetIsLiveNpc() const {
  const AI* t = TargetAIComponent.get();
  return t && t->enabled() && target && target.get() == &t->object();
}

// Makes the player the target with the same aim height as playerPoint. TargetAIComponent is left
// as it was, so a caller that wants it gone clears it itself, as npcDamaged does.
void AI::targetPlayerPoint() {
  target = playerObj;
  targetEyeHeight = (FPSWalker ? FPSWalker->capsule : 2.0f) * 0.25f;
}

bool AI::isStateName(std::string_view state) const {
  const gw::anim::AnimatorComponent* a = AnimatorComponent.get();
  return a && a->currentState(0) == state;
}

void AI::playState(std::string_view state) {
  gw::anim::AnimatorComponent* a = AnimatorComponent.get();
  // Asking for the state that already plays keeps it going rather than restarting its cycle.
  if (!a || (a->currentState(0) == state && !a->inTransition(0))) return;
  // A running transition does not count as playing, so Play is then called even when the name
  // matches.
  a->Play(state, 0);
}

// The list must not be empty, because there would be no valid index to return; the callers test
// that before they call.
const std::string& AI::pick(const std::vector<std::string>& list) {
  return list[static_cast<std::size_t>(world().random().range(0, static_cast<int>(list.size())))];
}

void AI::playVoice(const std::string& clip, float volume) {
  gw::audio::AudioSource* voice = vocalFx.get();
  if (clip.empty()) return;
  // Recorded ahead of the sound checks, so the clip name and the count change even when sound is
  // off or there is no live source.
  lastVoiceClip_ = clip;
  ++life_.voices;
  if (!voice || !voice->live() || !PlayerPref::IsSoundOn) return;
  voice->volume = volume;
  voice->pitch = world().random().range(0.94f, 1.0f);
  voice->spatialBlend = 1.0f;
  voice->PlayOneShot(clip);
}

// Gives -1 without a group, for a null waypoint and for one that is not in the list; counting
// forwards, PickNextWaypoint goes from -1 to entry 0. If a waypoint is listed twice, the first
// place wins.
int AI::waypointIndex(const gw::Object* wp) const {
  if (!waypointGroup || !wp) return -1;
  const auto& list = waypointGroup->wayPoints;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == wp) return static_cast<int>(i);
  return -1;
}

void AI::findPlayer() {
  // The player as the main camera's CameraControl names it; by its name in scenes without one.
  gw::Object* p = nullptr;
  kit::PlayerWeapons* arms = nullptr;
  if (gw::Object* cam = world().find(scene::kMainCamera))
    if (auto* cc = cam->getComponent<kit::CameraControl>()) {
      p = cc->playerObj.get();
      if (gw::Object* w = cc->weaponObj.get()) arms = w->getComponentInChildren<kit::PlayerWeapons>(true);
    }
  if (!p) p = world().find(scene::kPlayer);
  playerObj = p ? p->ref() : gw::ObjectRef();
  playerTransform = playerObj;
  // Without a player the weapon and walker references keep their earlier values.
  if (!p) return;
  // The weapons under the object named by the camera control win; the player's own children are
  // searched only when none came from there.
  PlayerWeaponsComponent = arms ? arms : p->getComponentInChildren<kit::PlayerWeapons>(true);
  FPSWalker = p->getComponentInChildren<kit::FPSRigidBodyWalker>(true);
}

// Life ------------------------------------------------------------------------------------------

void AI::onEnable() {
  gw::Object& self = object();
  myTransform = self.ref();
  upVec = {0.0f, 1.0f, 0.0f};
  // This becomes the post that StandWatch returns to, until a waypoint or an order replaces it.
  startPosition = self.transform().position();
  timeout = 0.0f;
  // Far enough back that the six-second tests on attackedTime fail from the start: at time 0 the
  // difference is 16, not below 6. A start value of 0 would count as a fresh hit and multiply the
  // attack range for the first six seconds.
  attackedTime = -16.0f;
  auto* audio = world().service<gw::audio::AudioService>();
  // Set two clip lengths before zero, so that CommandNPC finds the voice free at once: for a 3 s
  // clip, -6 + 3 = -3, which is already past.
  if (!jokeFx.empty() && audio)
    if (auto clip = audio->clip(jokeFx)) jokePlaying = -2.0f * static_cast<float>(clip->length());
  collisionState = false;
  auto makeSource = [&](float volume) {
    auto& s = self.addComponent<gw::audio::AudioSource>();
    s.spatialBlend = 1.0f;
    s.volume = volume;
    s.pitch = 1.0f;
    s.dopplerLevel = 0.0f;
    s.bypassEffects = s.bypassListenerEffects = s.bypassReverbZones = true;
    s.maxDistance = 10.0f;
    s.playOnAwake = false;
    return gw::Ref<gw::audio::AudioSource>(&s);
  };
  // Sources that were assigned beforehand are kept with their own settings; only missing ones are
  // added.
  if (!footstepsFx) footstepsFx = makeSource(footStepVol);
  if (!vocalFx) vocalFx = makeSource(vocalVol);
  searchMask = kit::kNpcSightMask;
  // Without a separate model the NPC's own object carries the animator. SpawnNPC then leaves
  // UpdateModelYaw out, since it would overwrite the rotation of the body itself.
  if (!objectWithAnims) objectWithAnims = self.ref();
  AnimatorComponent = objectWithAnims->getComponent<gw::anim::AnimatorComponent>();
  findPlayer();
  NPCAttackComponent = self.getComponent<kit::NPCAttack>();
  CharacterDamageComponent = self.getComponent<kit::CharacterDamage>();
  agent = self.getComponent<gw::nav::NavMeshAgent>();
  // SpawnNPC, which may be called further down, needs an agent that already stands on the navmesh,
  // so the agent's set-up has to run before this one.
  GW_ASSERT(!agent || comesBefore(self, *agent, *this),
            "the navigation agent must come before AI on its object");
  if (agent) {
    agent->speed = runSpeed;
    agent->acceleration = 60.0f;
  }
  colliders.clear();
  for (auto* c : self.getComponentsInChildren<gw::physics::Collider>(true)) colliders.emplace_back(c);
  attackRangeAmt = attackRange;
  playState("Idle");
  // Set once the references above are filled; from here on SpawnNPC and GoToPosition act directly
  // instead of storing the call.
  life_.enabledOnce = true;
  // An NPC that is not marked as spawned starts itself. A spawned one is started by a SpawnNPC
  // call, and if that call came too early it is made up for here.
  if (!spawned) {
    // Clears out old routines, so that running this set-up again does not leave two mode loops
    // side by side.
    stopAllRoutines();
    SpawnNPC();
  } else if (life_.pendingSpawn) {
    life_.pendingSpawn = false;
    SpawnNPC();
  }
  // Replayed last, because both the set-up above and SpawnNPC write startPosition and would
  // overwrite the ordered place.
  if (life_.pendingOrder) {
    life_.pendingOrder = false;
    GoToPosition(life_.pendingPosition, life_.pendingRun);
  }
}

void AI::start() {
  gw::Object* mgr = world().find(scene::kNpcManager);
  NPCMgrObj = mgr ? mgr->ref() : gw::ObjectRef();
  NPCRegistryComponent = mgr ? mgr->getComponent<kit::NPCRegistry>() : nullptr;
  if (NPCRegistryComponent) NPCRegistryComponent->Register(*this);
  // Looked up a second time, so a player that did not exist yet during onEnable is still found.
  findPlayer();
  // With randomSpawnChance at 0.3, a draw of 0.25 keeps the NPC and a draw of 0.7 removes it. The
  // spawned flag is not consulted, so spawned NPCs take the same roll.
  if (world().random().value() > randomSpawnChance) world().destroy(object());
}

// Starts the side routines and then one mode, tried in this order: hunting the player, patrolling,
// standing watch. StandWatch and Patrol call it again when they find huntPlayer switched on and
// then end themselves, which is how a running NPC turns into a hunter.
void AI::SpawnNPC() {
  if (!life_.enabledOnce) {
    life_.pendingSpawn = true;  // the spawner's copy is not enabled yet; set up first
    return;
  }
  // Off the navmesh the call ends here with no routine started, and the NPC stays without a mode.
  if (!agent || !agent->isOnNavMesh()) {
    gw::logLine(kNoNavmeshLine);
    return;
  }
  // CanSeeTarget measures its first idle second from here.
  spawnTime = now();
  // Stopped by name first, because a second SpawnNPC call would otherwise double the footsteps.
  stopRoutine("PlayFootSteps");
  startRoutine("PlayFootSteps", PlayFootSteps());
  if (objectWithAnims && objectWithAnims.get() != &object()) {
    stopRoutine("UpdateModelYaw");
    startRoutine("UpdateModelYaw", UpdateModelYaw());
  }
  if (huntPlayer) {
    // CanSeeTarget leaves out hearing for faction 1 until the player has attacked it; faction 2
    // has no such limit.
    factionNum = 2;
    targetPlayerPoint();
    attackRange = 2048.0f;
    const gw::Object* p = playerObj.get();
    const glm::vec3 at = p ? p->transform().position() : object().transform().position();
    lastVisibleTargetPosition = at + (p ? p->transform().up() : upVec) * targetEyeHeight;
    // A hunt has no guard or patrol loop around it, so there is no mode to fall back to when
    // AttackTarget ends.
    startRoutine("AttackTarget", AttackTarget());
    speedAmt = runSpeed;
    TravelToPoint(at);
    return;
  }
  kit::WaypointGroup* route = waypointGroup.get();
  // The setting counts from 1: a value of 1 means entry 0, while 0 becomes -1, fails the range
  // test below and leaves the NPC standing watch.
  const int first = firstWaypoint - 1;
  if (!standWatch && route && first >= 0 && first < static_cast<int>(route->wayPoints.size()) &&
      route->wayPoints[static_cast<std::size_t>(first)]) {
    curWayPoint = route->wayPoints[static_cast<std::size_t>(first)];
    speedAmt = runSpeed;
    // Moves the post to the waypoint, so a later change to StandWatch does not send the NPC back
    // to where it was placed.
    startPosition = curWayPoint->transform().position();
    TravelToPoint(startPosition);
    startRoutine("Patrol", Patrol());
    return;
  }
  TravelToPoint(startPosition);
  startRoutine("StandWatch", StandWatch());
}

// Perception ------------------------------------------------------------------------------------

void AI::rangeAndCollisions() {
  // For six seconds after damage the range is six times as wide: 20 becomes 120, so an attacker
  // outside the normal range can still be seen.
  attackRangeAmt = now() - attackedTime < 6.0f ? attackRange * 6.0f : attackRange;
  // The rest has to succeed once. The flag is set only after the player, its collider and the
  // physics service were all found, so until then each pass tries again.
  if (collisionState) return;
  gw::Object* p = playerObj.get();
  if (!p || !p->activeInHierarchy()) return;
  auto* capsule = p->getComponent<gw::physics::Collider>();
  auto* physics = world().service<gw::physics::PhysicsService>();
  if (!capsule || !physics) return;
  for (auto& c : colliders)
    if (gw::physics::Collider* mine = c.get()) physics->ignoreCollision(*mine, *capsule);
  collisionState = true;
}

// Works in two stages: hearing may make the player the target or swap between the player and the
// lean point, then sight tests whatever target is set. Sight never picks a new target; apart from
// hearing, one comes from damage or through takeTarget.
void AI::CanSeeTarget() {
  const float t = now();
  // In the first second after SpawnNPC nothing is tested, and target and flags keep their values.
  if (t - spawnTime < 1.0f) return;
  // Drops a target that died or was switched off. For an NPC the sign is its disabled AI
  // component, which npcDied leaves behind.
  if ((TargetAIComponent && !TargetAIComponent->enabled()) || (target && !target->activeInHierarchy())) {
    target.reset();
    TargetAIComponent.reset();
    targetVisible = false;
    heardTarget = false;
    return;
  }
  const glm::vec3 eye = eyePosition();
  kit::FPSRigidBodyWalker* walker = FPSWalker.get();

  // Hearing.
  if ((factionNum != 1 || playerAttacked) && walker && playerObj) {
    const float d = glm::distance(eye, playerPoint());
    if (!heardPlayer && !huntPlayer) {
      kit::WeaponBehavior* weapon = PlayerWeaponsComponent ? PlayerWeaponsComponent->current() : nullptr;
      // An NPC that is busy with another NPC does not turn to the player for a shot it hears.
      if (t - walker->dropTime > 2.5f && d < listenRange &&
          (!target || targetIsPlayer() || targetIsLeanPoint()) && weapon) {
        WeaponBehaviorComponent = weapon;
        if (weapon->firedRecently() && !weapon->silentShots) {
          if (targetIsLeanPoint()) {
            targetEyeHeight = 0.0f;
            pursueTarget = true;
          } else {
            targetPlayerPoint();
          }
          // Keeps the alarm alive for six seconds: a shot heard at 10 s lets AttackTarget go on
          // searching until 16 s, even if the player is never seen.
          timeout = t + 6.0f;
          heardPlayer = true;
          // Leaves before the sight test; heardPlayer alone is enough to send StandWatch and
          // Patrol into AttackTarget.
          return;
        }
      }
    }
    // Puts a hunter back on the player in every pass; the lean test below may still move the aim.
    if (huntPlayer) targetPlayerPoint();
    if (d < attackRangeAmt) {
      const float lean = std::fabs(walker->leanAmt);
      // Aiming at the lean point needs distance, a clear lean and an NPC that is already alarmed
      // by damage or a shot.
      if (d > 2.0f && lean > 0.1f && targetIsPlayer() && (t - attackedTime < 6.0f || heardPlayer) &&
          walker->leanObj) {
        target = walker->leanObj;
        targetEyeHeight = 0.0f;
      }
      // Within 2 units, or with the lean below 0.1, the aim returns to the body. At exactly 0.1
      // and farther away neither test applies, so the current aim stays.
      if ((d < 2.0f || lean < 0.1f) && targetIsLeanPoint()) targetPlayerPoint();
    }
  }

  // Sight.
  if (targetIsPlayer() || targetIsLeanPoint() || targetIsLiveNpc()) {
    const gw::Transform& tt = target->transform();
    targetPos = tt.position() + tt.up() * targetEyeHeight;
    const glm::vec3 toTarget = targetPos - eye;
    targetDistance = glm::length(toTarget);
    // Avoids a division by zero when the eye and the aim point coincide.
    targetDirection = targetDistance > 1e-5f ? toTarget / targetDistance : glm::vec3(0.0f);
    bool visible = false;
    if (targetDistance <= attackRangeAmt) {
      sightBlocked = false;
      // The dot product is the cosine of the angle to the forward direction, and -0.45 is about
      // 117 degrees, so this covers a player well behind the NPC. Such a player stays the target
      // but goes unseen, unless the NPC is hunting or alarmed or the player sprints.
      if (!huntPlayer && t >= timeout && t - attackedTime > 6.0f && targetIsPlayer() && !heardPlayer &&
          !(walker && walker->sprintActive) &&
          glm::dot(targetDirection, object().transform().forward()) < -0.45f) {
        sightBlocked = playerIsBehind = true;
        targetVisible = false;
        return;
      }
      playerIsBehind = false;
      visible = true;
      hits = 0;
      const gw::Object* self = &object();
      const gw::Object* tgt = target.get();
      const gw::Object* leanCol = walker ? walker->leanCol.get() : nullptr;
      // An unprovoked faction 1 NPC treats the player as an obstacle: a ray that meets the player
      // ends as not visible, even when the player is the target.
      const bool friendlyGuard = factionNum == 1 && !playerAttacked;
      auto* physics = world().service<gw::physics::PhysicsService>();
      // The hits in distance order, one ray at a time: stepping past our own zones, stopping at
      // the first thing that decides. No hit list is built, so a sight test allocates nothing.
      glm::vec3 origin = eye;
      float left = targetDistance;
      // The limit bounds the number of own zones stepped through. Reaching it leaves visible true,
      // as does a missing physics service.
      for (int i = 0; physics && i < 16 && left > 0.0f; ++i) {
        auto hit = physics->raycast(origin, targetDirection, left, searchMask, false);
        // Nothing more lies in the way. This counts as seen, so a target without a collider in the
        // search mask is visible when the line to it is clear.
        if (!hit || !hit->object) break;
        ++hits;
        const gw::Object* o = hit->object.get();
        const bool onTarget = o == tgt || o->isDescendantOf(*tgt);
        const bool onSelf = o == self || o->isDescendantOf(*self);
        const bool onPlayer = playerObj && (o == playerObj.get() || o == leanCol);
        if ((!onTarget && !onSelf) || (friendlyGuard && onPlayer)) {
          visible = false;
          break;
        }
        if (onTarget) {
          attackHit = *hit;
          break;
        }
        // The extra 0.01 starts the next ray beyond the surface just hit. With 10 left and a hit
        // at 0.3, the origin moves 0.31 and 9.69 remains.
        const float step = hit->distance + 0.01f;
        origin += targetDirection * step;
        left -= step;
      }
    }
    if (visible) {
      pursueTarget = targetIsLeanPoint();
      targetVisible = true;
      return;
    }
    // Also set when the target is simply out of range and no ray was cast.
    sightBlocked = true;
    // An unseen NPC target still in its attack pose, with attackTime ahead of now, can be heard
    // within listenRange and renews the alarm.
    if (const AI* other = TargetAIComponent.get();
        other && targetIsLiveNpc() && !huntPlayer && other->attackTime > t && targetDistance < listenRange) {
      timeout = t + 6.0f;
      heardTarget = true;
    }
  }
  targetVisible = false;
}

// Heads for where the target is now, not for the position passed in. A hunter is left alone, as
// AttackTarget steers it directly. If the target is of no known kind, the zero timeout makes
// AttackTarget give up on its next unseen pass.
void AI::SearchTarget(glm::vec3 /*position*/) {
  if (!attackFinished) return;
  if (!targetIsPlayer() && !targetIsLeanPoint() && !targetIsLiveNpc()) {
    timeout = 0.0f;
    damaged = false;
    return;
  }
  if (huntPlayer) return;
  speedAmt = runSpeed;
  TravelToPoint(target->transform().position());
}

// Accepts a target chosen elsewhere and keeps the two references consistent: for the player the AI
// reference is cleared, for an NPC both are set together, as targetIsLiveNpc requires.
void AI::takeTarget(const kit::TargetChoice& choice) {
  if (choice.isPlayer) {
    target = choice.target;
    targetEyeHeight = choice.targetEyeHeight;
    TargetAIComponent.reset();
    return;
  }
  // Null when the choice holds a component of another type, and targetIsLiveNpc is then false.
  TargetAIComponent = dynamic_cast<AI*>(choice.targetAI.get());
  target = choice.target;
  targetEyeHeight = choice.targetEyeHeight;
  lastVisibleTargetPosition = choice.lastVisibleTargetPosition;
}

void AI::npcDamaged(gw::ObjectRef attacker, bool fromPlayer, bool explosion, float hpBefore,
                    float initialHp) {
  // Noted for every kind of damage, ahead of the tests, because it widens the attack range and
  // alerts the NPC even when the attacker does not become the target.
  attackedTime = now();
  // Striking back needs less than 65 percent health before this hit: of 100 points, a hit taken at
  // 70 only alarms, one taken at 60 can pick the attacker. Once damaged is set, later hits do not
  // change the target until the flag is cleared.
  if (damaged || huntPlayer || !(hpBefore < 0.65f * initialHp) || !attacker || explosion) return;
  if (fromPlayer) {
    if (ignoreFriendlyFire) return;
    targetPlayerPoint();
    TargetAIComponent.reset();
    // From here on playerAttacked makes a faction 1 NPC hear and see the player like any other
    // faction does.
    playerAttacked = damaged = true;
    return;
  }
  AI* other = attacker->getComponent<AI>();
  if (!other || other == this || other->factionNum == factionNum) return;
  target = attacker;
  TargetAIComponent = other;
  // Aims at the other NPC's eye height instead of the player's capsule point.
  targetEyeHeight = other->eyeHeight;
  damaged = true;
}

void AI::npcDied() {
  if (gw::nav::NavMeshAgent* a = agent.get()) {
    a->stop();
    a->setEnabled(false);  // the body no longer stands in the crowd's way
  }
  // A ragdoll falls in the pose it died in; a death animation starts the animator again.
  if (gw::anim::AnimatorComponent* a = AnimatorComponent.get()) a->speed = 0.0f;
  stopAllRoutines();
  // Besides ending this NPC's own work, the disabled component is what tells other NPCs to drop it
  // as a target.
  setEnabled(false);
}

// Gives the line from the eye to the aim point, worked out from the target's present position
// rather than the last one seen. On false the output arguments are untouched.
bool AI::npcStrikeLine(glm::vec3& from, glm::vec3& aim, gw::ObjectRef& struck) const {
  if (!targetIsPlayer() && !targetIsLeanPoint() && !targetIsLiveNpc()) return false;
  from = eyePosition();
  const gw::Transform& tt = target->transform();
  aim = tt.position() + tt.up() * targetEyeHeight;
  struck = target;
  return true;
}

void AI::npcStopVoice() {
  if (gw::audio::AudioSource* v = vocalFx.get()) v->Stop();
}

bool AI::npcPlayAnimation(std::string_view state) {
  gw::anim::AnimatorComponent* a = AnimatorComponent.get();
  if (!a) return false;
  // npcDied froze the animator at speed zero; without this a death animation would stand still on
  // its first frame.
  a->speed = 1.0f;
  return a->Play(state, 0);
}

// Modes -----------------------------------------------------------------------------------------

void AI::standStill(const char* logText, bool keepAttackState) {
  speedAmt = 0.0f;
  if (agent) agent->stop();
  // Speed zero also silences the footsteps, since SetSpeed sets stepInterval to -1.
  SetSpeed(0.0f);
  if (!useStateAnimation) {
    // With keepAttackState a running attack animation is left to finish; otherwise Idle replaces
    // it.
    if (!(keepAttackState && isStateName("Attack"))) playState("Idle");
    gw::logLine(logText);
  } else if (attackFinished && now() >= attackTime) {
    // Held back until the attack pose is over, or Idle would cut it short.
    playState("Idle");
  }
}

// The guard loop: fights when something is noticed, otherwise keeps close to startPosition or to
// the player it follows. Its only exit of its own is the switch to hunting.
gw::Routine AI::StandWatch() {
  while (true) {
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    // Comes before CanSeeTarget, which measures distances against the attackRangeAmt set here.
    rangeAndCollisions();
    CanSeeTarget();
    if ((target && targetVisible) || heardPlayer || heardTarget) {
      // Awaited, so guarding rests until the fight is over and then carries on from this point.
      co_await startRoutine("AttackTarget", AttackTarget());
    } else if (NPCRegistryComponent) {
      // Asked only when nothing was noticed. CanSeeTarget has already run, so a target found here
      // is first tested in the next pass.
      NPCRegistryComponent->FindClosestTarget(object(), *this, object().transform().position(),
                                              attackRangeAmt, factionNum);
    }
    if (now() >= attackTime) {
      const glm::vec3 pos = object().transform().position();
      bool moved = false;
      if (!followPlayer || orderedMove) {
        if (glm::distance(pos, startPosition) > pickNextDestDist) {
          // An ordered move comes before following and is done at a run; without an order the NPC
          // walks back to its post.
          speedAmt = orderedMove ? runSpeed : walkSpeed;
          InitializeAnim();
          TravelToPoint(startPosition);
          moved = true;
        }
      } else if (const gw::Object* p = playerObj.get()) {
        const glm::vec3 pp = p->transform().position();
        const float d = glm::distance(pos, pp);
        if (d > pickNextDestDist) {
          // With pickNextDestDist at 3, the NPC runs beyond 6, walks between 3 and 6 and stands
          // within 3. Slowing to a walk waits until two seconds after the last run, so the pace
          // does not flicker around the 6 mark.
          if (d > 2.0f * pickNextDestDist) {
            speedAmt = runSpeed;
            lastRunTime = now();
          } else if (now() - lastRunTime > 2.0f) {
            speedAmt = walkSpeed;
          }
          InitializeAnim();
          TravelToPoint(pp);
          moved = true;
        }
      }
      if (!moved) standStill("idle   2", false);
    }
    // While animInit is set the loop returns on the next frame, so the first movement is followed
    // closely; later passes are 0.3 s apart.
    if (animInit)
      co_await gw::NextFrame{};
    else
      co_await gw::WaitSeconds{0.3f};
  }
}

// Walks the route and looks for targets as StandWatch does. It hands over to StandWatch when the
// route or waypoint is missing, at the end of a one-time patrol, on a route with a single point,
// or once an ordered position is reached.
gw::Routine AI::Patrol() {
  while (true) {
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    kit::WaypointGroup* route = waypointGroup.get();
    if (!curWayPoint || !route) {
      startRoutine("StandWatch", StandWatch());
      co_return;
    }
    const glm::vec3 p = curWayPoint->transform().position();
    const float d = glm::distance(object().transform().position(), p);
    const int i = waypointIndex(curWayPoint.get());
    const int last = static_cast<int>(route->wayPoints.size()) - 1;
    if (patrolOnce && i == last) {
      if (d < pickNextDestDist) {
        speedAmt = 0.0f;
        // The last waypoint becomes the post; otherwise StandWatch would walk back to the earlier
        // one.
        startPosition = p;
        startRoutine("StandWatch", StandWatch());
        co_return;
      }
    } else if (d < pickNextDestDist) {
      if (last == 0) {
        speedAmt = 0.0f;
        startPosition = p;
        startRoutine("StandWatch", StandWatch());
        co_return;
      }
      // The local p still holds the waypoint just reached, so the new one becomes the destination
      // in the next pass.
      curWayPoint = PickNextWaypoint(curWayPoint, i);
      // From the first waypoint it passes on from, a spawned NPC walks, even if walkOnPatrol was
      // off and it ran until then.
      if (spawned) walkOnPatrol = true;
    }

    rangeAndCollisions();
    CanSeeTarget();
    if ((target && targetVisible) || heardPlayer || heardTarget) {
      co_await startRoutine("AttackTarget", AttackTarget());
      // AttackTarget can return without ever suspending, for example with no target; without this
      // wait the continue could spin within one frame.
      co_await gw::WaitSeconds{0.3f};
      continue;
    }
    if (NPCRegistryComponent)
      NPCRegistryComponent->FindClosestTarget(object(), *this, object().transform().position(),
                                              attackRangeAmt, factionNum);

    if (now() >= attackTime) {
      const glm::vec3 pos = object().transform().position();
      if (!orderedMove && followPlayer) {
        const gw::Object* pl = playerObj.get();
        const glm::vec3 pp = pl ? pl->transform().position() : pos;
        const float dp = glm::distance(pos, pp);
        if (dp > pickNextDestDist) {
          if (dp > 2.0f * pickNextDestDist) {
            speedAmt = runSpeed;
            lastRunTime = now();
          } else if (now() - lastRunTime > 2.0f) {
            speedAmt = walkSpeed;
          }
          TravelToPoint(pp);
        } else {
          standStill(" idle   4", true);
        }
      } else if (!orderedMove || followPlayer) {
        speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
        TravelToPoint(p);
      } else if (glm::distance(pos, startPosition) > pickNextDestDist) {
        // An order without following leaves the route aside and runs to the ordered place.
        speedAmt = runSpeed;
        TravelToPoint(startPosition);
      } else {
        standStill("idle   3", false);
        startRoutine("StandWatch", StandWatch());
        co_return;
      }
    }
    co_await gw::WaitSeconds{0.3f};
  }
}

// Fights the current target until it is gone, out of range or unseen past the timeout; returning
// gives control back to the loop that awaits it. Each pass refreshes the last known position,
// tests sight and then closes in, strikes or searches.
gw::Routine AI::AttackTarget() {
  while (true) {
    float sceneStart = NPCRegistryComponent ? static_cast<float>(NPCRegistryComponent->sceneStartTime) : 0.0f;
    // Holds fights back at the start of a scene: a pass that begins 0.4 s in goes on at 1.4 s.
    if (now() - sceneStart < 1.0f) co_await gw::WaitSeconds{1.0f};

    if (!target || (TargetAIComponent && !TargetAIComponent->enabled() && !huntPlayer)) {
      TargetAIComponent.reset();
      timeout = 0.0f;
      // A heard flag left set would make the awaiting loop start the fight again on its next pass.
      heardPlayer = heardTarget = damaged = false;
      co_return;
    }
    const float t = now();
    // Taunts wait until the alert call has been made, unless there are no alert clips, so the
    // alert is heard first.
    if (t - lastTauntTime > tauntDelay && world().random().value() < tauntChance &&
        (alertTaunt || alertSnds.empty()) && !tauntSnds.empty()) {
      playVoice(pick(tauntSnds), tauntVol);
      lastTauntTime = t;
    }
    // One alert call per alarm: alertTaunt is cleared when a search times out, so a target found
    // again before that brings no second call.
    if (!alertTaunt && !alertSnds.empty()) {
      playVoice(pick(alertSnds), alertVol);
      lastTauntTime = t;
      alertTaunt = true;
    }
    // Measured before any new movement; the range tests in this pass share this value.
    const float a = glm::distance(object().transform().position(), target->transform().position());
    if (huntPlayer) {
      InitializeAnim();
      target = playerObj;
      speedAmt = runSpeed;
      if (const gw::Object* p = playerObj.get()) TravelToPoint(p->transform().position());
      if (!target) continue;  // the player is gone; step 2 ends the hunt
    } else {
      if (heardPlayer && (targetIsPlayer() || targetIsLeanPoint())) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget(lastVisibleTargetPosition);
      }
      if (heardTarget) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget(lastVisibleTargetPosition);
      }
      // A heard flag may still be set on this exit. The awaiting loop then starts AttackTarget
      // again, which, if there is still no target, clears the flags and returns.
      if (a > attackRangeAmt) {
        target.reset();
        speedAmt = walkSpeed;
        co_return;
      }
    }
    const kit::FPSRigidBodyWalker* walker = FPSWalker.get();
    if (pursueTarget && walker && walker->leanObj) {
      lastVisibleTargetPosition = walker->leanObj->transform().position();
    } else {
      const gw::Transform& tt = target->transform();
      lastVisibleTargetPosition = tt.position() + tt.up() * targetEyeHeight;
    }
    // When this drops the target it also clears targetVisible, so only the search branch can
    // follow, and SearchTarget copes with an empty target.
    CanSeeTarget();

    if (targetVisible) {
      timeout = now() + 6.0f;
      if (a > shootRange) {
        if (!huntPlayer) SearchTarget(lastVisibleTargetPosition);
      } else {
        // A turn lasts up to two seconds and tracks the target itself; restarting it in each pass
        // would reset its timer.
        if (!turning) {
          stopRoutine("RotateTowards");
          startRoutine("RotateTowards", RotateTowards(lastVisibleTargetPosition, 20.0f, 2.0f, true));
        }
        speedAmt = 0.0f;
        SetSpeed(0.0f);
        if (agent) agent->speed = 0.0f;
      }
      InitializeAnim();
      speedAmt = runSpeed;
      const glm::vec3 f = object().transform().forward();
      glm::vec3 v = lastVisibleTargetPosition - eyePosition();
      // Flattened, so that a target above or below does not widen the angle.
      v.y = 0.0f;
      const float lf = glm::length(f), lv = glm::length(v);
      float angle = 0.0f;
      // With the target straight above or below the eye the length is zero; the angle then stays 0
      // and counts as facing it. The clamp keeps rounding just past 1 from turning acos into NaN.
      if (lf * lv >= 1e-15f)
        angle = glm::degrees(std::acos(std::clamp(glm::dot(f, v) / (lf * lv), -1.0f, 1.0f)));
      // With shootAngle at 30, a target 20 degrees off is struck, while one at 40 degrees waits
      // for the turn to bring it in.
      if (a < shootRange && angle < shootAngle) {
        if (attackFinished) {
          // Can be reached pass after pass; Shoot itself refuses while the Attack state plays.
          Shoot();
        } else {
          speedAmt = 0.0f;
          SetSpeed(0.0f);
          if (agent) agent->stop();
        }
      }
    } else if (!huntPlayer && attackFinished) {
      if (now() >= timeout) {
        heardPlayer = heardTarget = alertTaunt = false;
        speedAmt = 0.0f;
        SetSpeed(0.0f);
        if (agent) agent->stop();
        target.reset();
        co_return;
      }
      InitializeAnim();
      speedAmt = runSpeed;
      SetSpeed(runSpeed);
      SearchTarget(lastVisibleTargetPosition);
    }
    if (animInit)
      co_await gw::NextFrame{};
    else
      co_await gw::WaitSeconds{0.3f};
  }
}

// Movement and animation ------------------------------------------------------------------------

void AI::TravelToPoint(glm::vec3 position) {
  // The attack pose holds the NPC still for its 2 s whichever routine asks it to move.
  if (!attackFinished || now() < attackTime) return;
  gw::nav::NavMeshAgent* a = agent.get();
  if (!a) return;
  a->setDestination(position);
  a->resume();
  a->speed = speedAmt;
  // RotateTowards takes the rotation from the agent and does not give it back at its end, so it is
  // returned here once no turn is running.
  if (!turning) a->updateRotation = true;
  // Follows the new destination, because SetSpeed picks a walk or run only for an agent that has a
  // path.
  SetSpeed(speedAmt);
}

// Turns a speed into an animation and a footstep interval, leaving the agent's own speed alone.
// Without a path any speed counts as standing. With walkSpeed at 1.5 and no attack playing, 4
// gives Run, 1.5 gives Walk and 0 stands.
void AI::SetSpeed(float speed) {
  const bool path = agent && agent->hasPath();
  if (useStateAnimation) {
    if (speed > walkSpeed && path && !isStateName("Attack")) {
      playState("Run");
      stepInterval = runStepTime;
    } else if (speed > 0.0f && path) {
      playState("Walk");
      stepInterval = walkStepTime;
    } else {
      playState(attackFinished && now() >= attackTime ? "Idle" : "Attack");
      // A negative interval marks standing: PlayFootSteps plays nothing and UpdateModelYaw turns
      // the model to idleYaw.
      stepInterval = -1.0f;
    }
    return;
  }
  if (speed > walkSpeed && path) {
    if (!isStateName("Attack")) playState("Run");
    stepInterval = runStepTime;
  } else if (speed > 0.0f && path) {
    playState("Walk");
    stepInterval = walkStepTime;
  } else {
    // Idle is not started here; standStill does that itself.
    if (!isStateName("Attack"))
      if (gw::anim::AnimatorComponent* an = AnimatorComponent.get()) an->SetBool("Attacking", false);
    stepInterval = -1.0f;
  }
}

// Starts one strike: schedules its effect, takes up the attack pose and halts the agent.
void AI::Shoot() {
  // A second call during the animation would schedule a second strike.
  if (isStateName("Attack")) return;
  invoke("attackeffectf", delayShootTime);
  gw::logLine(std::string("aniamton  =  1") + (isStateName("Attack") ? "True" : "False"));
  ++life_.shoots;
  // False just for the calls below: with useStateAnimation set, SetSpeed(0) would otherwise play
  // Idle over the attack, because attackTime is not moved ahead until later.
  attackFinished = false;
  playState("Attack");
  speedAmt = 0.0f;
  SetSpeed(0.0f);
  if (agent) agent->stop();
  if (cancelAttackTaunt) npcStopVoice();
  // A strike at 12 s gives 14 s. Until then TravelToPoint refuses to move, the guard and patrol
  // loops skip their moves, and NPCs that target this one can hear it fight.
  attackTime = now() + 2.0f;
  attackFinished = true;
}

void AI::attackeffectf() {
  // The strike was scheduled earlier, and the object may have become a dead body since then.
  if (object().name() == scene::kDeadBody) return;
  if (AttackEffect) {
    // The effect appears at the marker if there is one, but takes its rotation from the NPC.
    const gw::Object* at = AttackEffectPosition ? AttackEffectPosition.get() : &object();
    world().instantiate(AttackEffect, at->transform().position(), object().transform().rotation());
  }
  if (kit::NPCAttack* attack = NPCAttackComponent.get()) attack->Fire();
}

// Turns the body by hand around the vertical axis. Reaching the wanted direction does not end it:
// it keeps following until turnTimer runs out or cancelRotate is set.
gw::Routine AI::RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  TurnGuard guard{this};
  const float started = now();
  SetSpeed(0.0f);
  if (agent) agent->stop();
  while (now() - started < turnTimer && !cancelRotate) {
    turning = true;
    const kit::FPSRigidBodyWalker* walker = FPSWalker.get();
    if (pursueTarget && walker && walker->leanObj) {
      position = walker->leanObj->transform().position();
    } else if (attacking && target && (targetIsPlayer() || targetIsLiveNpc())) {
      const gw::Transform& tt = target->transform();
      lastVisibleTargetPosition = tt.position() + tt.up() * targetEyeHeight;
    } else {
      lastVisibleTargetPosition = position;
    }
    glm::vec3 d = lastVisibleTargetPosition - object().transform().position();
    d.y = 0.0f;
    if (d.x == 0.0f || d.z == 0.0f) break;
    // The crowd turns the body toward where it walks; while we turn it by hand it must not.
    if (agent) agent->updateRotation = false;
    gw::Transform& tr = object().transform();
    // Forward is -Z, hence the minus signs: an offset of (-3, -3) in x and z gives 45 degrees.
    const glm::quat want = glm::angleAxis(std::atan2(-d.x, -d.z), glm::vec3(0, 1, 0));
    // The speed is a share of the remaining angle per second, not degrees: 20 with a 0.02 s frame
    // covers 40 percent. The clamp keeps a long frame from overshooting.
    const glm::quat q =
        glm::slerp(tr.rotation(), want, std::clamp(rotationSpeed * time().deltaTime, 0.0f, 1.0f));
    // Rebuilding the rotation from the blended forward direction keeps the yaw and drops any pitch
    // or roll the body had.
    const glm::vec3 fwd = q * glm::vec3(0, 0, -1);
    tr.setRotation(glm::angleAxis(std::atan2(-fwd.x, -fwd.z), glm::vec3(0, 1, 0)));
    co_await gw::NextFrame{};
  }
}

// Eases the model's yaw relative to the body at no more than 180 degrees per second. A 0.02 s
// frame allows 3.6 degrees, so going from 0 to 45 takes 13 frames, the last one landing exactly on
// the value.
gw::Routine AI::UpdateModelYaw() {
  while (true) {
    const float want = stepInterval > 0.0f ? movingYaw : idleYaw;
    const float stepMax = 180.0f * time().deltaTime;
    yawAmt = std::fabs(want - yawAmt) <= stepMax ? want : yawAmt + (want > yawAmt ? stepMax : -stepMax);
    if (gw::Object* m = objectWithAnims.get())
      m->transform().localRotation = glm::angleAxis(glm::radians(yawAmt), glm::vec3(0, 1, 0));
    co_await gw::NextFrame{};
  }
}

gw::Routine AI::PlayFootSteps() {
  while (true) {
    if (!footSteps.empty() && stepInterval > 0.0f) {
      // Tested at every step, so a changed sound setting applies from the next step on.
      if (gw::audio::AudioSource* s = footstepsFx.get(); s && s->live() && PlayerPref::IsSoundOn) {
        s->pitch = 1.0f;
        s->volume = footStepVol;
        s->PlayOneShot(pick(footSteps));
      }
    }
    co_await gw::WaitSeconds{stepInterval};
  }
}

// Goes back and forth along the route: three points are visited as 0, 1, 2, 1, 0, 1.
// countBackwards holds the direction between calls and flips at the ends.
gw::ObjectRef AI::PickNextWaypoint(gw::ObjectRef /*currentWaypoint*/, int curWaypointNumber) {
  const auto& list = waypointGroup->wayPoints;
  const int n = static_cast<int>(list.size());
  const int i = curWaypointNumber;
  if (countBackwards) {
    if (i > 0) return list[static_cast<std::size_t>(i - 1)];
    countBackwards = false;
    // The minimum keeps the index valid on a route with one entry.
    return list[std::min(1, n - 1)];
  }
  if (i + 1 < n) return list[static_cast<std::size_t>(i + 1)];
  countBackwards = true;
  return list[static_cast<std::size_t>(std::max(i - 1, 0))];
}

// Moves the post rather than the NPC: the running mode loop reads startPosition in a later pass
// and does the travelling.
void AI::GoToPosition(glm::vec3 position, bool runToPos) {
  if (!life_.enabledOnce) {
    // Kept until the "when enabled" set-up has placed the post, or it would overwrite this one.
    life_.pendingOrder = true;
    life_.pendingPosition = position;
    life_.pendingRun = runToPos;
    return;
  }
  startPosition = position;
  orderedMove = runToPos;
  // A turn in progress ends at its next check, and its guard then clears the flag.
  cancelRotate = true;
}

void AI::ChangeFaction(int factionChange) {
  // The old target was chosen under the old faction, so the search starts afresh with the new
  // number.
  target.reset();
  factionNum = factionChange;
}

// The first call sets animInit, the second clears it, and later calls leave it false because
// animInitialized stays set. The mode loops read it to choose their wait.
void AI::InitializeAnim() {
  if (animInit || animInitialized) {
    animInit = false;
  } else {
    animInit = animInitialized = true;
  }
}

// Handles the player's command to a faction 1 NPC with followOnUse: switches between following and
// staying, and counts quick repeats towards a joke.
void AI::CommandNPC() {
  const float t = now();
  // Keeps stay and follow lines from talking over a joke: one begun at 20 s with a 3 s jokeFx
  // blocks them until 23 s has passed.
  auto jokeFree = [&] {
    if (jokeFx.empty()) return true;
    auto* audio = world().service<gw::audio::AudioService>();
    auto clip = audio ? audio->clip(jokeFx) : nullptr;
    return jokePlaying + static_cast<float>(clip ? clip->length() : 0.0) < t;
  };
  auto say = [&](const std::string& a, const std::string& b) {
    if ((a.empty() && b.empty()) || !jokeFree()) return;
    const std::string& clip = world().random().value() > 0.5f ? a : b;
    // If the drawn line is empty the other one is used, so a single clip is enough.
    playVoice(clip.empty() ? (a.empty() ? b : a) : clip, vocalVol);
  };
  // Commands within half a second of the last switch do not switch again; they can still count
  // towards the joke below.
  if (factionNum == 1 && followOnUse && t - commandedTime > 0.5f) {
    orderedMove = false;
    cancelRotate = false;
    commandedTime = t;
    if (attackFinished && !turning) {
      stopRoutine("RotateTowards");
      // The player's position is taken once, so the NPC turns to where the command was given and
      // does not track the player.
      const gw::Object* p = playerObj.get();
      startRoutine(
          "RotateTowards",
          RotateTowards(p ? p->transform().position() : object().transform().position(), 10.0f, 2.0f, false));
    }
    if (followPlayer) {
      say(stayFx1, stayFx2);
      // Staying means here; otherwise StandWatch would walk back to the old post.
      startPosition = object().transform().position();
      followPlayer = false;
    } else {
      say(followFx1, followFx2);
      followPlayer = true;
    }
  }
  if (!jokeFx.empty() && factionNum == 1 && followOnUse) {
    // Starting the clock now makes the first command pass the test below.
    if (jokeCount == 0) talkedTime = t;
    if (t < talkedTime + 0.5f) {
      talkedTime = t;
      ++jokeCount;
      // With jokeActivate at 3, the fourth command in a row plays the joke, provided each came
      // less than 0.5 s after the one before. A longer gap resets the count and is not counted
      // itself.
      if (jokeCount <= jokeActivate) return;
      const std::string& joke = !jokeFx2.empty() && world().random().value() <= 0.5f ? jokeFx2 : jokeFx;
      playVoice(joke, vocalVol);
      jokePlaying = t;
    } else {
      jokeCount = 0;
    }
  }
}
