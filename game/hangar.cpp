// The hangar scene between the menu and a flight: the hall, the chosen helicopter on the floor, a
// pilot walking about and a mechanic at the door, and the wall clock, seen from a fixed place under
// cascaded shadows, light shafts and the screen effects; the player turns the view with the mouse
// and acts on the object looked at (monitor, tablet, TV, statistics board, exit sign, free-flight
// sign). Also the text boxes the front end shares and the hangar's shadow caster. Leans on the
// models, the walkers, the cascaded shadows, the GLSL binders, the font, the profile files and the
// monitor screens of hangaraddons.cpp.
#include "hangar.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "TAV_CascadedShadow.h"
#include "TAV_Matrix.h"
#include "TAV_Ms3d_model.h"
#include "dMatrix.h"
#include "dlc.h"
#include "font.h"
#include "hud.h"
#include "init.h"
#include "keys.h"
#include "loading.h"
#include "menu.h"
#include "menu_input.h"
#include "menu_screen.h"
#include "missions.h"
#include "missions_actors.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "tav_sound_openal.h"
#include "tav_sys.h"
#include "vehicles.h"

dMatrix g_heli_matrix;
float cams[5];
bool undiscov = false;
float showundiscovtext = 0;
int remlastheli = 0;
bool showweathertable = false, showstatstable = false;
bool escbutton = false;
float mainscale = 0;
int ble_4 = 10;
char helinamem[100];
t_actor_walker actor_walker, actor_walker_mechanic;
float heliheight, helilength, heliweight, helispeed, helirange, heliceiling;

namespace {

constexpr float kDeg = 0.017453292f;
const int kItemLabel[HANGAR_ITEMS] = {57, 30, 45, 47, 48, 49};
float s_sinmark = 0;
bool s_first_frame = false;  // the motion-blur program starts from the first view
// Developer key latches.
bool s_ddd = false, s_ble[8] = {false, false, false, false, false, false, false, false}, s_but_home = false;

// The rotors as the helicopter's placement carries them (the model matrix is current).
void RenderRotors() {
  if (vehicle[0].add_max > 0) {
    glPushMatrix();
    glTranslatef(0, vehicle[0].up_rotor_y, vehicle[0].up_rotor_z);
    RenderMs3d(1);
    glPopMatrix();
  }
  if (vehicle[0].add_max > 1) {
    glPushMatrix();
    glTranslatef(0, vehicle[0].back_rotor_y, vehicle[0].back_rotor_z);
    RenderMs3d(2);
    glPopMatrix();
  }
}

void HangarView() {
  glRotatef(cams[4], 1, 0, 0);
  glRotatef(cams[3], 0, 1, 0);
  glTranslatef(-cams[0], -cams[1], -cams[2]);
}

// Projects a point of the current view to whole pixels, bounded as the flight's sun is: the
// mouse look can turn an item or the sun onto the camera plane.
void ProjectToPixels(const GLdouble mv[16], const GLdouble pr[16], const GLint vp[4], float x, float y, float z,
                     float& px, float& py) {
  GLdouble wx = 0, wy = 0, wz = 0;
  gluProject(x, y, z, mv, pr, vp, &wx, &wy, &wz);
  px = static_cast<float>(ProjectedPixel(wx));
  py = static_cast<float>(ProjectedPixel(wy));
}

}  // namespace

