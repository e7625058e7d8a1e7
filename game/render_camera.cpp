// The camera: the five views (fly-by, pilot on foot, free, chase orbit, views fixed to the
// aircraft body) turned into the OpenGL view transform, the camera record and the camera matrix,
// and the fly-by target and its random spots. Leans on the helicopter and aircraft records, the
// pilot's body, the physics ray query and body accessors, and the terrain height.
#include <GL/glew.h>

#include <cmath>
#include <cstdlib>

#include "TAV_Physic.h"
#include "airplane.h"
#include "buildings.h"
#include "calculates.h"
#include "dlc.h"
#include "missions.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "menu.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "vehicles.h"

t_camera cam = {};
dMatrix g_camera_matrix;
t_fakecam fakecam = {};
bool freecameraon = false;
float g_chase_distance = 0.0f;

namespace {

// Degrees to radians (pi / 180); dividing an atan2 result by -k gives the negated angle in
// degrees.
constexpr float k = 0.017453292f;
constexpr float kPi = 3.14159265f;

// The centre of the chase orbit while the vehicle is below the sea. The first SetCamera call sets
// it to the negated vehicle position, and each later frame above the sea stores the camera
// position there.
bool g_remembered_set = false;
float g_remembered[3] = {0, 0, 0};

// Vertices see these steps in reverse order: a shift by the negated eye, then yaw, pitch and the
// optional roll.
void StandardView(bool withRoll) {
  if (withRoll) glRotatef(cam.roll, 0, 0, 1);
  glRotatef(cam.pitch, 1, 0, 0);
  glRotatef(cam.yaw, 0, 1, 0);
  glTranslatef(-cam.x, -cam.y, -cam.z);
}

// Undoes StandardView's rotation and takes the eye as its position, so the matrix places the
// camera in the world.
void StandardMatrix() {
  g_camera_matrix = dRollMatrix(-cam.roll * k) * dPitchMatrix(-cam.pitch * k) *
                    dYawMatrix(-cam.yaw * k);
  g_camera_matrix.posit = dVector(cam.x, cam.y, cam.z, 1.0f);
}

void FinishMatrix() { g_camera_matrix = dYawMatrix(kPi) * g_camera_matrix; }

// The body the player flies: the aircraft's while g_heli_dlc is active, else the helicopter's;
// null when that vehicle has no body.
btRigidBody* FlownBody() {
  if (g_heli_dlc.active) return g_plane_object.body ? g_plane_object.body->body : nullptr;
  return g_helicopter.body ? g_helicopter.body->body : nullptr;
}

void FlyBy() {
  const float heading = fakecam.heading * k;
  // The eye drifts 0.2 * g_rt along fakecam.heading and rides 25 above the ground, never below 25,
  // so it also stays up over the sea.
  cam.x += sinf(heading) * 0.2f * g_rt;
  cam.z -= cosf(heading) * 0.2f * g_rt;
  cam.y = GetLandHeight(cam.x, cam.z) + 25.0f;
  if (cam.y < 25.0f) cam.y = 25.0f;
  const float dx = fakecam.x - cam.x, dy = fakecam.y - cam.y, dz = fakecam.z - cam.z;
  // E.g. a target straight along +z (dx 0, dz > 0) gives atan2 0, so yaw is -180.
  cam.yaw = fast_atan2f(dx, dz) / (-k) - 180.0f;
  cam.pitch = fast_atan2f(dy, sqrtf(dx * dx + dz * dz)) / (-k);
  StandardView(false);
  StandardMatrix();
}

void OnFoot() {
  // Without the pilot body nothing is multiplied onto the view, and cam keeps its old values.
  if (!g_physic_player || !g_physic_player->body) return;
  freecameraon = false;
  const dMatrix m = TAV_PhysicBodyGetMatrix(g_physic_player->body);
  cam.x = m.posit.x;
  cam.y = m.posit.y - g_trs_y + 0.3f;
  cam.z = m.posit.z;
  cam.yaw = g_rot_x;
  cam.pitch = g_rot_y;
  cam.roll = g_rot_z;
  StandardView(true);
  StandardMatrix();
  FinishMatrix();
}

void Chase() {
  freecameraon = false;
  const t_vehicle& v = vehicle[0];
  // Under the sea surface the orbit circles the last position seen above it.
  const float tx = v.posit[1] >= 0.0f ? v.posit[0] : g_remembered[0];
  const float ty = v.posit[1] >= 0.0f ? v.posit[1] : g_remembered[1];
  const float tz = v.posit[1] >= 0.0f ? v.posit[2] : g_remembered[2];
  // The first chase frame starts at the vehicle's own distance. After that, two keys change it by
  // 0.1 * g_rt, held between half that distance and 50.
  if (g_chase_distance <= 0.0f) g_chase_distance = v.camera_dist;
  if (TAV_GetKeyboardState(0x67)) {
    g_chase_distance -= 0.1f * g_rt;
    if (g_chase_distance < 0.5f * v.camera_dist) g_chase_distance = 0.5f * v.camera_dist;
  } else if (TAV_GetKeyboardState(0x69)) {
    g_chase_distance += 0.1f * g_rt;
    if (g_chase_distance > 50.0f) g_chase_distance = 50.0f;
  }
  const float a = g_rot_x * k, b = g_rot_y * k, d = g_chase_distance;
  // The unit direction from target to eye; e.g. both angles 0 put the eye d units along +z at the
  // target's height.
  const float ux = sinf(a) * cosf(b), uy = -sinf(b), uz = cosf(a) * cosf(b);
  float ex = tx + d * ux, ey = ty + d * uy, ez = tz + d * uz;
  {
    const float dx = tx - ex, dy = ty - ey, dz = tz - ez;
    cam.yaw = fast_atan2f(dx, dz) / (-k) + 180.0f;
    cam.pitch = fast_atan2f(dy, sqrtf(dx * dx + dz * dz)) / (-k);
    cam.roll = 0.0f;
  }
  // A ray from target to eye, ignoring the flown body, pulls the eye in to the hit point when that
  // point is above the sea. Any hit then moves the eye one unit toward the target.
  if (m_dynamicsWorld) {
    btVector3 point(0, 0, 0), normal(0, 0, 0);
    btRigidBody* hit =
        TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(tx, ty, tz), btVector3(ex, ey, ez),
                             COLLISION_MASK_RAY_IGNORE, FlownBody(), point, normal);
    if (hit) {
      if (point.y() > 0.0f) {
        ex = point.x();
        ey = point.y();
        ez = point.z();
      }
      ex -= ux;
      ey -= uy;
      ez -= uz;
    }
  }
  // An eye below 5 is lifted to 5; otherwise it is kept at least one unit above the ground.
  if (ey < 5.0f) {
    ey = 5.0f;
  } else {
    const float ground = GetLandHeight(ex, ez) + 1.0f;
    if (ey < ground) ey = ground;
  }
  cam.x = ex;
  cam.y = ey;
  cam.z = ez;
  StandardView(true);
  StandardMatrix();
  FinishMatrix();
}

