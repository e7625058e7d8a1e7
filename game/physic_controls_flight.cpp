// The flight-control blocks of the per-frame update: spotlight and zoom keys, rotor tilt, the
// engine switch, the flight block (pedals, the four collective modes with the automatic
// collective and the double tap, cyclic torques, tilt forces, lift with its ceiling and ground
// effect, auto-hover) and the per-frame damping and engine spool. What they add to the fuselage's
// controller acts from the next frame's helicopter update. Leans on the action map, the
// helicopter record, the controller, the terrain height and the sound slots.
#include <cmath>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "hud.h"
#include "loading.h"
#include "menu.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_controls_internal.h"
#include "physic_update.h"
#include "physic_update_links.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

// Key latches and double-tap state of the controls (static to the frame update).
struct FlightLatches {
  bool kfbq = false;       // spotlight
  bool kv = false;         // zoom
  bool kengine = false;    // engine switch
  bool autohover = false;  // auto-hover (action 2 and the middle button share it)
  bool kdtr = false;       // collective-up taps
  bool kdtl = false;       // collective-down taps
  uint8_t double_tap_raise = 0;
  uint8_t double_tap_lower = 0;
  uint32_t double_tap_raise_time = 0;
  uint32_t double_tap_lower_time = 0;
};
FlightLatches s_latch;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A divisor that can never be zero: the control scale starts at 0 in a cleared record.
float ControlScale() { return player.control_scale > 0.0f ? player.control_scale : 1.0f; }

// Moves v toward target by step without passing it.
float MoveToward(float v, float target, float step) {
  if (v < target) return v + step > target ? target : v + step;
  if (v > target) return v - step < target ? target : v - step;
  return v;
}

btRigidBody* Fuselage() { return g_helicopter.body ? g_helicopter.body->body : nullptr; }

// The mouse's movement of this frame as a rate per 60 Hz frame: the cyclic turns the helicopter
// by how fast the mouse moves, so a long frame's larger movement is not counted as a larger rate.
float MouseRate(int movement) { return g_rt > 0.0f ? static_cast<float>(movement) / g_rt : 0.0f; }

void StartAutoCollective(float target) {
  g_collective_auto = true;
  g_collective_target = target;
  g_collective_auto_speed = 0.5f;
}

// Body-axis velocities of the fuselage: along its front row (lateral) and right row (nose).
void BodyAxisVelocity(btRigidBody* body, float& along_front, float& along_right) {
  dMatrix m = TAV_PhysicBodyGetMatrix(body);
  dVector v = TAV_PhysicBodyGetLinearVelocity(body);
  along_front = v.x * m.front.x + v.y * m.front.y + v.z * m.front.z;
  along_right = v.x * m.right.x + v.y * m.right.y + v.z * m.right.z;
}

// The automatic collective with the given up multiplier: the player's take-over, the double
// taps, then the move toward the target. With move_only just the move.
void AutoCollective(float k_up, float a0, float a1, bool move_only = false) {
  const bool mb3 = TAV_GetMouseButton(3), mb4 = TAV_GetMouseButton(4);
  if (move_only) {
    // nothing but the move below
  } else if (g_collective_auto) {
    if ((player.collective < g_collective_target && (a1 > 0.0f || mb4)) ||
        (player.collective > g_collective_target && (a0 > 0.0f || mb3))) {
      g_collective_auto = false;  // the player takes over
      return;
    }
  } else {
    // Double tap, up.
    if (FlightPressed(s_latch.kdtr, a0)) {
      if (s_latch.double_tap_raise == 0) s_latch.double_tap_raise_time = g_timer;
      if (s_latch.double_tap_raise < 255) s_latch.double_tap_raise++;
    }
    if (s_latch.double_tap_raise > 0 && g_collective_throttle == 0) {
      if (g_timer - s_latch.double_tap_raise_time > 499u) {
        s_latch.double_tap_raise = 0;
        s_latch.kdtr = false;
      } else if (s_latch.double_tap_raise >= 2 && g_double_tap_collective) {
        if (player.collective < 0.0f)
          StartAutoCollective(0.0f);
        else if (player.collective < 50.0f)
          StartAutoCollective(50.0f);
        s_latch.double_tap_raise = 0;
        s_latch.kdtr = false;
      }
    }
    // Double tap, down.
    if (!g_collective_auto) {
      if (FlightPressed(s_latch.kdtl, a1)) {
        if (s_latch.double_tap_lower == 0) s_latch.double_tap_lower_time = g_timer;
        if (s_latch.double_tap_lower < 255) s_latch.double_tap_lower++;
      }
      if (s_latch.double_tap_lower > 0 && g_collective_throttle == 0) {
        if (g_timer - s_latch.double_tap_lower_time > 499u) {
          s_latch.double_tap_lower = 0;
          s_latch.kdtl = false;
        } else if (s_latch.double_tap_lower >= 2 && g_double_tap_collective) {
          if (player.collective > 0.0f)
            StartAutoCollective(0.0f);
          else if (player.collective > -50.0f)
            StartAutoCollective(-50.0f);
          s_latch.double_tap_lower = 0;
          s_latch.kdtl = false;
        }
      }
    }
  }
  if (g_collective_auto && g_heli_add_rot_accelerate >= 20.0f) {
    const float v = player.engine_power * g_collective_auto_speed * k_up * g_rt;
    if (player.collective < g_collective_target) {
      if (player.engine_on) player.collective += v;
      if (player.collective >= g_collective_target) {
        player.collective = g_collective_target;
        g_collective_auto = false;
      }
    } else if (player.collective > g_collective_target) {
      player.collective -= v;
      if (player.collective <= g_collective_target) {
        player.collective = g_collective_target;
        g_collective_auto = false;
      }
    } else {
      g_collective_auto = false;
    }
  }
}

}  // namespace

