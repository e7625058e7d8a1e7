// Effects of the game update that follow the helicopter's state: booking a crash once the main
// rotor is gone, getting caught in tree tops (shaking, losing the stabilisers, finally the rotor),
// the dust and spray the rotors blow off the ground and the sea, and the burning wreck's smoke.
// Leans on the helicopter record, the controller, the tree list, the particle pool and the sounds.
#include <cmath>
#include <cstdlib>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "calculates.h"
#include "collision.h"
#include "flares.h"
#include "loading.h"
#include "physic_controls.h"
#include "physic_update.h"
#include "physic_update_links.h"
#include "profiles.h"
#include "sounds.h"
#include "startup.h"
#include "terrain.h"
#include "trees.h"
#include "vehicles.h"

namespace {

// Tree-contact state (kept across level restarts: the restart rebuilds the controller).
bool czy_byla_kolizja_z_drzewami = false;
// g_timer at the first contact of a tree episode; the contact time measured from it raises gravity
// after 2500 and tears the rotor off after the drawn wait.
uint32_t czas_poczatek_kolizji = 0;
// Drawn once per episode as 5000 to 6999 in g_timer units, so the rotor goes at a slightly
// different moment each time.
int32_t czas_oczekiwanie_na_urwanie_wirnika = 0;
bool czy_wychodzimy_z_drzew = false;
uint32_t czas_poczatek_wychodzimy = 0;
// Delay before a freedom check fires: 1000 at first and after GameTreeContactClear, then redrawn
// as 500 to 1499 after each check.
int32_t czas_oczekiwania = 1000;
// Counts the checks started during one episode; the second disables two stabilisers, and the
// second and each later one adds random turns.
int32_t licznik_sprawdzania = 0;
// Reset at the top of GameCrashUpdate, so that update must run before GameTreeContactUpdate in the
// frame for the freedom check to see this frame's contact.
bool s_contact_this_frame = false;

// Last g_timer each emitter fired; both emit only when more than 26 units have passed.
uint32_t heliwind_particle_time = 0;
uint32_t helifire_particle_time = 0;

btRigidBody* Fuselage() { return g_helicopter.body ? g_helicopter.body->body : nullptr; }

float Length(const dVector& v) { return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z); }

// Yields -30 down to -149.
float RandAngleB() { return -30.0f - static_cast<float>(rand() % 120); }

}  // namespace

// Once the crash is booked, intact is false and every later call returns at once, so each crash is
// booked a single time.
void GameCrashUpdate() {
  s_contact_this_frame = false;
  if (!vehicle[0].intact) return;
  // The helicopter counts as crashed as soon as its main-rotor joint is gone, for instance after
  // HelicopterRemoveUpRotor on an earlier frame.
  const bool heli_crash = !FlightPlaneFlown() && !g_helicopter.up_rotor_joint;
  const bool plane_crash = FlightPlaneFlown() && FlightPlaneCrashed();
  if (!heli_crash && !plane_crash) return;

  float p[3] = {vehicle[0].posit[0], vehicle[0].posit[1], vehicle[0].posit[2]};
  TAV_PlaySound(sfx[14 + rand() % 3], p);
  for (int i : {3, 17, 18, 2, 13, 19}) TAV_SetVolume(sfx[i], 0.0f);
  // Stops the loop that ActionPlayerEnter starts and forgets any pending engine start or stop
  // sound.
  TAV_StopSound(sfx[29]);
  engineonoffsound = 0;
  // Fails the mission only if one was running; czywmisji is cleared so the failure music plays
  // once.
  if (czywmisji) {
    czywmisji = false;
    StopMusicAction();
    PlayMusicFailed();
  }
  player.spotlight_on = false;
  stats[2] += 1;  // crashes
  TAV_SetSoundReferenceDistance(sfx[12], 12.5f);
  TAV_PlaySound(sfx[12], p);
  // Clearing intact also lets GameWreckSmokeUpdate start the wreck's smoke.
  vehicle[0].intact = false;
  vehicle[0].pitch = 0.0f;
  for (int i = 0; i < 50; i++)
    AddFlare(0, p[0], p[1], p[2], 1.25f + (rand() % 100) * 0.025f,
             static_cast<float>(100 + rand() % 50), static_cast<float>(rand() % 360), RandAngleB(),
             0.25f + (rand() % 10) * 0.025f, 1.0f, 1.0f);
  for (int i = 0; i < 20; i++)
    AddFlare(2 + rand() % 3, p[0], p[1], p[2], 5.0f + (rand() % 200) * 0.1f,
             static_cast<float>(100 + rand() % 50), static_cast<float>(rand() % 360), RandAngleB(),
             0.125f + (rand() % 10) * 0.0125f, 1.0f, 1.0f);
}

