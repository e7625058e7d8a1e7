// The extra aircraft's keyword file "%splane.ini" and its assembly: the body from the aircraft
// model, the part slots with drawn-only or hinged parts, the controller from "%splane_phy.ini",
// the door and chemical joints, and the level-start build and reset. Leans on the physics layer
// (bodies, hinges), the controller, the physics world, the terrain height and the content list.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "airplane.h"
#include "dlc.h"
#include "init.h"
#include "physic.h"
#include "tav_string.h"
#include "terrain.h"

namespace {

const int kLineMax = 254;

char* CopyText(const char* text) {
  size_t n = strlen(text);
  char* copy = new char[n + 1];
  memcpy(copy, text, n + 1);
  return copy;
}

void LogPath(const char* what, const char* path) {
  char text[700];
  snprintf(text, sizeof(text), "%s %s", what, path);
  AddToLog(text);
}

bool PartIndex(const TAV_PlaneObject* plane, const char* word, int& i) {
  i = atoi(word);
  return plane->part && i >= 0 && i < plane->max_part;
}

// Takes part i's hinge out of the world and deletes it.
void DropHinge(t_plane_part& p) {
  if (!p.hinge) return;
  if (p.body && p.body->world) p.body->world->removeConstraint(p.hinge);
  delete p.hinge;
  p.hinge = nullptr;
}

// Before a body goes away, every hinge that holds on to it goes first.
void DropHingesOn(TAV_PlaneObject* plane, btRigidBody* body) {
  if (!body || !plane->part) return;
  for (int j = 0; j < plane->max_part; j++) {
    t_plane_part& p = plane->part[j];
    if (p.hinge && (&p.hinge->getRigidBodyA() == body || &p.hinge->getRigidBodyB() == body))
      DropHinge(p);
  }
}

// A body object whose shape could not be made holds no Bullet body: it is never kept, so every
// user of the record can rely on "body set" meaning "a body in the world".
TAV_PhysicRigid* Usable(TAV_PhysicRigid* rigid) {
  if (rigid && !rigid->body) {
    delete rigid;
    return nullptr;
  }
  return rigid;
}

void MakeBody(TAV_PlaneObject* plane, const char* path) {
  if (!plane->model.Load(path, false)) LogPath("aeroplane model missing:", path);
  plane->model.LoadTextures();
  if (plane->body) {
    // A second "#model" line replaces the body; hinged parts lose their hinge to the old one.
    DropHingesOn(plane, plane->body->body);
    delete plane->control;
    plane->control = nullptr;
    delete plane->body;
    plane->body = nullptr;
  }
  if (!m_dynamicsWorld) return;
  plane->body = Usable(new TAV_PhysicRigid(m_dynamicsWorld, &plane->model, plane->mass,
                                           plane->collision, plane->start_matrix));
  if (!plane->body) AddToLog("aeroplane body could not be built, shape code", plane->collision);
}

// An aircraft has a handful of moving parts; a larger count is a damaged file, not a reason to
// allocate hundreds of megabytes.
constexpr int kMaxPlaneParts = 64;

void MakeParts(TAV_PlaneObject* plane, int n) {
  if (n <= 0) return;
  if (n > kMaxPlaneParts) {
    AddToLog("aeroplane \"#max_part\" too large, capped at 64:", n);
    n = kMaxPlaneParts;
  }
  // A repeated "#max_part" replaces the slots: the old ones (and any bodies and hinges they had)
  // are released first instead of being lost.
  TAV_PlaneFreeParts(plane);
  plane->part = new t_plane_part[n];
  plane->max_part = n;
  plane->part_num = 0;
}

void PartModel(TAV_PlaneObject* plane, int i, const char* path, const char* joint) {
  t_plane_part& p = plane->part[i];
  if (!p.model.Load(path, false)) LogPath("aeroplane part model missing:", path);
  p.model.LoadTextures();
  int j = plane->model.FindJointByName(joint);
  if (j >= 0 && j < plane->model.num_joints && plane->model.joints) {
    for (int k = 0; k < 3; k++) p.pivot[k] = plane->model.joints[j].position[k];
  }
  if (i + 1 > plane->part_num) plane->part_num = i + 1;
}

void PartJoint(TAV_PlaneObject* plane, int i, int parent, float mass) {
  if (parent == i) return;
  if (parent >= plane->max_part) parent = plane->max_part - 1;
  if (parent == i) return;
  btRigidBody* parent_body = nullptr;
  if (parent < 0) {
    parent_body = plane->body ? plane->body->body : nullptr;
  } else {
    TAV_PhysicRigid* b = plane->part[parent].body;
    parent_body = b ? b->body : nullptr;
  }
  if (!parent_body || !(mass > 0) || !m_dynamicsWorld) return;
  t_plane_part& p = plane->part[i];
  dVector axis(0, 0, 0, 1);
  if (p.axis >= 0 && p.axis <= 2) axis[p.axis] = 1;
  const dMatrix& S = plane->start_matrix;
  dMatrix at = S;
  at.posit = dVector(p.pivot[0] * S.front.x + p.pivot[1] * S.up.x + p.pivot[2] * S.right.x + S.posit.x,
                     p.pivot[0] * S.front.y + p.pivot[1] * S.up.y + p.pivot[2] * S.right.y + S.posit.y,
                     p.pivot[0] * S.front.z + p.pivot[1] * S.up.z + p.pivot[2] * S.right.z + S.posit.z,
                     1);
  // A second joint line for the same part replaces its body and hinge.
  if (p.body) {
    DropHingesOn(plane, p.body->body);
    delete p.body;
    p.body = nullptr;
  }
  p.mass = mass;
  p.body = Usable(new TAV_PhysicRigid(m_dynamicsWorld, &p.model, mass, TAV_PHYSIC_SPHERE, at));
  if (!p.body) return;
  p.body->body->setGravity(btVector3(0, 0, 0));
  p.hinge = TAV_PhysicJointHinge(parent_body, p.body->body, axis, false);
  if (p.hinge) m_dynamicsWorld->addConstraint(p.hinge, true);
}

void Prepare(TAV_PlaneObject* plane, const char* line) {
  char** w = nullptr;
  int n = TAV_ExtractArgLine(line, &w);
  if (n <= 0) {
    TAV_FreeArgLine(w, 0);  // the split allocates its list even for a blank line
    return;
  }
  const char* key = w[0];
  auto is = [key](const char* k) { return strcasecmp(key, k) == 0; };
  struct {
    const char* key;
    float* field;
  } floats[] = {{"#speed_max", &plane->speed_max},
                {"#maximum_height_beg", &plane->maximum_height_beg},
                {"#maximum_height_end", &plane->maximum_height_end},
                {"#air_resistance", &plane->air_resistance},
                {"#manual_brake", &plane->manual_brake},
                {"#contact_brake", &plane->contact_brake},
                {"#rudder_angular_up", &plane->rudder_angular_up},
                {"#rudder_angular_right", &plane->rudder_angular_right},
                {"#engine_accelerate", &plane->engine_accelerate},
                {"#autohover_speed_angular_up", &plane->autohover_speed_angular_up},
                {"#autohover_speed_angular_right", &plane->autohover_speed_angular_right},
                {"#angular_front_multiplier", &plane->angular_front_multiplier},
                {"#angular_right_multiplier", &plane->angular_right_multiplier},
                {"#angular_up_multiplier", &plane->angular_up_multiplier},
                {"#linear_front_multiplier", &plane->linear_front_multiplier},
                {"#mass", &plane->mass},
                {"#fuel_max", &plane->fuel_max},
                {"#fuel_consumption", &plane->fuel_consumption},
                {"#chemical_max", &plane->chemical_max}};
  bool done = false;
  for (auto& f : floats) {
    if (is(f.key)) {
      if (n >= 2) *f.field = (float)atof(w[1]);
      done = true;
      break;
    }
  }
  int i = 0;
  if (done) {
  } else if (is("#name")) {
    if (n >= 2) {
      delete[] plane->name;
      plane->name = CopyText(w[1]);
    }
  } else if (is("#collision")) {
    if (n >= 2) plane->collision = TAV_GetCollisionType(w[1]);
  } else if (is("#model")) {
    if (n >= 2) MakeBody(plane, w[1]);
  } else if (is("#max_part")) {
    if (n >= 2) MakeParts(plane, atoi(w[1]));
  } else if (is("#part_model")) {
    if (n >= 4 && PartIndex(plane, w[1], i)) PartModel(plane, i, w[2], w[3]);
  } else if (is("#part_rot")) {
    if (n >= 5 && PartIndex(plane, w[1], i))
      for (int k = 0; k < 3; k++) plane->part[i].rot[k] = (float)atof(w[2 + k]);
  } else if (is("#part_pivot")) {
    if (n >= 5 && PartIndex(plane, w[1], i)) {
      int axis = atoi(w[2]);
      // The axis picks a vector component and a rotation order: only 0, 1 and 2 exist.
      if (axis >= 0 && axis <= 2) plane->part[i].axis = axis;
      plane->part[i].deflection = (float)atof(w[3]);
      plane->part[i].pivot_hi = (float)atof(w[4]);
    }
  } else if (is("#part_control")) {
    if (n >= 4 && PartIndex(plane, w[1], i)) {
      plane->part[i].control_kind = atoi(w[2]);
      plane->part[i].control_value = (float)atof(w[3]);
    }
  } else if (is("#part_joint")) {
    if (n >= 4 && PartIndex(plane, w[1], i)) PartJoint(plane, i, atoi(w[2]), (float)atof(w[3]));
  }
  TAV_FreeArgLine(w, n);
}

// Path of a file of the aircraft: the name is a prefix of the file name.
bool PlanePath(char* out, size_t size, const char* name, const char* file) {
  int n = snprintf(out, size, "%s%s", name ? name : "", file);
  return n > 0 && (size_t)n < size;
}

}  // namespace

