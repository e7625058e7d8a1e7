// A flyable helicopter for the flight tests and the flight benchmark: a physics world stepped by
// the game's own update, flat ground at the terrain's plain height, a box fuselage with a flat
// main rotor made by the tests' model writer, a controller definition tuned so collective 0
// holds a hover, and an action map whose values the test scripts. Frames run UpdateGame at a
// fixed frame time. Leans on the test physics world, the model writer and the game's modules.
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "flares.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "physic_update_links.h"
#include "physic_world.h"
#include "profiles.h"
#include "render.h"
#include "startup.h"
#include "terrain.h"
#include "test_util.h"
#include "vehicles.h"

namespace flighttest {

// Values the scripted action map returns, one per action.
inline float g_script[ACTION_COUNT] = {};

inline void ScriptReader(TAV_PlayerInputStateData* cell) {
  const int action = cell->index - 1;
  cell->value = action >= 0 && action < ACTION_COUNT ? g_script[action] : 0.0f;
}

inline void ClearScript() {
  for (float& v : g_script) v = 0.0f;
}

constexpr float kMass = 1000.0f;
constexpr float kGround = TERRAIN_FLAT_HEIGHT;
constexpr float kStartX = 6250.0f, kStartZ = 6250.0f;
constexpr float kDoor[3] = {1.5f, 0.2f, 0.5f};
constexpr float kHoist[3] = {0.8f, -0.9f, 0.0f}, kHook[3] = {0.0f, -0.9f, 0.0f};

// The controller factors: lift at collective 0 balances the weight (the controller's push acts
// on the first of the frame's two half steps), turns are strong enough to steer.
inline const char* kDefinition =
    "#linear_speed 1\n"
    "#linear_fforce 950\n"
    "#linear_fdrag 150\n"
    "#linear_speed_up 1\n"
    "#linear_speed_front 1\n"
    "#linear_speed_right 1\n"
    "#angular_speed 1\n"
    "#angular_fforce 1000\n"
    "#angular_fdrag 3000\n"
    "#angular_speed_up 2\n"
    "#angular_speed_front 2\n"
    "#angular_speed_right 2\n"
    "#linear_stabilise_speed_up 0\n"
    "#linear_stabilise_speed_front 0\n"
    "#linear_stabilise_speed_right 0\n"
    "#angular_stabilise_speed_up 80\n"
    "#angular_stabilise_speed_front 0\n"
    "#angular_stabilise_speed_right 80\n";

// The scripted action map in place of the player's for the object's life.
class ScriptedInput {
 public:
  ScriptedInput() {
    input_ = new TAV_PlayerInput(ACTION_COUNT, 1);
    for (int a = 0; a < ACTION_COUNT; a++) {
      input_->Assign(a, 0, ScriptReader);
      input_->SetIndex(a, 0, a + 1);
    }
    input_->SetStateEnabled(0, true);
    saved_ = g_player_input;
    g_player_input = input_;
    ClearScript();
  }
  ~ScriptedInput() {
    g_player_input = saved_;
    delete input_;
  }
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

 private:
  TAV_PlayerInput* input_ = nullptr;
  TAV_PlayerInput* saved_ = nullptr;
};

// A flight over flat ground: the world and its ground, the helicopter assembled as the level
// start does it, the clocks of a running free flight with the pilot aboard, the scripted action
// map, and game frames at a fixed frame time. Subclasses load the models into m_model[0..] and
// the definition, then call Assemble and StartFlight.
class FlightSession {
 public:
  FlightSession(float x, float z, float ground_half_extent) {
    world_ = std::make_unique<tavtest::PhysicWorld>();
    m_dynamicsWorld = world_->world();
    ground_ = tavtest::MakeBox(*world_, btVector3(ground_half_extent, 5.0f, ground_half_extent), 0.0f,
                               tavtest::At(x, kGround - 5.0f, z));
  }