void GameTreeContactUpdate() {
  const float px = vehicle[0].posit[0], py = vehicle[0].posit[1], pz = vehicle[0].posit[2];
  TAV_PhysicControl* control = g_helicopter.control;
  btRigidBody* body = Fuselage();
  // Trees are tested only while the helicopter is intact, has its rotor and lies inside the 0 to
  // 12500 square.
  if (vehicle[0].intact && g_helicopter.up_rotor_joint && px > 0.0f && px < 12500.0f &&
      pz > 0.0f && pz < 12500.0f && maxtreescoltab > 0 && tree) {
    const int n = maxtreescoltab > MAX_TREES_COLLISION ? MAX_TREES_COLLISION : maxtreescoltab;
    for (int k = 0; k < n; k++) {
      const int index = treescoltab[k];
      if (index < 0 || index >= MAX_TREES) continue;
      const tree_t& t = tree[index];
      if (!t.present) continue;
      // Cheap test first, within 25 of a point 1.5 sizes above the base, then two 4-unit spheres
      // at 0.55 and 0.35 of the model height H; a model 20 high gives H = 11, so the spheres sit
      // 11 and 3.85 above the base.
      if (!PointCollisionRadius3d(px, py, pz, t.x, t.y + 1.5f * t.size, t.z, 25.0f)) continue;
      const int slot = 6 + t.kind;
      if (slot < 0 || slot >= 300) continue;
      const float H = 0.55f * (m_model[slot].box_max[1] - m_model[slot].box_min[1]);
      if (!PointCollisionRadius3d(px, py, pz, t.x, t.y + H, t.z, 4.0f) &&
          !PointCollisionRadius3d(px, py, pz, t.x, t.y + 0.35f * H, t.z, 4.0f))
        continue;

      float p[3] = {px, py, pz};
      AddFlare(14, px, py, pz, 0.125f + (rand() % 100) * 0.0025f,
               static_cast<float>(100 + rand() % 50), static_cast<float>(rand() % 360),
               static_cast<float>(rand() % 360), 0.25f + (rand() % 10) * 0.025f, 1.0f, 1.0f);
      // At g_rt = 1 shake is 5, so about one frame in five jolts the pitch by 2.5 to 4.5; at g_rt
      // near 0 shake is 1 and every frame jolts.
      const int shake = static_cast<int>(4.0f * g_rt + 1.0f);
      if (shake > 0 && rand() % shake == 0) {
        vehicle[0].pitch += (5 + rand() % 5) * 0.5f * g_rt;
        TAV_PlaySound(sfx[8], p);
      }
      // Redrawn as 100 to 299 on every frame in contact.
      player.control_scale = static_cast<float>(100 + rand() % 200);
      if (!czy_byla_kolizja_z_drzewami) {
        czy_byla_kolizja_z_drzewami = true;
        czas_poczatek_kolizji = g_timer;
        czas_oczekiwanie_na_urwanie_wirnika = 5000 + rand() % 2000;
      }
      // A check is armed only when none is pending, so the counter rises once per check cycle, not
      // per frame.
      if (!czy_wychodzimy_z_drzew) {
        czy_wychodzimy_z_drzew = true;
        czas_poczatek_wychodzimy = g_timer;
        licznik_sprawdzania++;
        if (control && licznik_sprawdzania == 2) {
          control->EnableAngularStabiliseUp(false);
          control->EnableAngularStabiliseRight(false);
        }
        if (control && licznik_sprawdzania >= 2) {
          // Gives 0 to 24 or -25 to -49, about half the draws negative.
          auto turn = []() {
            const int v = rand() % 50;
            return static_cast<float>(v >= 25 ? -v : v);
          };
          if (rand() % 100 < 60) control->SetAngularFront(turn());
          if (rand() % 100 < 60) control->SetAngularUp(turn());
          if (rand() % 100 < 60) control->SetAngularRight(turn());
        }
      }
      const uint32_t t_contact = g_timer - czas_poczatek_kolizji;
      // After 2500 of contact, gravity on the fuselage is raised from -10 to -12.5, pulling the
      // craft down into the trees.
      if (t_contact > 2500u && g_helicopter.up_rotor_joint && body)
        TAV_PhysicBodySetGravity(body, btVector3(0.0f, -12.5f, 0.0f));
      // Widened to signed 64 bits so the unsigned elapsed time compares correctly with the signed
      // wait.
      if (static_cast<int64_t>(t_contact) > czas_oczekiwanie_na_urwanie_wirnika)
        HelicopterRemoveUpRotor();  // the next frame books the crash
      s_contact_this_frame = true;
    }
  }

  // Freedom check: a pending check finds whether this frame was free of the trees.
  if (czy_byla_kolizja_z_drzewami && czy_wychodzimy_z_drzew &&
      static_cast<int64_t>(g_timer - czas_poczatek_wychodzimy) > czas_oczekiwania) {
    // The check fires on a later frame than the one that armed it, because the arming frame's
    // elapsed time is zero.
    czas_oczekiwania = 500 + rand() % 1000;
    czy_wychodzimy_z_drzew = false;
    // A check landing on a frame with contact only disarms itself, and the next contact arms a new
    // one; only a contact-free frame ends the episode, restoring the stabilisers and, with the
    // engine on, the normal gravity of -10.
    if (!s_contact_this_frame) {
      czy_byla_kolizja_z_drzewami = false;
      licznik_sprawdzania = 0;
      if (control) {
        control->EnableAngularStabiliseUp(true);
        control->EnableAngularStabiliseRight(true);
      }
      if (g_helicopter.up_rotor_joint && player.engine_on && body)
        TAV_PhysicBodySetGravity(body, btVector3(0.0f, -10.0f, 0.0f));
    }
  }
}