void HangarLookedAt(bool looked[HANGAR_ITEMS], float px[HANGAR_ITEMS], float py[HANGAR_ITEMS], int& sun_x,
                    int& sun_y) {
  GLdouble mv[16], pr[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  float sx = 0, sy = 0;
  ProjectToPixels(mv, pr, vp, 0, 200, 600, sx, sy);
  sun_x = static_cast<int>(sx);
  sun_y = static_cast<int>(sy);
  const float yaw = cams[3] * kDeg, pitch = cams[4] * kDeg;
  const float ax = cams[0] + sinf(yaw) * cosf(pitch), ay = cams[1] - sinf(pitch),
              az = cams[2] - cosf(yaw) * cosf(pitch);
  for (int i = 0; i < HANGAR_ITEMS; i++) {
    const float* p = g_hangar_item_point[i];
    ProjectToPixels(mv, pr, vp, p[0], p[1], p[2], px[i], py[i]);
    const float da = (p[0] - ax) * (p[0] - ax) + (p[1] - ay) * (p[1] - ay) + (p[2] - az) * (p[2] - az);
    const float dc = (p[0] - cams[0]) * (p[0] - cams[0]) + (p[1] - cams[1]) * (p[1] - cams[1]) +
                     (p[2] - cams[2]) * (p[2] - cams[2]);
    looked[i] = px[i] > 0.35f * scwidth && px[i] < 0.65f * scwidth && py[i] > 0.35f * scheight &&
                py[i] < 0.65f * scheight && da < dc;
  }
}

namespace {

void RenderClock() {
  const time_t now = time(nullptr);
  struct tm tmv;
  localtime_r(&now, &tmv);
  glPushMatrix();
  glTranslatef(-12.64f, 2.54f, 10.09f);
  if (c_model[0].num_triangles) c_model[0].Render();
  const float angles[3] = {static_cast<float>(tmv.tm_hour * 30 + tmv.tm_min / 2), tmv.tm_min * 6.0f,
                           tmv.tm_sec * 6.0f};
  for (int k = 0; k < 3; k++) {
    if (!c_model[k + 1].num_triangles) continue;
    glPushMatrix();
    glRotatef(angles[k], 1, 0, 0);
    c_model[k + 1].Render();
    glPopMatrix();
  }
  glPopMatrix();
}

void BindUnit(int unit, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  glActiveTexture(GL_TEXTURE0);
}

// A group drawn alone takes its coordinates on unit 0 (a model pass may leave another unit's
// coordinate array current).
void RenderGroupOnUnit0(TAV_Ms3d_model& m, int group) {
  glClientActiveTexture(GL_TEXTURE0);
  m.RenderGeometryGroup(group);
}

// Texture ids of a group's material (0 when the group or material is missing).
void GroupTextures(TAV_Ms3d_model& m, int group, GLuint& colour, GLuint& unit4) {
  const ms3d_material_t* mat = m.GetMaterial(m.GetGroupMaterialIndex(m.GetGroup(group)));
  colour = mat ? mat->texture_id : 0;
  unit4 = mat ? mat->texture_unit4_id : 0;
}

// The pilot and the mechanic, lit like people outside.
void RenderWalkers() {
  BindUnit(2, gTexture[35]);
  BindUnit(1, gTexture[74]);
  for (t_actor_walker* w : {&actor_walker, &actor_walker_mechanic}) {
    useMan(0, w->actor.posit.y + 3, 0, 0);
    ActorWalkerRender(w);
  }
  glUseProgram(0);
}

void RenderHall(float black) {
  GLfloat light[4] = {11000, 12000, 24000, 1};
  useHangar(1.0f, light, black);
  GLuint colour = 0, unit4 = 0;
  GroupTextures(b_model[100], 0, colour, unit4);
  BindUnit(3, gTexture[93]);
  BindUnit(1, unit4);
  if (b_model[100].num_triangles) b_model[100].Render();
  GLfloat fittings[4] = {12000, 20000, 25000, 1};
  useHangar(1.0f, fittings, black);
  for (int g = 0; g < 3 && g < b_model[101].GetNumGroups(); g++) {
    GroupTextures(b_model[101], g, colour, unit4);
    BindUnit(1, unit4);
    BindUnit(0, colour);
    RenderGroupOnUnit0(b_model[101], g);
  }
  glUseProgram(0);
}

}  // namespace

void HangarPerspective(int w, int h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(50.0, static_cast<double>(w) / h, 0.1, 5000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  HangarView();
  // The hall's passes cull back faces, as the flight's scene passes do: the loading screen leaves
  // front faces culled, which turned every model inside out and hid the one-sided screens.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
}

void HangarLookAt(int item) {
  if (item < 0 || item >= HANGAR_ITEMS) return;
  const float dx = g_hangar_item_point[item][0] - cams[0];
  const float dy = g_hangar_item_point[item][1] - cams[1];
  const float dz = g_hangar_item_point[item][2] - cams[2];
  const float len = sqrtf(dx * dx + dy * dy + dz * dz);
  if (len <= 0) return;
  cams[4] = -asinf(dy / len) / kDeg;
  cams[3] = atan2f(dx, -dz) / kDeg;
  if (cams[3] < 0) cams[3] += 360;
}

void RenderHangarScreens() {
  glEnable(GL_TEXTURE_2D);
  const GLboolean lit = glIsEnabled(GL_LIGHTING);
  glDisable(GL_LIGHTING);
  // A screen lies on its case's front face: pulled forward so the case does not hide it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -4);
  glColor4f(1, 1, 1, 1);
  const struct {
    int group;
    GLuint texture;
  } kScreens[3] = {{4, texturetv}, {5, texturetablet}, {3, textureshadow}};
  for (const auto& s : kScreens) {
    if (s.group >= b_model[101].GetNumGroups()) continue;
    BindUnit(0, s.texture);
    RenderGroupOnUnit0(b_model[101], s.group);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  if (lit) glEnable(GL_LIGHTING);
}

void RenderHangarOutside() {
  // The fittings' groups past the three screens show what lies beyond the open door, in full
  // daylight: unlit, with their own pictures.
  glEnable(GL_TEXTURE_2D);
  const GLboolean lit = glIsEnabled(GL_LIGHTING);
  glDisable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
  for (int g = 6; g < b_model[101].GetNumGroups(); g++) {
    GLuint colour = 0, unit4 = 0;
    GroupTextures(b_model[101], g, colour, unit4);
    BindUnit(0, colour);
    RenderGroupOnUnit0(b_model[101], g);
  }
  if (lit) glEnable(GL_LIGHTING);
}

namespace {

void BindColour(GLuint fbo, GLuint colour) {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
  if (fbo) glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colour, 0);
}

// The 2-D projection over w x h pixels, with no buffer object in the way of the quads and plain
// texturing on unit 0 (the model passes may leave it off).
void Flat(int w, int h) {
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  glClientActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDisable(GL_ALPHA_TEST);
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, 0, h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void CopyInto(GLuint texture, int w, int h) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
}

void FullQuad(GLuint texture) {
  DrawBQuad(static_cast<int>(texture), 0, 1, 0, 1, 0, static_cast<float>(scwidth), 0, static_cast<float>(scheight));
}

// Light shafts: the hall's silhouette against the bright door blurred from the sun's pixel, at
// the small size.
void RenderShafts(int sun_x, int sun_y) {
  HangarPerspective(rozmx, rozmy);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  RenderHall(1.0f);
  glDisable(GL_DEPTH_TEST);
  Flat(rozmx, rozmy);
  glColor4f(1, 1, 1, 1);
  CopyInto(textureblow, rozmx, rozmy);
  for (int k = 0; k < 5; k++) {
    useRays(0.1f, 1.0f, 0.7f, sun_x, sun_y);
    DrawBQuad(static_cast<int>(textureblow), 0, 1, 0, 1, static_cast<float>(-rozmx), static_cast<float>(rozmx),
              static_cast<float>(-rozmy), static_cast<float>(rozmy));
    glUseProgram(0);
    CopyInto(textureblow, rozmx, rozmy);
  }
  glEnable(GL_DEPTH_TEST);
}

void MotionBlurMatrices() {
  if (!showmotionblur) return;
  float mv[16], inv[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  mv[12] *= 0.01f;
  mv[13] *= 0.01f;
  mv[14] *= 0.01f;
  memcpy(&g_amatrix[0][0], mv, sizeof mv);
  FastInvert4(mv, inv);
  memcpy(&g_mmatrix[0][0], inv, sizeof inv);
  if (s_first_frame) {
    useMotion();
    glUseProgram(0);
    s_first_frame = false;
  }
}

// The hall, the walkers, the helicopter and the clock into the screen framebuffer.
void RenderScene() {
  if (sFBO) {
    BindColour(sFBO, texturebloom);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, texturez, 0);
  }
  HangarPerspective(scwidth, scheight);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  TAV_CascadedShadowUpdateFarBound();
  MotionBlurMatrices();
  glColor4f(1, 1, 1, 1);
  RenderWalkers();
  RenderHelicopterLit(true);
  RenderHall(0);
  RenderHangarScreens();
  RenderHangarOutside();
  RenderClock();
}

// The outline of the first looked-at item into backgroundtexture, keeping the scene's depth.
void RenderOutline(const bool looked[HANGAR_ITEMS]) {
  BindColour(sFBO, backgroundtexture);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  static const int kOutline[HANGAR_ITEMS][2] = {{HANGAR_MONITOR, 0}, {HANGAR_TV, 2},          {HANGAR_TABLET, 1},
                                                {HANGAR_EXIT, 5},    {HANGAR_FREEFLIGHT, 6}, {HANGAR_STATS, 4}};
  for (const auto& o : kOutline) {
    if (!looked[o[0]]) continue;
    if (menu_model[o[1]].num_triangles) {
      glDisable(GL_TEXTURE_2D);
      glColor4f(1, 1, 1, 1);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-15, 0);
      menu_model[o[1]].Render();
      glDisable(GL_POLYGON_OFFSET_FILL);
      glEnable(GL_TEXTURE_2D);
    }
    break;
  }
  glClearColor(1, 1, 1, 1);
}

// The outline blurred and laid pulsing over the scene on the window.
void Compose() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  Flat(scwidth, scheight);
  glColor4f(1, 1, 1, 1);
  for (int k = 0; k < 2; k++) {
    BindColour(sFBO, textureframe);
    useBlur1(static_cast<float>(scheight) / scwidth, 1);
    FullQuad(backgroundtexture);
    BindColour(sFBO, backgroundtexture);
    useBlur2(1, 1);
    FullQuad(textureframe);
  }
  glUseProgram(0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  FullQuad(texturebloom);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE);
  FullQuad(backgroundtexture);
  s_sinmark += 0.2f * g_rt;
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, (sinf(s_sinmark) + 1) * 0.5f);
  FullQuad(texturebloom);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_BLEND);
}