void BodyView(int mode) {
  // The helicopter body is needed even when the aircraft is flown; the angles and matrix come from
  // the flown body.
  if (!g_helicopter.body) return;
  btRigidBody* body = FlownBody();
  if (!body) return;
  const dVector angles = TAV_PhysicBodyGetAngleXYZ(body);
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  cam.yaw = 180.0f - angles.x;
  cam.pitch = -angles.y;
  cam.roll = 180.0f - angles.z;
  dVector eye;
  dMatrix view;
  // Mode 2 is the cockpit. Its first frame faces free look forward (g_rot_x -180), the eye sits at
  // the cockpit offset along the body axes, and the mouse angles turn the view on top of the
  // body's.
  if (mode == 2) {
    if (!freecameraon) {
      freecameraon = true;
      g_rot_x = -180.0f;
      g_rot_y = 0.0f;
    }
    const float* c = vehicle[0].cockpit_posit;
    eye = dVector(m.posit.x + c[0] * m.right.x + c[1] * m.front.x + c[2] * m.up.x,
                  m.posit.y + c[0] * m.right.y + c[1] * m.front.y + c[2] * m.up.y,
                  m.posit.z + c[0] * m.right.z + c[1] * m.front.z + c[2] * m.up.z, 1.0f);
    cam.yaw += g_rot_x + 180.0f;
    cam.pitch += g_rot_y;
    dMatrix placed = m;
    placed.posit = eye;
    view = placed.Inverse() * dYawMatrix(g_rot_x * k) * dPitchMatrix(g_rot_y * k);
  } else {
    // The other modes sit camera_offset[0] + 12 units back along the body's right axis and
    // camera_offset[1] along up, looking along the body.
    const float back = vehicle[0].camera_offset[0] + 12.0f;
    const float upOff = vehicle[0].camera_offset[1];
    eye = dVector(m.posit.x - back * m.right.x + upOff * m.up.x,
                  m.posit.y - back * m.right.y + upOff * m.up.y,
                  m.posit.z - back * m.right.z + upOff * m.up.z, 1.0f);
    dMatrix placed = m;
    placed.posit = eye;
    view = placed.Inverse() * dYawMatrix(kPi);
  }
  cam.x = eye.x;
  cam.y = eye.y;
  cam.z = eye.z;
  // Here the view comes from the body matrix instead of StandardView; cam's angles only feed
  // StandardMatrix.
  glMultMatrixf(&view[0][0]);
  StandardMatrix();
  FinishMatrix();
}

}  // namespace