  ~FlightSession() {
    input_.reset();
    FlightPilotDelete();  // bodies go before their world
    HelicopterDelete();
    HelicopterUnloadDefinition();
    ground_.reset();
    m_dynamicsWorld = nullptr;
    world_.reset();
    for (int i = 0; i < models_; i++) m_model[i].Unload(0);
    GameFadeClear();
  }

  FlightSession(const FlightSession&) = delete;
  FlightSession& operator=(const FlightSession&) = delete;

  // One game frame at the current g_rt: the clock advances, then the update runs.
  void Frame() {
    clock_ms_ += 1000.0 / 60.0 * g_rt;
    const uint32_t whole = static_cast<uint32_t>(clock_ms_);
    g_timer += whole;
    clock_ms_ -= whole;
    UpdateGame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; i++) Frame();
  }
  // One frame that lasted `seconds`, with the frame-time factor and the mean frame rate a steady
  // rate of that frame time gives.
  void FrameOf(float seconds) {
    g_rt = 60.0f * seconds;
    granica_fps = 1.0f / seconds;
    fps = granica_fps;
    Frame();
  }
  // One press of an action: held for one frame, released for the next.
  void Press(int action) {
    g_script[action] = 1.0f;
    Frame();
    g_script[action] = 0.0f;
    Frame();
  }

  btRigidBody* Body() const { return g_helicopter.body->body; }
  dMatrix Matrix() const { return TAV_PhysicBodyGetMatrix(Body()); }
  // Height of the fuselage centre above the ground.
  float Height() const { return Matrix().posit.y - kGround; }
  dVector Velocity() const { return TAV_PhysicBodyGetLinearVelocity(Body()); }
  float Heading() const { return TAV_PhysicBodyGetAngleXYZ(Body()).x; }
  // Largest of pitch and roll away from level, degrees.
  float Tilt() const {
    dVector a = TAV_PhysicBodyGetAngleXYZ(Body());
    return std::fmax(std::fabs(a.y), std::fabs(a.z));
  }

  // Engine on and the rotor at full rate (about 800 frames).
  void StartEngine() {
    Press(ACTION_ENGINE);
    for (int i = 0; i < 1200 && g_heli_add_rot_accelerate < 20.0f; i++) Frame();
  }

  // Climbs with collective up until the height is reached, then switches auto-hover on.
  bool ClimbToHover(float height, int max_frames = 1500) {
    g_script[ACTION_COLLECTIVE_UP] = 1.0f;
    int i = 0;
    for (; i < max_frames && Height() < height; i++) Frame();
    g_script[ACTION_COLLECTIVE_UP] = 0.0f;
    Press(ACTION_AUTOHOVER);
    return i < max_frames;
  }

  tavtest::PhysicWorld& world() { return *world_; }

 protected:
  // The level start's assembly of the helicopter from m_model[0] at (x, y, z), settled by one step.
  void Assemble(float x, float y, float z, float heading, float mass) {
    HelicopterDelete();
    HelicopterCreate(&m_model[0], x, y, z, heading, mass);
    HelicopterDifficult(true);
    g_helicopter.control->EnableAngularLimitRight(true);
    g_helicopter.control->SetAngularLimitRight(-45.0f, 45.0f);
    world_->Step(0.1f);
    HelicopterReset();
  }

  // The clocks and switches of a running free flight at 60 frames per second, the level reset
  // with the pilot aboard, and the scripted action map.
  void StartFlight() {
    g_rt = 1.0f;
    granica_fps = 60.0f;
    fps = 60.0f;
    g_timer = 1000;
    g_pause = false;
    editmode = false;
    cinematicmode = false;
    czyfreefly = true;
    czywmisji = false;
    stats[10] = 1;  // tutorial done
    g_heli_control_easy = true;
    invertyaxis = false;
    mousesens = 5;
    g_collective_throttle = 0;
    g_double_tap_collective = true;
    g_landy_len[0] = 1.0f;
    g_mission_failed = false;

    ResetLevel();
    FlightPilotSetOnFoot(false);  // the pilot is aboard (his body goes, as when he boards)
    FlightPilotDelete();
    player.control_scale = 1.0f;
    g_collective_auto = false;
    g_helicopter.autohover = 0;
    GameFadeClear();
    FlightUpdateClearState();
    GameTreeContactClear();
    stats[2] = 0;
    input_ = std::make_unique<ScriptedInput>();
  }