float FlightAction(int action) {
  return g_player_input ? g_player_input->GetState(action) : 0.0f;
}

bool FlightPressed(bool& latch, float value) {
  if (value > 0.0f) {
    if (latch) return false;
    latch = true;
    return true;
  }
  latch = false;
  return false;
}

float FlightPowerW() {
  return vehicle[0].mass > 0.0f ? vehicle[0].power_factor / vehicle[0].mass * 0.22f : 0.0f;
}

void FlightControlClearLatches() { s_latch = FlightLatches(); }

void FlightLiftFactors(float collective, float y, float ground, float& k_up, float& k_lift) {
  k_up = k_lift = 1.0f;
  if (collective <= 0.0f) return;
  if (y > 1300.0f) {
    k_up = k_lift = 0.0f;
  } else if (y > 1200.0f) {
    k_up = k_lift = (1300.0f - y) / 100.0f;
  } else if (y - ground < 6.5f) {
    // Ground effect: the collective builds up slowly close to the ground.
    k_up = Clamp((y - ground) / 6.5f, 0.0f, 1.0f);
    k_lift = 1.0f;
  }
}

void FlightControlKeys() {
  if (FlightPilotOnFoot() || !player.engine_on) return;
  if (FlightPressed(s_latch.kfbq, FlightAction(ACTION_SPOTLIGHT)) && vehicle[0].intact) {
    player.spotlight_on = !player.spotlight_on;
    if (player.spotlight_on) AddTextToConsole(text[15].ingame);
  }
  if (g_heli_control_easy && FlightPressed(s_latch.kv, FlightAction(ACTION_ZOOM))) {
    g_control_steer_low = !g_control_steer_low;
    g_perspective_target = g_control_steer_low ? 45.0f : 60.0f;
  }
}

void FlightControlTilt(float W) {
  btRigidBody* body = Fuselage();
  float c = 0.0f;
  if (!g_heli_control_easy && body) {
    float vf, vr;
    BodyAxisVelocity(body, vf, vr);
    c = Clamp(0.001f * fabsf(vr), 0.0f, 1.0f);
  }
  const float scale = ControlScale();
  const float k = (player.pedal + 50.0f) * 0.01f * player.engine_power / scale;
  if (FlightAction(ACTION_ROLL_LEFT) > 0.0f)
    player.pedal -= c * k * g_rt;
  else if (FlightAction(ACTION_ROLL_RIGHT) > 0.0f)
    player.pedal += c * k * g_rt;
  const float a5 = FlightAction(ACTION_PITCH_FORWARD);
  const float n = a5 > 0.0f ? 15.0f * a5 : -90.0f;
  player.rotor_tilt += W * player.engine_power * n * 0.5f * mousesens / scale * g_rt;
  player.rotor_tilt = Clamp(player.rotor_tilt, -30.0f, 100.0f);
}