void GameRotorWashUpdate() {
  if (g_timer - heliwind_particle_time <= 26u) return;
  heliwind_particle_time = g_timer;

  float qx = vehicle[0].posit[0], qy = vehicle[0].posit[1], qz = vehicle[0].posit[2];
  float ground = vehicle[0].land_height;
  float w = player.engine_power;
  if (g_helicopter.up_rotor && g_helicopter.up_rotor->body) {
    const dMatrix m = TAV_PhysicBodyGetMatrix(g_helicopter.up_rotor->body);
    qx = m.posit.x;
    qy = m.posit.y;
    qz = m.posit.z;
    ground = GetLandHeight(qx, qz);
    // w is twice the rotor's angular speed times the degree-to-radian factor, so 50 gives about
    // 1.75 and a stopped rotor gives 0, which emits nothing.
    w = 2.0f * 0.017453292f * Length(TAV_PhysicBodyGetAngularVelocity(g_helicopter.up_rotor->body));
  }
  // Height is clamped to the ground so a rotor below it counts as standing on it.
  float top = fmaxf(qy, ground);
  // Positive ground is land, where dust rises while the rotor is within 40 of it; otherwise sea
  // spray rises while the rotor is within 25 of height 0. The constant factors only keep the sign.
  if (ground > 0.0f) {
    if ((40.0f - (top - ground)) * w * 50.0f * 12.5f > 0.0f) {
      // Truncated, so g_rt = 1 gives 3 particles and a g_rt below 1/3 gives none.
      const int n = static_cast<int>(3.0f * g_rt);
      for (int i = 0; i < n; i++)
        AddFlare(6, qx, ground, qz, 5.0f * w, static_cast<float>(40 + rand() % 50),
                 static_cast<float>(rand() % 360), -(rand() % 100) * 0.1f, 0.25f, 1.0f, 1.0f);
    }
  } else if ((25.0f - top) * w * 50.0f * 12.5f > 0.0f) {
    const int n = static_cast<int>(3.0f * g_rt);
    for (int i = 0; i < n; i++)
      AddFlare(7, qx, fmaxf(ground, 0.1f), qz, 3.0f * w, static_cast<float>(40 + rand() % 50),
               static_cast<float>(rand() % 360), -(rand() % 100) * 0.25f, 0.125f, 1.0f, 1.0f);
  }

  // The tail rotor blows dust only over land, five particles per unit of g_rt.
  if (g_helicopter.back_rotor && g_helicopter.back_rotor->body) {
    const dMatrix m = TAV_PhysicBodyGetMatrix(g_helicopter.back_rotor->body);
    qx = m.posit.x;
    qy = m.posit.y;
    qz = m.posit.z;
    ground = GetLandHeight(qx, qz);
    w = 2.0f * 0.017453292f * Length(TAV_PhysicBodyGetAngularVelocity(g_helicopter.back_rotor->body));
    top = fmaxf(qy, ground);
    if (ground > 0.0f && (40.0f - (top - ground)) * w * 50.0f * 12.5f > 0.0f) {
      const int n = static_cast<int>(5.0f * g_rt);
      for (int i = 0; i < n; i++)
        AddFlare(6, qx, ground, qz, 1.5f * w, static_cast<float>(40 + rand() % 50),
                 static_cast<float>(rand() % 360), -(rand() % 100) * 0.1f, 0.25f, 1.0f, 1.0f);
    }
  }
}

void GameWreckSmokeUpdate() {
  if (vehicle[0].intact || vehicle[0].posit[1] <= 0.0f) return;
  // A flown aeroplane that is still whole never smokes, even when the helicopter record says not
  // intact.
  if (FlightPlaneFlown() && !FlightPlaneCrashed()) return;
  if (g_timer - helifire_particle_time <= 26u) return;
  helifire_particle_time = g_timer;
  AddFlare(0, vehicle[0].posit[0], vehicle[0].posit[1], vehicle[0].posit[2],
           0.625f + (rand() % 50) * 0.025f, static_cast<float>(15 + rand() % 25),
           static_cast<float>(rand() % 360), -80.0f - static_cast<float>(rand() % 20),
           0.05f + (rand() % 10) * 0.005f, 1.0f, 1.0f);
}

// The start times are left as they are; each new episode or check writes them again before they
// are read.
void GameTreeContactClear() {
  czy_byla_kolizja_z_drzewami = false;
  czy_wychodzimy_z_drzew = false;
  czas_oczekiwania = 1000;
  licznik_sprawdzania = 0;
  heliwind_particle_time = helifire_particle_time = 0;
}

// True from the first tree contact until a freedom check finds a frame with no contact.
bool GameTreeContact() { return czy_byla_kolizja_z_drzewami; }
