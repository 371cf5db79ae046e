// AI: the behaviour controller of a zombie or other NPC that acts on its own. It stands watch at a
// post, patrols a route of waypoints, notices the player or a hostile NPC by sight or by the sound
// of shots, hunts its target and attacks it; it also moves on the navigation mesh, picks its
// animation state, turns, steps and strikes, and takes orders from the player when friendly.
//
// The decisions run in three routines, StandWatch, Patrol and AttackTarget, that look again every
// 0.3 s of scaled time (every frame between the first and second pacing toggle, InitializeAnim);
// perception is CanSeeTarget. AttackTarget runs nested inside StandWatch or Patrol, which wait for
// it to end, or on its own for a hunter, until the NPC dies.
//
// Rules the game relies on:
// - Nothing is sensed in the first second after SpawnNPC.
// - A hit (CharacterDamage) widens the noticing range to six times attackRange for 6 s.
// - Shoot strikes (NPCAttack.Fire) delayShootTime after the "Attack" state starts, at most once
//   per "Attack" state, and holds the NPC still for 2 s; an NPC renamed scene::kDeadBody meanwhile does
//   not strike. No movement order takes effect while the attack pose (attackTime) lasts.
// - SpawnNPC may be called before the controller was first enabled (the spawner calls it on the
//   new copy at once); it then runs right after the "when enabled" set-up, and a GoToPosition
//   given meanwhile is kept.
// - The navigation agent must come before AI on its object, so it has joined the crowd when AI
//   is enabled.
// - A turn (RotateTowards) takes the yaw from the crowd until the next move order gives it back.
// - Asking for the animation state that already plays keeps it playing (no restart).
// - On death the agent leaves the crowd, the controller is switched off (so no one targets it
//   any more) and the animator holds its pose until a death animation plays.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/components.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_service.h"
#include "kit/character_damage.h"
#include "kit/fps_rigid_body_walker.h"
#include "kit/npc_agent.h"
#include "kit/npc_attack.h"
#include "kit/npc_registry.h"
#include "kit/npc_spawner.h"
#include "kit/player_weapons.h"
#include "kit/waypoint_group.h"
#include "kit/weapon_behavior.h"
#include "state/scene_names.h"

inline constexpr const char* kNoNavmeshLine =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC "
    "closer to navmesh.";

class AI : public gw::Behaviour, public kit::NpcAgent {
  GW_COMPONENT(AI, gw::Behaviour)

 public:
  static void bind(gw::Binder<AI>& b);

  // Links found at run time --------------------------------------------------------------------
  bool spawned = false;
  gw::ObjectRef playerObj;
  gw::ObjectRef playerTransform;
  gw::ObjectRef NPCMgrObj;
  gw::Ref<kit::NPCRegistry> NPCRegistryComponent;
  gw::Ref<kit::FPSRigidBodyWalker> FPSWalker;
  gw::Ref<kit::PlayerWeapons> PlayerWeaponsComponent;
  gw::Ref<kit::WeaponBehavior> WeaponBehaviorComponent;
  gw::Ref<kit::NPCAttack> NPCAttackComponent;
  gw::Ref<kit::CharacterDamage> CharacterDamageComponent;
  gw::Ref<gw::nav::NavMeshAgent> agent;
  gw::Ref<kit::NPCSpawner> NPCSpawnerComponent;
  gw::Ref<AI> TargetAIComponent;
  std::vector<gw::Ref<gw::physics::Collider>> colliders;
  gw::Ref<gw::anim::AnimatorComponent> AnimatorComponent;
  gw::ObjectRef myTransform;
  gw::Ref<gw::audio::AudioSource> footstepsFx;
  gw::Ref<gw::audio::AudioSource> vocalFx;

  // Scene settings -----------------------------------------------------------------------------
  bool useStateAnimation = false;
  gw::ObjectRef objectWithAnims;  // empty: this object
  float randomSpawnChance = 1.0f;
  float runSpeed = 6.0f;
  float walkSpeed = 1.0f;
  float idleYaw = 0.0f;
  float movingYaw = 0.0f;
  int factionNum = 1;
  bool ignoreFriendlyFire = false;
  bool huntPlayer = false;
  bool patrolOnce = false;
  bool walkOnPatrol = true;
  gw::Ref<kit::WaypointGroup> waypointGroup;
  int firstWaypoint = 1;
  bool standWatch = false;
  bool followPlayer = false;
  bool followOnUse = false;
  float pickNextDestDist = 2.5f;
  float vocalVol = 0.7f;
  float tauntVol = 0.7f;
  float alertVol = 0.7f;
  std::string stayFx1, stayFx2, followFx1, followFx2, jokeFx, jokeFx2;
  int jokeActivate = 33;
  std::vector<std::string> tauntSnds;
  std::vector<std::string> alertSnds;
  bool cancelAttackTaunt = false;
  float tauntDelay = 2.0f;
  float tauntChance = 0.5f;
  std::vector<std::string> footSteps;
  float footStepVol = 0.5f;
  float walkStepTime = 1.0f;
  float runStepTime = 1.0f;
  float shootRange = 15.0f;
  float attackRange = 30.0f;
  float listenRange = 30.0f;
  float sneakRangeMod = 0.4f;
  float shootAngle = 3.0f;
  float delayShootTime = 0.35f;
  float eyeHeight = 0.4f;
  gw::Template AttackEffect;
  gw::ObjectRef AttackEffectPosition;