  int models_ = 0;  // m_model slots the session unloads at its end

 private:
  std::unique_ptr<tavtest::PhysicWorld> world_;
  std::unique_ptr<TAV_PhysicRigid> ground_;
  std::unique_ptr<ScriptedInput> input_;
  double clock_ms_ = 0.0;
};

// How one scripted flight went: where it ended, facing where, the heights it held while hovering
// and flying, the largest pitch and roll from lift-off to the end and while the roll input was
// held, the roll and roll rate after the first frame of that input, and whether it stayed whole.
struct TimedFlightEnd {
  dVector posit;
  float heading = 0.0f;
  float lowest = 0.0f, highest = 0.0f;  // above the ground, from the first hover to the end
  float max_pitch = 0.0f, max_roll = 0.0f;  // degrees away from level, from lift-off to the end
  float max_roll_held = 0.0f;               // degrees, while the roll input is held
  float first_roll = 0.0f, first_roll_rate = 0.0f;  // degrees and degrees a second about the nose
  float first_span = 0.0f;                  // game seconds the first frame of the roll input lasted
  std::vector<float> roll_trace, roll_rate_trace;  // after each frame of the roll input
  float yaw_held = 0.0f;                    // game seconds the hover's pedal input was held
  float yaw_turn = 0.0f, yaw_turn_after = 0.0f;  // degrees turned by its end, and 2 s after it
  bool lifted = false;                  // the rotor reached full rate and the climb began
  bool intact = false;
  int crashes = 0;
};

// Roll rate about the fuselage's nose (its right row), degrees a second.
inline float RollRate(FlightSession& w) {
  const dMatrix m = w.Matrix();
  const btVector3 av = w.Body()->getAngularVelocity();
  return (av.x() * m.right.x + av.y() * m.right.y + av.z() * m.right.z) / 0.017453292f;
}

// Game seconds of the scripted flight's phases, counted from the moment the rotor reaches its
// full rate.
constexpr float kScriptRollFrom = 10.0f, kScriptRollTo = 11.5f, kScriptEnd = 18.0f;
// The pedal held in the hover: one second, a whole number of frames at every steady frame time.
constexpr float kScriptYawFrom = 13.5f, kScriptYawTo = 14.5f;