// The window copied and drawn back through one program.
void PostStep(void (*bind)()) {
  CopyInto(texturebloom, scwidth, scheight);
  bind();
  FullQuad(texturebloom);
  glUseProgram(0);
}

void PostProcess() {
  CopyInto(texturebloom, scwidth, scheight);
  BindUnit(1, texturez);
  if (showmotionblur) {
    useMotion();
    FullQuad(texturebloom);
    glUseProgram(0);
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_CONSTANT_ALPHA);
  FullQuad(textureblow);
  glDisable(GL_BLEND);
  PostStep([] { useHangb(0.2f); });
  PostStep([] { useMenu(1.7f, 0, 0.5f, 0.05f, 0.1f, 0); });
  PostStep([] { useFinal(static_cast<float>(scwidth), static_cast<float>(scheight)); });
  PostStep(useTone2);
  PostStep([] { useFinal(static_cast<float>(scwidth), static_cast<float>(scheight)); });
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The cascaded shadows of the hall from the fixed sun, seen from the hangar camera.
void RenderShadowMaps() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  HangarPerspective(rozmx, rozmy);
  const GLfloat light[4] = {-10000, 26000, 34000, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  if (!TAV_CascadedShadowReady()) return;
  dMatrix camera = dYawMatrix(180 * kDeg) * dPitchMatrix(-cams[4] * kDeg) * dYawMatrix(-cams[3] * kDeg);
  camera.posit = dVector(cams[0], cams[1], cams[2], 1.0f);
  TAV_CascadedShadowGenerateShadowMap(dVector(-0.375f, 0.65f, 0.85f, 0.0f), camera);
}

void HangarShadowsBegin() {
  g_shadow_power = 0.75f;
  tav_cascaded_shadow.ratio = static_cast<float>(rozmx) / static_cast<float>(rozmy);
  tav_cascaded_shadow.fov = 50.0f;
  tav_cascaded_shadow.sphere_factor = 10.0f;
  tav_cascaded_shadow.far = 250.0f;
  tav_cascaded_shadow.near = 0.001f;
  tav_cascaded_shadow.step = 0.975f;
  TAV_CascadedShadowAssignRender(RenderHangarModel);
  tav_cascaded_shadow.split = 3;
  TAV_CascadedShadowRegenerateTexure(2048);
  glClearColor(1, 1, 1, 1);
}

void SetPoint(t_program_point& p, float x, float z, float rad, int idle, int reverse, int next, int prev) {
  p.posit[0] = x;
  p.posit[1] = 0;
  p.posit[2] = z;
  p.rad = rad;
  p.idle = idle;
  p.reverse = reverse;
  p.next = next;
  p.prev = prev;
}

// Kneel, work, then stand about for up to ten seconds.
void SetWorkSteps(t_program_point& p) {
  const t_point_anim_data steps[3] = {{0, 7, 0}, {0, 14, 0}, {1, 0, 10000}};
  p.point_anim_max = 3;
  for (int k = 0; k < 3; k++) p.point_anim_data[k] = steps[k];
}

// Every way out: the walkers' models, the game's shadow caster and quality, the hall's textures.
void HangarRelease() {
  FreeHangar();
  b_model[100].FreeTextures();
  b_model[101].FreeTextures();
}

int Leave(int result) {
  HangarRelease();
  return result;
}

// Free flight from the sign: the time of day and wind for the level start.
int StartFreeFlight() {
  possxhack = static_cast<float>(possx);
  posmxhack = static_cast<float>(posmx);
  czyfreefly = true;
  remmouseangle = timeremaining = nexttutorialdelay = 0;
  tutorialtext = 0;
  remtutorialtext = -1;
  LoadVehicleData(0, numheli, false);
  if (level != 6) {
    const float w = TAV_Rndi(0, 1000) * 0.005f;
    wind.speed = w;
    g_mission.random_wind_speed = w;
    g_mission.wind_speed = w;
  }
  if (g_heli_dlc.available && level == 6) g_heli_dlc.active = true;
  return Leave(3);
}

// Developer keys: shader reload, the tuning counters and the statistics overlay, each once per press.
void DeveloperKeys() {
  if (!devmode) return;
  if (KeyPressOnce('Y', s_ddd)) RenewShader();
  DeveloperCounterKeys();
}

// A label readable on the bright hall and on the dark boards and screens alike: white over a
// dark shadow.
void ItemLabel(float x, float y, const char* label) {
  glColor4f(0, 0, 0, 0.8f);
  BoxDialogLabel(x + 1, y - 1, label);
  glColor4f(1, 1, 1, 1);
  BoxDialogLabel(x, y, label);
}

}  // namespace