void FlightControlEngineSwitch() {
  if (!FlightPressed(s_latch.kengine, FlightAction(ACTION_ENGINE))) return;
  g_helicopter.autohover = 0;
  g_perspective_target = 60.0f;
  g_control_steer_low = false;
  player.spotlight_on = false;
  if (player.engine_on) {
    TAV_PlaySound(sfx[23]);
    if (czyfreefly && tutorialtext == 13) tutorialtext = 14;
    player.engine_on = false;
    if (engineonoffsound != 2) {
      TAV_StopSound(sfx[13]);
      TAV_StopSound(sfx[19]);
      TAV_SetVolume(sfx[13], 0.0f);
      TAV_SetVolume(sfx[19], 0.0f);
      TAV_PlaySound(sfx[13]);
      TAV_PlaySound(sfx[19]);
      engineonoffsound = 2;
    }
  } else if (g_helicopter.up_rotor_joint) {
    if (czyfreefly && tutorialtext == 3) tutorialtext = 4;
    player.engine_on = true;
    TAV_PlaySound(sfx[22]);
    if (engineonoffsound != 1) {
      TAV_StopSound(sfx[2]);
      TAV_StopSound(sfx[18]);
      TAV_SetVolume(sfx[2], 0.0f);
      TAV_SetVolume(sfx[18], 0.0f);
      // A restart while the rotor still turns resumes the start-up sound part-way.
      const float part = Clamp(g_heli_add_rot_accelerate / 20.0f, 0.0f, 1.0f);
      for (TAV_Sound* s : {&sfx[2], &sfx[18]}) {
        const int source = TAV_PlaySound(*s);
        if (source >= 0)
          TAV_SetSoundSourceOffset(source,
                                   static_cast<int>(part * TAV_GetSoundSourceEndOffset(source)));
      }
      engineonoffsound = 1;
    }
  }
}

// The map-edge check: a warning in the band outside the map, the return fade beyond it.
static void MapEdgeCheck(btRigidBody* body) {
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  const float x = m.posit.x, z = m.posit.z;
  if (x > -50.0f && x < 12550.0f && z > -50.0f && z < 12550.0f) {
    // inside the map
  } else if (x > -250.0f && x < 12750.0f && z > -250.0f && z < 12750.0f) {
    if (returntolevel == 0.0f) {
      AddTextToConsole(text[10].ingame);
      returntolevel = 1000.0f;
    }
  } else if (returntolevel == 0.0f) {
    GameFadeRequest(GAME_FADE_ACTION_RETURN_TO_LEVEL, 0.05f);
    returntolevel = 1000.0f;
  }
  if (returntolevel > 0.0f) {
    returntolevel -= g_rt;
    if (returntolevel < 0.0f) returntolevel = 0.0f;
  }
}