  // Run-time state -----------------------------------------------------------------------------
  bool collisionState = false;
  float speedAmt = 1.0f;
  float lastRunTime = 0.0f;
  float yawAmt = 0.0f;
  bool playerAttacked = false;
  float attackedTime = -16.0f;
  glm::vec3 upVec{0.0f, 1.0f, 0.0f};
  gw::ObjectRef curWayPoint;
  bool orderedMove = false;
  bool animInit = false;
  bool animInitialized = false;
  float commandedTime = 0.0f;
  float talkedTime = 0.0f;
  float jokePlaying = 0.0f;
  int jokeCount = 0;
  bool countBackwards = false;
  glm::vec3 startPosition{0.0f};
  float spawnTime = 0.0f;
  float lastTauntTime = 0.0f;
  bool alertTaunt = false;
  float stepInterval = 0.0f;
  float attackRangeAmt = 30.0f;
  gw::ObjectRef target;
  bool targetVisible = false;
  glm::vec3 targetPos{0.0f};
  float targetDistance = 0.0f;
  glm::vec3 targetDirection{0.0f};
  float attackTime = -16.0f;
  bool attackFinished = true;
  bool turning = false;
  bool cancelRotate = false;
  int hits = 0;  // ray hits walked in the last sight test
  bool sightBlocked = false;
  bool playerIsBehind = false;
  bool pursueTarget = false;
  float targetEyeHeight = 0.0f;
  glm::vec3 lastVisibleTargetPosition{0.0f};
  float timeout = 0.0f;
  bool heardPlayer = false;
  bool heardTarget = false;
  bool damaged = false;
  gw::physics::LayerMask searchMask = 0;
  gw::physics::RaycastHit attackHit;

  // Operations --------------------------------------------------------------------------------
  void SpawnNPC();
  void CanSeeTarget();
  void SearchTarget(glm::vec3 position);
  gw::Routine StandWatch();
  gw::Routine Patrol();
  gw::Routine AttackTarget();

  void TravelToPoint(glm::vec3 position);
  void SetSpeed(float speed);
  void Shoot();
  void attackeffectf();
  gw::Routine RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  gw::Routine UpdateModelYaw();
  gw::Routine PlayFootSteps();
  gw::ObjectRef PickNextWaypoint(gw::ObjectRef currentWaypoint, int curWaypointNumber);
  void GoToPosition(glm::vec3 position, bool runToPos) override;
  void ChangeFaction(int factionChange);
  void CommandNPC();
  void InitializeAnim();

  // kit::NpcAgent ------------------------------------------------------------------------------
  int npcFaction() const override { return factionNum; }
  float npcEyeHeight() const override { return eyeHeight; }
  bool npcHuntsPlayer() const override { return huntPlayer; }
  bool npcHeardPlayer() const override { return heardPlayer; }
  float npcSneakRangeMod() const override { return sneakRangeMod; }
  void takeTarget(const kit::TargetChoice& choice) override;
  void npcDamaged(gw::ObjectRef attacker, bool fromPlayer, bool explosion, float hpBefore,
                  float initialHp) override;
  void npcDied() override;
  void npcSpawned() override {
    spawned = true;
    SpawnNPC();
  }
  void npcCommanded() override { CommandNPC(); }
  bool npcStrikeLine(glm::vec3& from, glm::vec3& aim, gw::ObjectRef& target) const override;
  bool npcPlayerIsBehind() const override { return playerIsBehind; }
  void npcStopVoice() override;
  bool npcPlayAnimation(std::string_view state) override;

  // Helpers the tests and the benchmark read.
  glm::vec3 eyePosition() const;
  glm::vec3 playerPoint() const;
  bool targetIsPlayer() const;
  bool targetIsLeanPoint() const;
  bool targetIsLiveNpc() const;
  int shootCount() const { return life_.shoots; }
  // The last clip the voice said (commands, jokes, taunts), for tests.
  const std::string& lastVoiceClip() const { return lastVoiceClip_; }
  int voiceCount() const { return life_.voices; }
  float now() const { return static_cast<float>(time().time); }

 protected:
  void onEnable() override;
  void start() override;

 private:
  void findPlayer();
  void rangeAndCollisions();
  void standStill(const char* logText, bool keepAttackState);
  void targetPlayerPoint();
  void playVoice(const std::string& clip, float volume);
  const std::string& pick(const std::vector<std::string>& list);
  bool isStateName(std::string_view state) const;
  void playState(std::string_view state);
  int waypointIndex(const gw::Object* wp) const;

  // Life bookkeeping, never copied with the settings (a copy starts a life of its own).
  struct Life {
    bool enabledOnce = false;
    bool pendingSpawn = false;
    bool pendingOrder = false;
    glm::vec3 pendingPosition{0.0f};
    bool pendingRun = false;
    int shoots = 0;
    int voices = 0;
    Life() = default;
    Life(const Life&) {}
    Life& operator=(const Life&) { return *this; }
  };
  Life life_;
  std::string lastVoiceClip_;
};