// The mechanic works at the helicopter's door; the pilot walks a round through the hall.
void HangarWalkersInit() {
  t_actor_walker& m = actor_walker_mechanic;
  ActorWalkerInitDefault(&m);
  m.actor_collision = 0;
  m.point_max = 1;
  float door_x = 0, door_z = 0;
  const int door = m_model[0].FindJointByName("#door1");
  dVector at(0, 0, 0, 1);
  if (door >= 0 && TAV_MatrixGetModelJointStaticPosition(&m_model[0], door, g_heli_matrix, at)) {
    door_x = at.x;
    door_z = at.z;
  }
  SetPoint(m.point[0], door_x, door_z, 0.0f, 100, 30, 1, 1);
  SetWorkSteps(m.point[0]);
  m.point[0].repeat = 1;
  m.actor_index = 10;
  ActorWalkerModelInit(&m, 0);
  m.walking = 0;
  ActorWalkerSetStartPosition(&m, 0, 0.05f);

  t_actor_walker& p = actor_walker;
  ActorWalkerInitDefault(&p);
  p.actor_collision = 0;
  ActorWalkerModelInit(&p, 2);
  p.point_max = 5;
  SetPoint(p.point[0], 12.0f, -8.0f, 6.0f, 10, 30, 1, 4);
  SetPoint(p.point[1], 12.0f, 0.0f, 6.0f, 20, 40, 2, 0);
  SetPoint(p.point[2], 17.5f, 12.5f, 0.5f, 10, 30, 3, 1);
  SetPoint(p.point[3], -11.5f, 12.5f, 0.5f, 50, 40, 4, 2);
  SetWorkSteps(p.point[3]);
  SetPoint(p.point[4], -11.5f, -13.5f, 0.5f, 0, 40, 0, 3);
  ActorWalkerSetStartPosition(&p, TAV_Rndi(0, 3), 0.05f);
}