void SetCamera() {
  if (cinematicmode) {
    FlyBy();
    FinishMatrix();
    return;
  }
  if (!g_remembered_set) {
    g_remembered_set = true;
    for (int i = 0; i < 3; i++) g_remembered[i] = -vehicle[0].posit[i];
  }
  if (vehicle[0].posit[1] > 0.0f) {
    g_remembered[0] = cam.x;
    g_remembered[1] = cam.y;
    g_remembered[2] = cam.z;
  }
  // The fly-by comes first, then the pilot on foot, then the free view (mode 0 or the editor), the
  // chase (mode 1) and the body views (mode 2 and above).
  if (g_player_active && !editmode) {
    OnFoot();
  } else if (g_camera_mode == 0 || editmode) {
    freecameraon = false;
    StandardView(true);
    StandardMatrix();
    FinishMatrix();
  } else if (g_camera_mode == 1) {
    Chase();
  } else if (g_camera_mode >= 2) {
    BodyView(g_camera_mode);
  }
}

// Aims the fly-by at the first mission part's first target: a type 3 part's building when its body
// exists, otherwise the target point, and (0,0) with no mission part. Then it draws a timer of
// 300..599 and a heading of 0..359.
void CheckFakeCameraPosition() {
  float x = 0.0f, z = 0.0f;
  if (const game_missions_part_t* first = MissionPart(0)) {
    const game_missions_part_t& part = *first;
    const game_missions_target_t& target = part.target[0];
    const int i = target.target_object_index;
    if (part.type == 3 && i >= 0 && i < MAXBUILDINGS && i < MAX_BUILDINGS &&
        g_physic_building[i].body && g_physic_building[i].body->body) {
      const dMatrix m = TAV_PhysicBodyGetMatrix(g_physic_building[i].body->body);
      x = m.posit.x;
      z = m.posit.z;
    } else {
      // Other kinds, and a building target that does not exist, look at the target point.
      x = target.target_point[0];
      z = target.target_point[2];
    }
  }
  fakecam.x = x;
  fakecam.z = z;
  fakecam.y = GetLandHeight(x, z);
  fakecam.timer = static_cast<float>(300 + TAV_Rand() % 300);
  fakecam.heading = static_cast<float>(TAV_Rand() % 360);
}

void SetCinematicCam() {
  // When the timer drops below 0, the eye jumps to 250 below to 240 above the target on x and z in
  // steps of 10, 25 above the ground, with a new heading and timer.
  fakecam.timer -= 2.0f * g_rt;
  if (fakecam.timer >= 0.0f) return;
  cam.x = fakecam.x + 10.0f * static_cast<float>(TAV_Rand() % 50) - 250.0f;
  cam.z = fakecam.z + 10.0f * static_cast<float>(TAV_Rand() % 50) - 250.0f;
  cam.y = GetLandHeight(cam.x, cam.z) + 25.0f;
  fakecam.heading = static_cast<float>(TAV_Rand() % 360);
  fakecam.timer = static_cast<float>(300 + TAV_Rand() % 300);
}

float GetFakeCamTime() { return fakecam.timer; }
