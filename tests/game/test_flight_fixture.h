// A flyable helicopter for the flight tests and the flight benchmark: a physics world stepped by
// the game's own update, flat ground at the terrain's plain height, a box fuselage with a flat
// main rotor made by the tests' model writer, a controller definition tuned so collective 0
// holds a hover, and an action map whose values the test scripts. Frames run UpdateGame at a
// fixed frame time. Leans on the test physics world, the model writer and the game's modules.
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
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

class FlightWorld {
 public:
  // With door, the fuselage model carries a joint "#door0" at kDoor (model space).
  explicit FlightWorld(float x = kStartX, float z = kStartZ, float heading = 0.0f,
                       bool door = false) {
    world_ = std::make_unique<tavtest::PhysicWorld>();
    m_dynamicsWorld = world_->world();
    ground_ = tavtest::MakeBox(*world_, btVector3(600.0f, 5.0f, 600.0f), 0.0f,
                               tavtest::At(x, kGround - 5.0f, z));

    const float body_lo[3] = {-1.0f, -0.8f, -2.5f}, body_hi[3] = {1.0f, 0.8f, 2.5f};
    const float rotor_lo[3] = {-3.0f, -0.05f, -3.0f}, rotor_hi[3] = {3.0f, 0.05f, 3.0f};
    ms3dtest::Model body = tavtest::BoxModel(body_lo, body_hi, "body");
    if (door) {
      ms3dtest::Joint j;
      j.name = "#door0";
      for (int k = 0; k < 3; k++) j.pos[k] = kDoor[k];
      body.joints.push_back(j);
    }
    tavtest::LoadModel(m_model[0], body, door ? "flight_body_door.ms3d" : "flight_body.ms3d");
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

    HelicopterDelete();
    HelicopterCreate(&m_model[0], x, kGround + 0.8f + 0.4f, z, heading, kMass);
    HelicopterDifficult(true);
    g_helicopter.control->EnableAngularLimitRight(true);
    g_helicopter.control->SetAngularLimitRight(-45.0f, 45.0f);
    world_->Step(0.1f);
    HelicopterReset();

    // The clocks and switches of a running flight at 60 frames per second.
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

    input_ = new TAV_PlayerInput(ACTION_COUNT, 1);
    for (int a = 0; a < ACTION_COUNT; a++) {
      input_->Assign(a, 0, ScriptReader);
      input_->SetIndex(a, 0, a + 1);
    }
    input_->SetStateEnabled(0, true);
    saved_input_ = g_player_input;
    g_player_input = input_;
    ClearScript();
  }

  ~FlightWorld() {
    g_player_input = saved_input_;
    delete input_;
    FlightPilotDelete();  // bodies go before their world
    HelicopterDelete();
    HelicopterUnloadDefinition();
    ground_.reset();
    m_dynamicsWorld = nullptr;
    world_.reset();
    m_model[0].Unload(0);
    m_model[1].Unload(0);
    GameFadeClear();
  }

  FlightWorld(const FlightWorld&) = delete;
  FlightWorld& operator=(const FlightWorld&) = delete;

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

  // Engine on and the rotor at full rate (about 800 frames).
  void StartEngine() {
    Press(ACTION_ENGINE);
    for (int i = 0; i < 1000 && g_heli_add_rot_accelerate < 20.0f; i++) Frame();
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

 private:
  std::unique_ptr<tavtest::PhysicWorld> world_;
  std::unique_ptr<TAV_PhysicRigid> ground_;
  TAV_PlayerInput* input_ = nullptr;
  TAV_PlayerInput* saved_input_ = nullptr;
  double clock_ms_ = 0.0;
};

}  // namespace flighttest