void HangarTuningKeys(int step, bool fourth) {
  static const struct {
    int key;
    int* value;
    int sign;
  } kKeys[8] = {{0x67, &ble1, 1}, {0x64, &ble1, -1}, {0x68, &ble2, 1},  {0x65, &ble2, -1},
                {0x69, &ble3, 1}, {0x66, &ble3, -1}, {0x63, &ble_4, 1}, {0x62, &ble_4, -1}};
  for (int k = 0; k < (fourth ? 8 : 6); k++)
    if (KeyPressOnce(kKeys[k].key, s_ble[k])) *kKeys[k].value += kKeys[k].sign * step;
}

void DeveloperCounterKeys() {
  HangarTuningKeys(1, false);
  if (KeyPressOnce(0x24, s_but_home)) showstats = !showstats;
}

void CopyDataSheet() {
  snprintf(helinamem, sizeof helinamem, "%s", vehicle[0].name);
  heliheight = vehicle[0].height;
  helilength = vehicle[0].length;
  heliweight = vehicle[0].weight;
  helispeed = vehicle[0].speed;
  helirange = vehicle[0].range;
  heliceiling = vehicle[0].ceiling;
}

void RenderHangarModel(int) {
  ActorWalkerRender(&actor_walker);
  ActorWalkerRender(&actor_walker_mechanic);
  glPushMatrix();
  glMultMatrixf(&g_heli_matrix[0][0]);
  RenderMs3d(0);
  RenderRotors();
  glPopMatrix();
  if (b_model[102].num_triangles) b_model[102].Render();
}