// Heading change from `from` to `to` in degrees, the short way round.
inline float TurnBetween(float from, float to) {
  float d = to - from;
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

// One flight scripted by game time, so every frame rate flies the same inputs: engine on, the
// rotor run up, a climb, auto-hover, forward with a turn, a hard roll to the right against the
// roll limit, a second of right pedal in the hover, and a hover to the end. frame_time gives the length of each frame in seconds. An
// input at a moment is held in the frame that reaches it (the controls latch presses), an input
// over a span in every frame that starts inside it.
template <class FrameTime>
TimedFlightEnd FlyTimedScript(FlightSession& w, FrameTime frame_time) {
  TimedFlightEnd end;
  const float rest = w.Height();
  float t = 0.0f, lift = -1.0f, roll_start = -1.0f;
  float yaw_end = -1.0f, last_heading = 0.0f, turned = 0.0f;
  bool engine = false, hover = false, yawing = false;
  end.lowest = 1e9f;
  end.highest = -1e9f;
  while (t < 70.0f) {
    const float dt = frame_time();
    ClearScript();
    if (!engine && t >= 0.5f) {
      g_script[ACTION_ENGINE] = 1.0f;
      engine = true;
    }
    if (lift < 0.0f && engine && g_heli_add_rot_accelerate >= 20.0f) lift = t;
    const float s = lift < 0.0f ? -1.0f : t - lift;
    if (s >= 0.0f && s < 2.5f) g_script[ACTION_COLLECTIVE_UP] = 1.0f;
    if (!hover && s >= 3.0f) {
      g_script[ACTION_AUTOHOVER] = 1.0f;
      hover = true;
    }
    if (s >= 6.0f && s < 8.0f) g_script[ACTION_PITCH_FORWARD] = 1.0f;
    if (s >= 7.0f && s < 8.0f) g_script[ACTION_YAW_LEFT] = 1.0f;
    const bool roll = s >= kScriptRollFrom && s < kScriptRollTo;
    if (roll) g_script[ACTION_ROLL_RIGHT] = 1.0f;
    const bool yaw = s >= kScriptYawFrom && s < kScriptYawTo;
    if (yaw) g_script[ACTION_YAW_RIGHT] = 1.0f;
    if (s >= kScriptEnd) break;
    if (yaw && !yawing) {
      yawing = true;
      last_heading = w.Heading();
    }
    w.FrameOf(dt);
    t += dt;
    if (yawing) {
      // Summed frame by frame, so a turn past the wrap counts whole.
      turned += TurnBetween(last_heading, w.Heading());
      last_heading = w.Heading();
      if (yaw) {
        end.yaw_held += dt;
        end.yaw_turn = turned;
      } else if (yaw_end < 0.0f) {
        yaw_end = s;  // this frame is the first without the pedal
      }
      if (yaw_end >= 0.0f && s + dt <= yaw_end + 2.0f + 1e-3f) end.yaw_turn_after = turned;
    }
    if (s >= 0.0f) {
      const dVector a = TAV_PhysicBodyGetAngleXYZ(w.Body());
      end.max_pitch = std::fmax(end.max_pitch, std::fabs(a.y));
      end.max_roll = std::fmax(end.max_roll, std::fabs(a.z));
      if (roll) {
        end.max_roll_held = std::fmax(end.max_roll_held, std::fabs(a.z));
        end.roll_trace.push_back(a.z);
        end.roll_rate_trace.push_back(RollRate(w));
        if (roll_start < 0.0f) {
          roll_start = t - dt;
          end.first_span = dt;
          end.first_roll = a.z;
          end.first_roll_rate = end.roll_rate_trace.back();
        }
      }
    }
    if (s >= 4.0f) {
      end.lowest = std::fmin(end.lowest, w.Height() - rest);
      end.highest = std::fmax(end.highest, w.Height() - rest);
    }
  }
  ClearScript();
  end.lifted = lift >= 0.0f;
  end.posit = w.Matrix().posit;
  end.heading = w.Heading();
  end.intact = vehicle[0].intact;
  end.crashes = stats[2];
  return end;
}

// The frame times the scripted flight is flown at (0: random between 1/200 and 1/3 s) and how far
// each run may end from the 1/60 s run. Frames longer than 1/60 s are simulated as 60 Hz steps,
// so every run flies about the 60 Hz flight.
struct FrameRun {
  const char* name;
  float steady;
  float height, heading;  // largest differences from the 1/60 s run
};
inline const FrameRun kFrameRuns[] = {{"1/60", 1.0f / 60, 0.0f, 0.0f},  {"1/200", 1.0f / 200, 6.0f, 10.0f},
                                      {"1/30", 1.0f / 30, 6.0f, 10.0f}, {"1/15", 1.0f / 15, 6.0f, 10.0f},
                                      {"1/8", 1.0f / 8, 6.0f, 10.0f},   {"1/4", 1.0f / 4, 6.0f, 10.0f},
                                      {"1/3", 1.0f / 3, 6.0f, 10.0f},   {"1/2", 1.0f / 2, 6.0f, 10.0f},
                                      {"jitter", 0.0f, 6.0f, 12.0f}};

// The limits every run of a helicopter is held to: the band its height keeps while it hovers and
// flies, how far its end may lie from the 1/60 s run's, and the attitude it may reach.
struct FlightLimits {
  float lowest, highest;  // height band above the ground
  float horizontal;       // end distance from the 1/60 s run
  float tilt;             // largest pitch, degrees
  float roll;             // largest roll over the whole flight, degrees (the roll limit is 45)
};

// Flies the timed script in a fresh session from make() at every frame time of kFrameRuns: the
// helicopter lifts off and never crashes, its height stays in the band while it hovers and flies,
// its pitch and roll stay inside the limits over the whole flight, the pedal turns it as far per
// second as at 60 Hz, the first frame of the roll
// input leaves the roll and its rate where the 60 Hz flight has them after the same time, and
// every run ends within `horizontal` units of the 1/60 s run, facing about the same way.
template <class MakeSession>
void ExpectSameFlightAtEveryFrameRate(MakeSession make, const FlightLimits& limits) {
  TimedFlightEnd ref{};
  for (const FrameRun& r : kFrameRuns) {
    SCOPED_TRACE(r.name);
    auto session = make();
    ASSERT_TRUE(session);
    std::mt19937 random(29);
    std::uniform_real_distribution<float> between(1.0f / 200, 1.0f / 3);
    const TimedFlightEnd e = FlyTimedScript(*session, [&] { return r.steady > 0.0f ? r.steady : between(random); });
    printf("%s: end %.2f %.2f %.2f heading %.1f, height %.2f..%.2f, pitch %.1f, roll %.1f (held %.1f), "
           "first roll frame %.3f s: %.1f deg %.1f deg/s, pedal %.2f s: %.1f deg, %.1f deg 2 s on, intact %d\n",
           r.name, e.posit.x, e.posit.y, e.posit.z, e.heading, e.lowest, e.highest, e.max_pitch, e.max_roll,
           e.max_roll_held, e.first_span, e.first_roll, e.first_roll_rate, e.yaw_held, e.yaw_turn, e.yaw_turn_after,
           e.intact ? 1 : 0);
    EXPECT_TRUE(e.lifted);
    EXPECT_TRUE(e.intact);
    EXPECT_EQ(e.crashes, 0);
    EXPECT_GT(e.lowest, limits.lowest);
    EXPECT_LT(e.highest, limits.highest);
    EXPECT_LT(e.max_pitch, limits.tilt);
    EXPECT_LT(e.max_roll, limits.roll);
    EXPECT_GT(e.max_roll_held, 1.0f);  // the roll input did bank it
    EXPECT_GT(std::fabs(e.yaw_turn_after), 5.0f);  // the pedal did turn it
    if (r.steady > 0.0f) {
      EXPECT_NEAR(e.yaw_held, 1.0f, 0.02f);
    }
    if (&r == &kFrameRuns[0]) {
      ref = e;
      continue;
    }
    EXPECT_LT(std::hypot(e.posit.x - ref.posit.x, e.posit.z - ref.posit.z), limits.horizontal);
    EXPECT_NEAR(e.posit.y, ref.posit.y, r.height);
    float turn = std::fabs(e.heading - ref.heading);
    if (turn > 180.0f) turn = 360.0f - turn;
    EXPECT_LT(turn, r.heading);
    EXPECT_NEAR(e.max_roll_held, ref.max_roll_held, 4.0f);
    // The pedal turns the nose as far per second held, and the turn coasts out as far, whatever
    // the frame time (a pedal step that grows with one frame's g_rt turns many times too far).
    EXPECT_NEAR(e.yaw_turn / e.yaw_held, ref.yaw_turn / ref.yaw_held, 3.0f);
    EXPECT_NEAR(e.yaw_turn_after / e.yaw_held, ref.yaw_turn_after / ref.yaw_held, 4.0f);
    // After the first frame of the roll input, as many 60 Hz frames into the reference's input.
    // The 60 Hz roll rate swings by some 20 degrees a second while the attitude hold settles; a
    // long frame that overshoots turns at hundreds.
    const size_t k = static_cast<size_t>(std::lround(e.first_span * 60.0f));
    if (k >= 1 && k <= ref.roll_trace.size()) {
      EXPECT_NEAR(e.first_roll, ref.roll_trace[k - 1], 3.0f);
      EXPECT_NEAR(e.first_roll_rate, ref.roll_rate_trace[k - 1], 30.0f);
    }
  }
}

// The mission updates the render stages run after UpdateGame each frame: the hook-zone scan, the
// water drops, fire and flares, and the mission itself.
inline void MissionStageUpdates() {
  RopeConnectZoneTest();
  UpdateParticleWater();
  UpdateFire();
  UpdateFlares();
  UpdateWaterFire();
  UpdateMathFlares();
  UpdateMission();
}

// The test-made helicopter: a box fuselage with a flat main rotor and a controller definition
// tuned so collective 0 holds a hover.
class FlightWorld : public FlightSession {
 public:
  // With door, the fuselage model carries a joint "#door0" at kDoor (model space). With rope, it
  // carries the hoist joint (comment "#rope") at kHoist and the cargo hook ("#stuff_rope") at kHook.
  // ground is the half extent of the flat ground around (x, z); beyond it nothing stops a fall.
  explicit FlightWorld(float x = kStartX, float z = kStartZ, float heading = 0.0f, bool door = false,
                       bool rope = false, float ground = 600.0f)
      : FlightSession(x, z, ground) {
    models_ = 2;
    const float body_lo[3] = {-1.0f, -0.8f, -2.5f}, body_hi[3] = {1.0f, 0.8f, 2.5f};
    const float rotor_lo[3] = {-3.0f, -0.05f, -3.0f}, rotor_hi[3] = {3.0f, 0.05f, 3.0f};
    ms3dtest::Model body = tavtest::BoxModel(body_lo, body_hi, "body");
    if (door) {
      ms3dtest::Joint j;
      j.name = "#door0";
      for (int k = 0; k < 3; k++) j.pos[k] = kDoor[k];
      body.joints.push_back(j);
    }
    if (rope) {
      const char* comments[2] = {"#rope", "#stuff_rope"};
      const float* at[2] = {kHoist, kHook};
      for (int k = 0; k < 2; k++) {
        ms3dtest::Joint j;
        j.name = k == 0 ? "hoist" : "hook";
        for (int c = 0; c < 3; c++) j.pos[c] = at[k][c];
        body.comments = true;
        body.joint_comments.push_back({static_cast<int>(body.joints.size()), comments[k], {}});
        body.joints.push_back(j);
      }
    }
    tavtest::LoadModel(m_model[0], body,
                       rope ? "flight_body_rope.ms3d" : (door ? "flight_body_door.ms3d" : "flight_body.ms3d"));
    tavtest::LoadModel(m_model[1], tavtest::BoxModel(rotor_lo, rotor_hi, "rotor"),
                       "flight_rotor.ms3d");

    t_vehicle& v = vehicle[0];
    v = t_vehicle();
    v.mass = kMass;
    v.power_factor = kMass / 2.2f;  // engine-power ceiling 10 * W = 1
    v.camera_dist = 10.0f;
    v.up_rotor_y = 1.3f;
    v.heading = heading;
    v.intact = true;

    const std::string path = tavtest::TempDir() + "/flight_vehicle_phy.ini";
    if (FILE* f = fopen(path.c_str(), "wb")) {
      fputs(kDefinition, f);
      fclose(f);
    }
    HelicopterUnloadDefinition();
    std::string p = path;
    HelicopterLoadDefinition(&p[0]);

    Assemble(x, kGround + 0.8f + 0.4f, z, heading, kMass);
    StartFlight();
  }
};

}  // namespace flighttest