void FlightControlUpdate() {
  if (!vehicle[0].intact || FlightPilotOnFoot() || !g_heli_physic_mode || FlightPlaneFlown() ||
      editmode)
    return;
  btRigidBody* body = Fuselage();
  TAV_PhysicControl* control = g_helicopter.control;
  if (!body || !control) return;

  const float a0 = FlightAction(ACTION_COLLECTIVE_UP);
  const float a1 = FlightAction(ACTION_COLLECTIVE_DOWN);
  const bool rotor_full = g_heli_add_rot_accelerate >= 20.0f;
  const bool coasting = !player.engine_on && g_real_engine_power != 0.0f;

  // Engine off and the rotor at rest: only the automatic collective's move runs.
  if (!player.engine_on && g_real_engine_power == 0.0f) {
    AutoCollective(1.0f, a0, a1, true);
    player.collective = Clamp(player.collective, -50.0f, 50.0f);
    return;
  }

  MapEdgeCheck(body);

  float vf, vr;
  BodyAxisVelocity(body, vf, vr);
  const bool easy = g_heli_control_easy;
  const float scale = ControlScale();

  // Pedals; in realistic mode they weaken with forward speed.
  const float q = easy ? 1.0f : 1.0f - Clamp(0.004f * fabsf(vr), 0.0f, 1.0f);
  const float kp = q * (player.pedal + 50.0f) * 0.004f * player.engine_power / scale;
  const float a3 = FlightAction(ACTION_YAW_LEFT), a4 = FlightAction(ACTION_YAW_RIGHT);
  if (a3 > 0.0f)
    player.pedal -= kp * a3 * g_rt;
  else if (TAV_GetMouseButton(0))
    player.pedal -= kp * g_rt;
  if (a4 > 0.0f)
    player.pedal += kp * a4 * g_rt;
  else if (TAV_GetMouseButton(2))
    player.pedal += kp * g_rt;

  const float s = g_control_steer_low ? g_control_reduction : 0.0f;

  // Collective input by mode.
  if (!g_collective_auto && rotor_full) {
    switch (g_collective_throttle) {
      case 0: {
        const bool mb3 = TAV_GetMouseButton(3), mb4 = TAV_GetMouseButton(4);
        if (a0 > 0.0f || mb3) {
          float d = (mb3 ? 2.0f : 1.0f) * 0.015f * player.engine_power * g_rt;
          if (s != 0.0f) d *= s;
          player.collective_rate = fminf(player.collective_rate + d, 1.0f);
        } else if (a1 > 0.0f || mb4) {
          float d = (mb4 ? 2.0f : 1.0f) * 0.02f * player.engine_power * g_rt;
          if (s != 0.0f) d *= s;
          player.collective_rate = fmaxf(player.collective_rate - d, -1.0f);
        }
        break;
      }
      case 1: {
        const float d = a0 - 0.5f;
        if (d != 0.0f) player.collective = MoveToward(player.collective, d * 100.0f, g_rt);
        break;
      }
      case 2: {
        float target = 0.0f;
        if (a0 > 0.0f)
          target = 50.0f * a0;
        else if (a1 > 0.0f)
          target = -50.0f * a1;
        player.collective = MoveToward(player.collective, target, g_rt);
        break;
      }
      case 3:
        if (a0 > 0.0f)
          player.collective = 50.0f * a0;
        else if (a1 > 0.0f)
          player.collective = -50.0f * a1;
        else
          player.collective = 0.0f;
        break;
      default:
        break;
    }
  }

  // Lift base and the height multipliers.
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  const float lift_base = (player.collective * player.engine_power + 50.0f) * 0.14f;
  float k_up = 1.0f, k_lift = 1.0f;
  if (player.collective > 0.0f)
    FlightLiftFactors(player.collective, m.posit.y, GetLandHeight(m.posit.x, m.posit.z), k_up,
                      k_lift);
  if (a1 > 0.0f) k_up = a1;

  if (rotor_full || coasting) player.collective += player.collective_rate * 2.5f * k_up * g_rt;

  const dVector lv = TAV_PhysicBodyGetLinearVelocity(body);
  g_hspeed = Clamp(0.05f * sqrtf(lv.x * lv.x + lv.y * lv.y + lv.z * lv.z), 0.05f, 1.0f);

  if (rotor_full || coasting) {
    const dVector ang = TAV_PhysicBodyGetAngleXYZ(body);
    const float P = ang.y + 180.0f, R = ang.z + 180.0f;
    const float A = fminf(1.0f, g_helicopter.speed + (g_helicopter.autohover ? 1.0f : 0.0f));
    const float M = 0.1f * mousesens;
    const bool mouse_flies = g_control_heli_cam_toggle == 0;
    const float a5 = FlightAction(ACTION_PITCH_FORWARD), a6 = FlightAction(ACTION_PITCH_BACK);
    const float a7 = FlightAction(ACTION_ROLL_LEFT), a8 = FlightAction(ACTION_ROLL_RIGHT);

    // Cyclic: roll and pitch inputs.
    float r = 0.0f, p = 0.0f;
    if (a8 > 0.0f)
      r = 25.0f * A * a8;
    else if (a7 > 0.0f)
      r = -25.0f * A * a7;
    else if (mouse_flies)
      r = Clamp(M * MouseRate(xmouse) * A, -25.0f, 25.0f);
    if (a5 > 0.0f || a6 > 0.0f) {
      p = a5 > 0.0f ? 25.0f * A * a5 : -25.0f * A * a6;
      if (invertyaxis) p = -p;
    } else if (mouse_flies) {
      p = Clamp(M * MouseRate(ymouse) * A, -25.0f, 25.0f);
    }
    if (s != 0.0f) {
      r *= s;
      p *= s;
    }
    // Pitch torque, faded out toward a vertical attitude. The flip of g cancels the one of the
    // keys, so the inverted Y axis inverts the mouse only.
    const float g = invertyaxis ? -0.05f : 0.05f;
    if (P > 90.0f && P <= 180.0f) {
      const float b = ymouse < 0 ? 1.0f : TAV_ConversionBackward(90.0f, 180.0f, P);
      control->SetAngularUp(p * g * b * A);
    } else if (P > 180.0f && P < 270.0f) {
      const float b = ymouse > 0 ? 1.0f : 1.0f - TAV_ConversionBackward(180.0f, 270.0f, P);
      control->SetAngularUp(p * g * b * A);
    }
    control->SetAngularY(-0.5f * player.pedal * (s != 0.0f ? s : 1.0f));
    if (a8 > 0.0f)
      control->SetAngularRight(1.25f * A * a8);
    else if (a7 > 0.0f)
      control->SetAngularRight(-1.25f * A * a7);
    else if (mouse_flies)
      control->SetAngularRight(Clamp(r * 0.05f * M * A, -25.0f, 25.0f));

    // Tilt forces: a banked helicopter slides to its low side, nose down drives forward.
    const float lsr = control->linear_speed_right;
    const float h = g_landy_len[0];
    float f = 0.0f;
    if (R < 180.0f)
      f = -5.0f * lift_base * (1.0f - TAV_ConversionBackward(90.0f, 180.0f, R)) * h;
    else if (R > 180.0f)
      f = 5.0f * lift_base * TAV_ConversionBackward(180.0f, 270.0f, R) * h;
    if (s != 0.0f) f *= s;
    control->input_linear_force.x += -f * lsr * m.front.x;
    if (!easy) control->input_linear_force.y += -f * lsr * m.front.y;
    control->input_linear_force.z += -f * lsr * m.front.z;

    f = 0.0f;
    if (P < 180.0f)
      f = 10.0f * lift_base * (1.0f - TAV_ConversionBackward(90.0f, 180.0f, P)) * h;
    else if (P > 180.0f)
      f = -10.0f * lift_base * TAV_ConversionBackward(180.0f, 270.0f, P) * h;
    if (s != 0.0f) f *= s;
    control->input_linear_force.x += f * lsr * m.right.x;
    if (!easy) control->input_linear_force.y += f * lsr * m.right.y;
    control->input_linear_force.z += f * lsr * m.right.z;

    // Lift along world up; in easy mode a strong collective loses lift with the tilt.
    float E = 1.0f;
    if (easy && player.collective > 16.5f) {
      const float tilt = fmaxf(fabsf(P - 180.0f), fabsf(R - 180.0f));
      const float e = 1.0f - TAV_ConversionBackward(0.0f, 90.0f, tilt);
      E = e * e;
    }
    control->input_linear_force.y += E * 3.0f * lift_base * k_lift * g_real_engine_power;
  }

  // Auto-hover (engine on only).
  if (player.engine_on) {
    bool skip_toggle = false;
    if (g_helicopter.autohover && (fabsf(vf) + fabsf(vr)) * 1.056f > 18.0f) {
      g_helicopter.autohover = 0;
      TAV_PlaySound(sfx[25]);
      skip_toggle = true;
    }
    if (!skip_toggle) {
      const float a2 = FlightAction(ACTION_AUTOHOVER);
      const bool middle = TAV_GetMouseButton(1);
      if (a2 > 0.0f || middle) {
        if (!s_latch.autohover) {
          s_latch.autohover = true;
          g_helicopter.autohover = !g_helicopter.autohover;
          if (g_helicopter.autohover) {
            TAV_PlaySound(sfx[24]);
          } else {
            g_collective_auto = false;
            TAV_PlaySound(sfx[25]);
          }
          if (czyfreefly && tutorialtext == 7) tutorialtext = 8;
        }
      } else {
        s_latch.autohover = false;
      }
    }
  }

  AutoCollective(k_up, a0, a1);
  player.collective = Clamp(player.collective, -50.0f, 50.0f);
}

void FlightControlDamping(float W) {
  // Per-frame factors raised to g_rt: a frame of any length damps as the 60 Hz frames of the same
  // time do (a linear 1 - k * g_rt reaches zero on long frames).
  const float damp = powf(0.9f, g_rt);
  player.pedal *= damp;
  player.collective_rate *= damp;
  player.control_scale *= powf(0.95f, g_rt);
  // Caught in trees no longer: back to 1 once below 10, whatever the frame length.
  if (player.control_scale < 10.0f) player.control_scale = 1.0f;
  const float ceiling = 10.0f * W;
  if (player.engine_on) {
    if (player.engine_power < ceiling)
      player.engine_power = fminf(player.engine_power + 0.001f * g_rt, ceiling);
  } else if (player.engine_power > 0.0f) {
    player.engine_power -= 0.001f * g_rt;
    if (player.engine_power <= 0.0f) {
      player.engine_power = 0.0f;
      engineonoffsound = 0;
    }
  }
}