void RenderHelicopterLit(bool in_hall) {
  glPushMatrix();
  if (in_hall) {
    glMultMatrixf(&g_heli_matrix[0][0]);
    BindUnit(9, gTexture[18]);
  }
  BindUnit(3, gTexture[71]);
  BindUnit(2, gTexture[35]);
  // The hall's helicopter reflects the full overcast of the hall.
  const float overcast = skyboxchange;
  if (in_hall) skyboxchange = 1.0f;
  useHelimenu(1.0f);
  BindUnit(1, vehnormalint);
  RenderMs3d(3);
  BindUnit(1, vehnormal);
  RenderMs3d(0);
  RenderRotors();
  glUseProgram(0);
  skyboxchange = overcast;
  glPopMatrix();
  // The model passes leave texturing off, another unit's coordinates current and their buffer
  // objects bound; the quads drawn next from client arrays need none of that.
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glActiveTexture(GL_TEXTURE0);
  glClientActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
}

void FreeHangar() {
  ActorWalkerModelFree(&actor_walker);
  ActorWalkerModelFree(&actor_walker_mechanic);
  TAV_CascadedShadowAssignRender(RenderObjectShadow);
  TAV_SetShadowQuality(texturedetails);
}

void BoxDialogLabel(float x, float y, const char* label) {
  char lines[20][80];
  const int n = BreakDialogLines(label, 24, lines);
  for (int k = 0; k < n; k++)
    glPrint2d(static_cast<int>(x), static_cast<int>(y - 0.025f * scheight * k), lines[k], 0, 0.38f);
}

void MailDialogLabel(const char* label) {
  char lines[20][80];
  const int n = BreakDialogLines(label, 55, lines);
  for (int k = 0; k < n; k++)
    glPrint2d(static_cast<int>(0.41f * scwidth), static_cast<int>(0.27f * scheight - 0.028f * scheight * (k + 1)),
              lines[k], 1, 0.45f);
}