bool TAV_LoadPlaneData(const char* path, TAV_PlaneObject* plane) {
  if (!path || !plane) return false;
  FILE* f = fopen(path, "rt");
  if (!f) return false;
  char line[kLineMax + 1];
  int len = 0;
  bool skipping = false;  // the rest of an over-long line
  for (;;) {
    int c = fgetc(f);
    bool end = c == EOF || c == '\n' || c == 0xFF;
    if (!end) {
      if (len < kLineMax && !skipping)
        line[len++] = (char)c;
      else
        skipping = true;
      continue;
    }
    while (len > 0 && line[len - 1] == '\r') len--;
    line[len] = 0;
    if (len >= 2) Prepare(plane, line);
    len = 0;
    skipping = false;
    if (c == EOF) break;
  }
  fclose(f);
  return true;
}

void TAV_InitPlaneObject(TAV_PlaneObject* plane, const char* name, int, dMatrix start) {
  if (!plane) return;
  TAV_PlaneFreeParts(plane);
  plane->max_part = 0;
  plane->part_num = 0;
  plane->chemical_joint = -1;
  plane->smoke_time = 0;
  plane->door0_joint = plane->door1_joint = -1;
  plane->start_matrix = start;
  char path[600];
  if (!PlanePath(path, sizeof(path), name, "plane.ini") || !TAV_LoadPlaneData(path, plane))
    LogPath("aeroplane definition missing:", path);
  plane->fuel = plane->fuel_max;
  if (!plane->body) return;
  plane->body->body->setActivationState(DISABLE_DEACTIVATION);
  delete g_physic_control_definition_plane;
  g_physic_control_definition_plane = new TAV_PhysicControlDefinition;
  if (PlanePath(path, sizeof(path), name, "plane_phy.ini"))
    g_physic_control_definition_plane->Load(path);
  delete plane->control;
  plane->control = new TAV_PhysicControl(plane->body->body, g_physic_control_definition_plane);
  plane->control->EnableAngularStabilise(false);
  plane->chemical_joint = plane->model.FindJointByComment("#chemical");
  plane->door0_joint = plane->model.FindJointByName("#door0");
  if (plane->door0_joint >= 0 && plane->door0_joint < plane->model.num_joints &&
      plane->model.joints[plane->door0_joint].comment)
    plane->door_radius = (float)atof(plane->model.joints[plane->door0_joint].comment);
  plane->door1_joint = plane->model.FindJointByName("#door1");
}

void AddPhysicPlane(int index) {
  TAV_FreePlaneObject(&g_plane_object);
  dMatrix start = GetIdentityMatrix();
  start.posit = dVector(mapstartgx, GetLandHeight(mapstartgx, mapstartgz) + 2, mapstartgz, 1);
  start = dYawMatrix(mapstartgr * 0.017453292f) * start;
  const char* name = nullptr;
  if (index >= 0 && index < g_heli_dlc.count && index < DLC_MAX_PLANES) name = g_heli_dlc.names[index];
  if (!name) {
    AddToLog("no aeroplane in the list at", index);
    g_plane_object.start_matrix = start;
  } else {
    TAV_InitPlaneObject(&g_plane_object, name, 0, start);
  }
  g_plane_object.crash = 0;
}

void TAV_ResetPlaneObject(TAV_PlaneObject* plane) {
  if (!plane) return;
  TAV_FreePlaneObject(plane);
  AddPhysicPlane(g_heli_dlc.selected);
  plane->engine_on = 0;
  plane->thrust = 0;
  plane->roll_input = plane->yaw_input = plane->pitch_input = 0;
  plane->speed = 0;
  plane->engine_spool = 0;
  plane->autohover = 1;
}