int ShowHangar() {
  // The helicopter rests on the floor, turned 40 degrees about its own origin.
  g_heli_matrix = GetIdentityMatrix();
  g_heli_matrix.posit = dVector(-3.0f, fabsf(m_model[0].box_min[1]), numheli == 3 ? 6.0f : 7.5f, 1.0f);
  g_heli_matrix = dYawMatrix(0.6981317f) * g_heli_matrix;
  g_heli_dlc.active = false;
  HangarShadowsBegin();
  HangarWalkersInit();
  SaveStats(activeprofile);
  glDisable(GL_DEPTH_TEST);
  PushScreenOrtho();
  SetupHangarMissionData(level, g_mission.mission_number < 1 ? 1 : g_mission.mission_number);
  PopScreenOrtho();
  glEnable(GL_DEPTH_TEST);
  const float start[5] = {-16.2f, 1.3f, 9.4f, 46.7f, 26.1f};
  memcpy(cams, start, sizeof cams);
  undiscov = false;
  showundiscovtext = 0;
  CopyDataSheet();
  czyfreefly = false;
  stats[7] = HangarRankStep(stats[7], stats[5]);
  b_model[100].LoadTextures();
  b_model[101].LoadTextures();
  DrawMonitorBackground(false);
  MenuInputHoldButtons();
  s_first_frame = true;
  AddToLog("hangar");
  // The cursor lies wherever the click that opened the hangar (or a sub-screen) left it: that
  // first offset from the window's centre is no mouse movement of the player.
  bool discard_look = true;

  for (;;) {
    MenuFrameTime();
    if (g_rt < 0.01f) g_rt = 0.01f;
    if (g_rt > 60) g_rt = 60;
    MenuInput in;
    MenuPollInput(in);
    int dx = 0, dy = 0;
    if (MenuScriptActive()) {
      HangarLookAt(in.look);
    } else {
      TAV_GetRelativeMouseState(dx, dy);
      HangarLook(cams[3], cams[4], dx, dy, mousespeed, discard_look);
    }
    ActorWalkerUpdate(&actor_walker, false);
    ActorWalkerUpdate(&actor_walker_mechanic, false);
    DrawWeatherTable(false, false);
    DeveloperKeys();

    RenderShadowMaps();
    // The main view: where the items and the sun lie on the screen.
    HangarPerspective(scwidth, scheight);
    const GLfloat light[4] = {11000, 12000, 24000, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
    bool looked[HANGAR_ITEMS];
    float px[HANGAR_ITEMS], py[HANGAR_ITEMS];
    int sun_x = 0, sun_y = 0;
    HangarLookedAt(looked, px, py, sun_x, sun_y);
    RenderShafts(sun_x, sun_y);
    RenderScene();
    if (sFBO) {
      RenderOutline(looked);
      Compose();
    }
    PostProcess();

    // Labels.
    glDisable(GL_DEPTH_TEST);
    MenuOrtho();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    UseFont(font_mini, 2);
    for (int i = 0; i < HANGAR_ITEMS; i++) {
      if (!looked[i]) continue;
      const int id = i == HANGAR_FREEFLIGHT && stats[10] == 0 ? 52 : kItemLabel[i];
      ItemLabel(px[i] - 0.11f * scwidth, py[i] + 0.07f * scwidth, MenuText(id));
    }
    if (looked[HANGAR_MONITOR] && stats[1] < 1 && stats[10] == 0) {
      glColor4f(0, 0, 0, 0.8f);
      glPrint2d(static_cast<int>(0.11f * scwidth) + 1, static_cast<int>(0.07f * scheight) - 1, MenuText(37), 2, 0.4f);
      glColor4f(1, 1, 1, 1);
      glPrint2d(static_cast<int>(0.11f * scwidth), static_cast<int>(0.07f * scheight), MenuText(37), 2, 0.4f);
    }
    UseFont(font_script, 1);
    if (showundiscovtext > 0) {
      showundiscovtext -= g_rt;
      if (showundiscovtext < 0) showundiscovtext = 0;
      glPrint2d(static_cast<int>(0.5f * scwidth), static_cast<int>(0.1f * scheight), MenuText(38), 1, 0.4f);
    }
    if (showstats) {
      char line[96];
      snprintf(line, sizeof line, "POS: %.1f  %.1f", static_cast<double>(dx) / scwidth, static_cast<double>(dy) / scheight);
      glPrint2d(static_cast<int>(0.7f * scwidth), static_cast<int>(0.65f * scheight), line, 1, 0.35f);
      snprintf(line, sizeof line, "FPS: %.1f  %.2f", static_cast<double>(granica_fps), static_cast<double>(g_rt));
      glPrint2d(static_cast<int>(0.7f * scwidth), static_cast<int>(0.55f * scheight), line, 1, 0.3f);
      snprintf(line, sizeof line, "BLE: %d  %d  %d", ble1, ble2, ble3);
      glPrint2d(static_cast<int>(0.7f * scwidth), static_cast<int>(0.51f * scheight), line, 1, 0.3f);
    }
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
    TAV_Delay(1);
    TAV_SwapBuffers();

    // Commands, after the swap.
    if (in.esc) return Leave(0);
    if (in.enter || in.click) {
      if (looked[HANGAR_FREEFLIGHT]) {
        if (HangarFreeFlightAllowed(devmode, level, stats[7], numheli)) return StartFreeFlight();
        showundiscovtext = 200;
        TAV_PlaySound(sfx[27]);
      }
      if (looked[HANGAR_EXIT]) {
        HangarRelease();
        SaveStats(activeprofile);
        FreeAndExit();
      }
      if (looked[HANGAR_TV]) showweathertable = true;
      if (looked[HANGAR_STATS]) showstatstable = true;
      if (looked[HANGAR_MONITOR]) {
        discard_look = true;
        if (DrawMonitorBackground(true)) {
          if (!undiscov) {
            czyfreefly = false;
            return Leave(1);
          }
          showundiscovtext = 200;
          TAV_PlaySound(sfx[27]);
        }
      }
      if (looked[HANGAR_TABLET]) return Leave(0);
    }
    if (showweathertable) DrawWeather();
    if (showstatstable) DrawStats();
    if (showweathertable || showstatstable) discard_look = true;
    showweathertable = showstatstable = false;
    mainscale += 0.05f * g_rt;
    if (mainscale > 6.2831f) mainscale -= 6.2831f;
  }
}
