// The hangar's and the monitor's rules without drawing: the rank step, the free-flight and mission
// locks, the monitor's tabs and mission arrows, weather choices and icons, the clock, the rating
// and the line breaking of the text boxes; the programs of the pilot and the mechanic. Then, on
// the shared GL window, the pictures on the hall's screens and the monitor's background.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "gl_env.h"
#include "hangar.h"
#include "loading.h"
#include "menu.h"
#include "menu_screen.h"
#include "missions.h"
#include "missions_actors.h"
#include "profiles.h"
#include "startup.h"
#include "tav_gl.h"
#include "vehicles.h"

namespace {

TEST(Hangar, RankRisesOneStepPerVisit) {
  int rank = 0;
  for (int want : {1, 2, 3, 4, 5, 6, 7, 7}) {
    rank = HangarRankStep(rank, 1000);
    EXPECT_EQ(rank, want);
  }
  const struct {
    int rank, rep, want;
  } cases[] = {{0, 49, 0}, {0, 50, 1}, {-1, 50, 0}, {1, 99, 1}, {1, 100, 2}, {2, 220, 3}, {6, 999, 6}};
  for (const auto& c : cases) EXPECT_EQ(HangarRankStep(c.rank, c.rep), c.want) << c.rank << " " << c.rep;
}

TEST(Hangar, LockedTypesStayLockedOutsideDeveloperMode) {
  const struct {
    bool dev;
    int map, rank, heli;
    bool want;
  } cases[] = {{false, 1, 0, 0, true}, {false, 1, 0, 1, false}, {true, 1, 0, 8, true},
               {false, 6, 0, 8, true}, {false, 2, 5, 5, true},  {false, 2, 5, 6, false}};
  for (const auto& c : cases) EXPECT_EQ(HangarFreeFlightAllowed(c.dev, c.map, c.rank, c.heli), c.want);
}

TEST(Hangar, HelicopterTableAndMissionArrows) {
  EXPECT_TRUE(HeliAvailable(1, 1, 1));
  EXPECT_FALSE(HeliAvailable(1, 1, 0));
  EXPECT_TRUE(HeliAvailable(5, 5, 7));
  EXPECT_FALSE(HeliAvailable(6, 1, 1));   // map 6 has no missions
  EXPECT_FALSE(HeliAvailable(1, 10, 1));  // nor has mission 10
  EXPECT_FALSE(HeliAvailable(0, 1, 1));
  EXPECT_FALSE(HeliAvailable(1, 1, 10));
  for (int map = 1; map <= 6; map++)
    for (int m = 1; m <= 10; m++) EXPECT_FALSE(HeliAvailable(map, m, 9));
  // Below the progress map every mission up to 9; on it, up to the progress mission.
  EXPECT_TRUE(MonitorNextMissionOpen(1, 8, 2, 1, false));
  EXPECT_FALSE(MonitorNextMissionOpen(1, 9, 2, 1, false));
  EXPECT_TRUE(MonitorNextMissionOpen(2, 2, 2, 3, false));
  EXPECT_FALSE(MonitorNextMissionOpen(2, 3, 2, 3, false));
  EXPECT_FALSE(MonitorNextMissionOpen(3, 1, 2, 3, false));
  EXPECT_TRUE(MonitorNextMissionOpen(3, 1, 2, 3, true));
}

TEST(Hangar, MonitorTabsByTheirBands) {
  const int W = 1000, H = 1000, len[4] = {7, 10, 4, 5};
  const struct {
    int mx, my, want;
  } cases[] = {{320, 185, 0}, {320, 225, 1}, {320, 795, 2}, {320, 835, 3},
               {335, 185, -1}, {320, 205, -1}, {100, 835, -1}};
  for (const auto& c : cases) EXPECT_EQ(MonitorTabHover(c.mx, c.my, W, H, len), c.want) << c.mx << "," << c.my;
}

TEST(Hangar, WeatherChoicesIconsAndClock) {
  EXPECT_EQ(WeatherStep(4, true), 0);
  EXPECT_EQ(WeatherStep(0, false), 4);
  EXPECT_EQ(WeatherStep(2, true), 3);
  EXPECT_EQ(WeatherIcon(4, 3), 5);
  EXPECT_EQ(WeatherIcon(1, 3), 3);
  const double noon = 177.3 + 0.5 * 6.283185307179586, night = 177.3 + 0.1 * 6.283185307179586;
  EXPECT_EQ(MissionWeatherIcon(2, 2, false, noon), 4);
  EXPECT_EQ(MissionWeatherIcon(2, 2, true, noon), 6);
  EXPECT_EQ(MissionWeatherIcon(2, 2, false, night), 7);
  EXPECT_EQ(MissionWeatherIcon(0.8f, 0.8f, false, noon), 0);
  int h, m;
  SunClock(178.2169 + 0.001, h, m);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(m, 59);
  SunClock(178.2169 - 0.001, h, m);
  EXPECT_EQ(h, 0);
  EXPECT_NEAR(SunStep(183.58, 0.01f), 183.59 - 6.2831, 1e-6);
  EXPECT_NEAR(SunStep(177.305, -0.01f), 177.295 + 6.2831, 1e-6);
  EXPECT_NEAR(SunStep(180.0, 0.01f), 180.01, 1e-6);
}

// The monitor's turning helicopter: a model that fits keeps the table's scale; a long one is
// shrunk until, turned any way, it stays right of the tab labels and left of the next arrow.
TEST(Hangar, MonitorModelStaysBetweenLabelsAndArrow) {
  EXPECT_FLOAT_EQ(MonitorModelScale(0.46f, 3.0f, 16.0f / 9.0f), 0.46f);
  for (float aspect : {16.0f / 9.0f, 16.0f / 10.0f, 4.0f / 3.0f}) {
    const float s = MonitorModelScale(0.96f, 7.1f, aspect);
    EXPECT_LT(s, 0.96f) << aspect;
    const float t = tanf(25.0f * 0.017453292f) * aspect;
    float most = -10, least = 10;
    for (int k = 0; k < 360; k++) {
      const float a = k * 0.017453292f;
      const float x = 2.6f + s * 7.1f * cosf(a), z = -11.0f + s * 7.1f * sinf(a);
      const float ndc = x / (-z * t);
      most = std::max(most, ndc);
      least = std::min(least, ndc);
    }
    EXPECT_LE(most, 0.781f) << aspect;  // the next arrow starts at 0.8
    EXPECT_GE(least, -0.121f) << aspect;
    EXPECT_TRUE(most > 0.77f || least < -0.11f) << aspect;  // no smaller than it must be
  }
}

// The hangar's mouse look: the first reading after entry (or a sub-screen) is where the click
// left the cursor, not a movement, and moves nothing; then yaw wraps and pitch stops at 70.
TEST(Hangar, MouseLookDiscardsTheFirstReadingWrapsAndStops) {
  float yaw = 46.7f, pitch = 26.1f;
  bool discard = true;
  HangarLook(yaw, pitch, 330, -200, 0.15f, discard);  // a menu click at (970, 160) of 1280 x 720
  EXPECT_FLOAT_EQ(yaw, 46.7f);
  EXPECT_FLOAT_EQ(pitch, 26.1f);
  EXPECT_FALSE(discard);
  HangarLook(yaw, pitch, 20, -10, 0.15f, discard);
  EXPECT_FLOAT_EQ(yaw, 49.7f);
  EXPECT_FLOAT_EQ(pitch, 24.6f);
  yaw = 359;
  HangarLook(yaw, pitch, 20, 1000, 0.15f, discard);
  EXPECT_FLOAT_EQ(yaw, 2);
  EXPECT_FLOAT_EQ(pitch, 70);
  HangarLook(yaw, pitch, -40, -2000, 0.15f, discard);
  EXPECT_FLOAT_EQ(yaw, 356);
  EXPECT_FLOAT_EQ(pitch, -70);
}

TEST(Hangar, StatisticsRating) {
  EXPECT_EQ(StatsRating(10, 0), 3);
  EXPECT_EQ(StatsRating(10, 10), 2);
  EXPECT_EQ(StatsRating(1, 0), 0);
  EXPECT_EQ(StatsRating(0, 0), 0);
}

TEST(Hangar, LabelsBreakAtBlanks) {
  char lines[20][80];
  EXPECT_EQ(BreakDialogLines("abcdefghijklmnopqrstuvwx", 24, lines), 1);  // 24 characters
  EXPECT_STREQ(lines[0], "abcdefghijklmnopqrstuvwx");
  EXPECT_EQ(BreakDialogLines("abcdefghij klmnopqrstuvwx", 24, lines), 2);  // blank at 10
  EXPECT_STREQ(lines[0], "abcdefghij");
  EXPECT_STREQ(lines[1], "klmnopqrstuvwx");
  // No blank: cut at the limit; a very long text keeps within the line store.
  std::string long_text(5000, 'x');
  const int n = BreakDialogLines(long_text.c_str(), 24, lines);
  EXPECT_EQ(n, 20);
  for (int k = 0; k < n; k++) EXPECT_LE(strlen(lines[k]), 79u);
  EXPECT_EQ(BreakDialogLines(nullptr, 24, lines), 1);
  EXPECT_STREQ(lines[0], "");
}

// The pilot's round and the mechanic's work point, with the steps of both; no helicopter model
// (no "#door1" joint) puts the mechanic at the origin.
TEST(Hangar, WalkerProgramsOfThePilotAndTheMechanic) {
  HangarWalkersInit();
  const t_actor_walker& p = actor_walker;
  ASSERT_EQ(p.point_max, 5);
  const struct {
    float x, z, rad;
    int idle, reverse, next, prev, steps;
  } pilot[5] = {{12, -8, 6, 10, 30, 1, 4, 0},   {12, 0, 6, 20, 40, 2, 0, 0},       {17.5f, 12.5f, 0.5f, 10, 30, 3, 1, 0},
                {-11.5f, 12.5f, 0.5f, 50, 40, 4, 2, 3}, {-11.5f, -13.5f, 0.5f, 0, 40, 0, 3, 0}};
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    const t_program_point& pt = p.point[i];
    EXPECT_FLOAT_EQ(pt.posit[0], pilot[i].x);
    EXPECT_FLOAT_EQ(pt.posit[2], pilot[i].z);
    EXPECT_FLOAT_EQ(pt.rad, pilot[i].rad);
    EXPECT_EQ(pt.idle, pilot[i].idle);
    EXPECT_EQ(pt.reverse, pilot[i].reverse);
    EXPECT_EQ(pt.next, pilot[i].next);
    EXPECT_EQ(pt.prev, pilot[i].prev);
    EXPECT_EQ(pt.point_anim_max, pilot[i].steps);
  }
  EXPECT_EQ(p.actor_index, 0);
  EXPECT_FALSE(p.actor_collision);
  EXPECT_GE(p.point_index, 0);
  EXPECT_LE(p.point_index, 3);
  const t_actor_walker& m = actor_walker_mechanic;
  ASSERT_EQ(m.point_max, 1);
  EXPECT_EQ(m.actor_index, 10);
  EXPECT_FALSE(m.actor_collision);
  EXPECT_FALSE(m.walking);
  EXPECT_FLOAT_EQ(m.point[0].posit[0], 0);
  EXPECT_FLOAT_EQ(m.point[0].posit[2], 0);
  EXPECT_EQ(m.point[0].idle, 100);
  EXPECT_TRUE(m.point[0].repeat);
  const int steps[3][3] = {{0, 7, 0}, {0, 14, 0}, {1, 0, 10000}};
  ASSERT_EQ(m.point[0].point_anim_max, 3);
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(m.point[0].point_anim_data[k].loop, steps[k][0]);
    EXPECT_EQ(m.point[0].point_anim_data[k].index, steps[k][1]);
    EXPECT_EQ(m.point[0].point_anim_data[k].delay, steps[k][2]);
    EXPECT_EQ(p.point[3].point_anim_data[k].index, steps[k][1]);
  }
  EXPECT_FLOAT_EQ(m.actor_y, 0.05f);
  ActorWalkerModelFree(&actor_walker);
  ActorWalkerModelFree(&actor_walker_mechanic);
}

// The exit sign shows the left half of the signs' picture ("EXIT"), the free-flight sign the
// right half ("FLY").
TEST(Hangar, SignsShowTheirHalvesOfThePicture) {
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.BaseLoad("models/hangar/fittings.ms3d", false));
  int seen[2] = {0, 0};
  for (uint32_t i = 0; i < m.num_triangles; i++) {
    const ms3d_triangle_t& t = m.triangles[i];
    float c[3] = {0, 0, 0};
    for (int k = 0; k < 3; k++)
      for (int j = 0; j < 3; j++) c[j] += m.vertices[t.vertex_indices[k]].position[j] / 3;
    for (int sign = 0; sign < 2; sign++) {
      const float* p = g_hangar_item_point[sign ? HANGAR_FREEFLIGHT : HANGAR_EXIT];
      if (fabsf(c[0] - p[0]) + fabsf(c[1] - p[1]) + fabsf(c[2] - p[2]) > 0.5f) continue;
      seen[sign]++;
      for (int k = 0; k < 3; k++) {
        EXPECT_GE(t.s[k], sign ? 0.5f : 0.0f) << (sign ? "free-flight sign" : "exit sign");
        EXPECT_LE(t.s[k], sign ? 1.0f : 0.5f) << (sign ? "free-flight sign" : "exit sign");
      }
    }
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

// ---- Drawing

// The shared window as the game's screen, the screen textures as the start-up makes them (with
// mip-maps), and the GL state the loading screen leaves: face culling on, front faces culled.
class HangarGl : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    saved_w_ = scwidth, saved_h_ = scheight;
    scwidth = tavtest::kGlWindowWidth;
    scheight = tavtest::kGlWindowHeight;
    saved_shadow_ = textureshadow, saved_tv_ = texturetv, saved_tablet_ = texturetablet;
    TAV_Enable(0);
    TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    for (GLuint* t : {&textureshadow, &texturetv, &texturetablet}) *t = TAV_CreateTexture(scwidth, scheight, 3);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
  }
  void TearDown() override {
    for (GLuint* t : {&textureshadow, &texturetv, &texturetablet}) TAV_RemoveTexture(*t);
    for (GLuint t : solid_) TAV_RemoveTexture(t);
    textureshadow = saved_shadow_, texturetv = saved_tv_, texturetablet = saved_tablet_;
    scwidth = saved_w_, scheight = saved_h_;
    glCullFace(GL_BACK);
  }
  GLuint Solid(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    std::vector<unsigned char> px(8 * 8 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    solid_.push_back(TAV_GenTexture(8, 8, GL_RGBA, px.data()));
    return solid_.back();
  }
  // The window's pixel at (x, y) from the bottom-left corner.
  static std::vector<int> WindowPixel(int x, int y) {
    unsigned char px[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
  }
  // A texture's texel at (x, y) of level 0.
  static std::vector<int> Texel(GLuint texture, int x, int y) {
    std::vector<unsigned char> px(static_cast<size_t>(scwidth) * scheight * 3);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const size_t at = (static_cast<size_t>(y) * scwidth + x) * 3;
    return {px[at], px[at + 1], px[at + 2]};
  }
  int saved_w_ = 0, saved_h_ = 0;
  GLuint saved_shadow_ = 0, saved_tv_ = 0, saved_tablet_ = 0;
  std::vector<GLuint> solid_;
};

const std::vector<int> kRed = {255, 0, 0}, kBlue = {0, 0, 255}, kGreen = {0, 255, 0};

void ExpectNear(const std::vector<int>& got, const std::vector<int>& want, const char* what) {
  for (int k = 0; k < 3; k++) EXPECT_NEAR(got[k], want[k], 60) << what << " channel " << k;
}

// The window painted red above and blue below is copied into the three screen textures; each
// screen of the generated fittings, looked at from the player's place, shows it upright: red
// above its middle, blue below.
TEST_F(HangarGl, ScreensShowTheCopiedPicturesUpright) {
  TAV_Ms3d_Init(true);
  TAV_Ms3d_model& fittings = b_model[101];
  ASSERT_TRUE(fittings.Load("models/hangar/fittings.ms3d", false));
  ASSERT_GE(fittings.GetNumGroups(), 6);

  glViewport(0, 0, scwidth, scheight);
  MenuOrtho();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  for (int half = 0; half < 2; half++) {
    glColor3f(half ? 1.0f : 0.0f, 0, half ? 0.0f : 1.0f);
    const float y0 = half * scheight * 0.5f, y1 = y0 + scheight * 0.5f;
    glBegin(GL_QUADS);
    glVertex2f(0, y0);
    glVertex2f(static_cast<float>(scwidth), y0);
    glVertex2f(static_cast<float>(scwidth), y1);
    glVertex2f(0, y1);
    glEnd();
  }
  for (GLuint t : {textureshadow, texturetv, texturetablet}) {
    glBindTexture(GL_TEXTURE_2D, t);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);  // as the loading screen leaves it

  const struct {
    int item;
    const char* name;
  } screens[3] = {{HANGAR_MONITOR, "monitor"}, {HANGAR_TV, "TV"}, {HANGAR_TABLET, "tablet"}};
  for (const auto& s : screens) {
    const float place[5] = {-16.2f, 1.3f, 9.4f, 0, 0};
    memcpy(cams, place, sizeof cams);
    HangarLookAt(s.item);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    HangarPerspective(scwidth, scheight);
    RenderHangarScreens();
    GLdouble mv[16], pr[16];
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    const float* p = g_hangar_item_point[s.item];
    for (int above = 0; above < 2; above++) {
      GLdouble wx = 0, wy = 0, wz = 0;
      gluProject(p[0], p[1] + (above ? 0.05 : -0.05), p[2], mv, pr, vp, &wx, &wy, &wz);
      const std::string what = std::string(s.name) + (above ? " above its middle" : " below its middle");
      ExpectNear(WindowPixel(static_cast<int>(wx), static_cast<int>(wy)), above ? kRed : kBlue, what.c_str());
    }
  }
  glDisable(GL_DEPTH_TEST);
  fittings.Unload(0);
}

// A model pass leaves face culling on, in either mode; the monitor's next picture still shows
// its whole background and the map (whose quad winds the other way), not the white clear colour.
TEST_F(HangarGl, MonitorPictureKeepsItsBackgroundAfterAModelPass) {
  const GLuint saved_back = gTexture[114], saved_stripes = gTexture[125], saved_map = gt_hangar_map;
  gTexture[114] = Solid(0, 255, 0, 255);
  gTexture[125] = Solid(255, 255, 255, 0);
  gt_hangar_map = Solid(255, 0, 0, 255);
  g_mission.mission_number = 1;
  for (GLenum mode : {GL_FRONT, GL_BACK}) {
    glClearColor(1, 1, 1, 1);
    glEnable(GL_CULL_FACE);
    glCullFace(mode);
    EXPECT_FALSE(DrawMonitorBackground(false));
    const char* name = mode == GL_FRONT ? "front faces culled" : "back faces culled";
    SCOPED_TRACE(name);
    ExpectNear(Texel(textureshadow, static_cast<int>(0.15f * scwidth), static_cast<int>(0.45f * scheight)), kGreen,
               "background");
    ExpectNear(Texel(textureshadow, static_cast<int>(0.66f * scwidth), static_cast<int>(0.6f * scheight)), kRed,
               "map");
  }
  gTexture[114] = saved_back, gTexture[125] = saved_stripes, gt_hangar_map = saved_map;
}

// Pictures keep their top row at the top: a picture white in its upper half and black in its
// lower half shows white above black in the clock's first digit on the TV picture, the monitor's
// background and a rating star of the statistics board.
TEST_F(HangarGl, PicturesStandUpright) {
  GLuint* const slots[] = {&loadingTexture, &gTexture[122], &gTexture[16], &gTexture[112], &gTexture[114],
                           &gTexture[125],  &gTexture[118], &gTexture[119]};
  GLuint saved[8];
  for (int k = 0; k < 8; k++) saved[k] = *slots[k];
  loadingTexture = gTexture[122] = gTexture[118] = Solid(0, 0, 0, 255);
  gTexture[16] = gTexture[125] = Solid(0, 0, 0, 0);
  std::vector<unsigned char> sheet(8 * 8 * 4, 255);
  for (size_t i = 4 * 8 * 4; i < sheet.size(); i += 4) sheet[i] = sheet[i + 1] = sheet[i + 2] = 0;  // lower rows
  solid_.push_back(TAV_GenTexture(8, 8, GL_RGBA, sheet.data()));
  const GLuint picture = solid_.back();
  const int saved_missions = stats[1], saved_crashes = stats[2];
  stats[1] = 10, stats[2] = 0;  // three stars, drawn solid
  g_mission.mission_number = 1;
  const struct {
    const char* name;
    GLuint* slot;
    void (*draw)();
    GLuint* target;  // read from this texture, else from the window
    float x, upper, lower;
  } cases[] = {
      {"clock digit", &gTexture[112], [] { DrawWeatherTable(true, false); }, &texturetv, 0.6f, 0.54f, 0.44f},
      {"monitor background", &gTexture[114], [] { DrawMonitorBackground(false); }, &textureshadow, 0.15f, 0.9f, 0.1f},
      {"rating star", &gTexture[119], DrawStatsTable, nullptr, 0.33f, 0.33f, 0.26f},
  };
  for (const auto& c : cases) {
    *c.slot = picture;
    c.draw();
    const int x = static_cast<int>(c.x * scwidth), up = static_cast<int>(c.upper * scheight),
              down = static_cast<int>(c.lower * scheight);
    const std::string above = std::string(c.name) + ", upper half", below = std::string(c.name) + ", lower half";
    ExpectNear(c.target ? Texel(*c.target, x, up) : WindowPixel(x, up), {255, 255, 255}, above.c_str());
    ExpectNear(c.target ? Texel(*c.target, x, down) : WindowPixel(x, down), {0, 0, 0}, below.c_str());
  }
  stats[1] = saved_missions, stats[2] = saved_crashes;
  for (int k = 0; k < 8; k++) *slots[k] = saved[k];
}

// Looked at, the monitor's label (its first line's baseline 0.07 of the width above the monitor's
// middle) clears the monitor's own text: the tabs start a fifth of the screen's height below its
// top, and the label stays above them on wide and on 4:3 windows.
TEST_F(HangarGl, MonitorLabelClearsTheMonitorsText) {
  TAV_Ms3d_model fittings;
  ASSERT_TRUE(fittings.BaseLoad("models/hangar/fittings.ms3d", false));
  float top = -1e9f, bottom = 1e9f;
  for (uint32_t i = 0; i < fittings.num_triangles; i++) {
    const ms3d_triangle_t& t = fittings.triangles[i];
    if (t.group_index != 3) continue;  // the monitor's screen
    for (int k = 0; k < 3; k++) {
      const float y = fittings.vertices[t.vertex_indices[k]].position[1];
      top = std::max(top, y);
      bottom = std::min(bottom, y);
    }
  }
  ASSERT_GT(top, bottom);
  const float* p = g_hangar_item_point[HANGAR_MONITOR];
  const int saved_w = scwidth, saved_h = scheight;
  for (const auto& size : {std::pair<int, int>{1280, 720}, std::pair<int, int>{1024, 768}}) {
    scwidth = size.first, scheight = size.second;
    const float place[5] = {-16.2f, 1.3f, 9.4f, 0, 0};
    memcpy(cams, place, sizeof cams);
    HangarLookAt(HANGAR_MONITOR);
    HangarPerspective(scwidth, scheight);
    GLdouble mv[16], pr[16];
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    GLdouble x = 0, middle = 0, text = 0, z = 0;
    gluProject(p[0], p[1], p[2], mv, pr, vp, &x, &middle, &z);
    gluProject(p[0], top - 0.2f * (top - bottom), p[2], mv, pr, vp, &x, &text, &z);
    EXPECT_LT(text, middle + 0.07 * scwidth) << scwidth << " x " << scheight;
  }
  scwidth = saved_w, scheight = saved_h;
  glViewport(0, 0, scwidth, scheight);
}

// The open door shows the country beyond it: the apron below the door's middle and the sky above
// it, not the white the hall is cleared to.
TEST_F(HangarGl, TheOpenDoorShowsTheOutside) {
  TAV_Ms3d_Init(true);
  TAV_InitTextureManager();
  TAV_Ms3d_model& fittings = b_model[101];
  ASSERT_TRUE(fittings.Load("models/hangar/fittings.ms3d", false));
  fittings.LoadTextures();
  const float place[5] = {-16.2f, 1.3f, 9.4f, 0, 0};
  memcpy(cams, place, sizeof cams);
  const float door[3] = {4.0f, 3.5f, 16.3f};
  cams[3] = atan2f(door[0] - cams[0], -(door[2] - cams[2])) / 0.017453292f;
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  HangarPerspective(scwidth, scheight);
  RenderHangarOutside();
  GLdouble mv[16], pr[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  for (float y : {0.5f, 6.5f}) {
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(door[0], y, door[2], mv, pr, vp, &wx, &wy, &wz);
    const std::vector<int> px = WindowPixel(static_cast<int>(wx), static_cast<int>(wy));
    const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
    EXPECT_TRUE(hi < 200 || hi - lo > 40) << "through the door at height " << y << ": " << px[0] << " " << px[1]
                                            << " " << px[2];
  }
  glDisable(GL_DEPTH_TEST);
  fittings.FreeTextures();
  fittings.Unload(0);
  glClearColor(0, 0, 0, 1);
}

// The menu's, the profile screen's and the pause menu's background keeps its top row at the top,
// as the loading screen shows the same picture: white above black.
TEST_F(HangarGl, MenuBackgroundStandsUpright) {
  GLuint* const slots[] = {&gTexture[90], &gTexture[125], &gTexture[8]};
  GLuint saved[3];
  for (int k = 0; k < 3; k++) saved[k] = *slots[k];
  std::vector<unsigned char> sheet(8 * 8 * 4, 255);
  for (size_t i = 4 * 8 * 4; i < sheet.size(); i += 4) sheet[i] = sheet[i + 1] = sheet[i + 2] = 0;  // lower rows
  solid_.push_back(TAV_GenTexture(8, 8, GL_RGBA, sheet.data()));
  gTexture[90] = solid_.back();
  gTexture[125] = gTexture[8] = Solid(0, 0, 0, 0);
  const GLuint saved_fbo = mFBO;
  mFBO = 0;  // the panel aside: the background alone
  glDisable(GL_CULL_FACE);  // as the rows' pass leaves it
  for (MenuLook look : {MENU_LOOK_MENU, MENU_LOOK_PROFILES, MENU_LOOK_LIST}) {
    MenuCompose(look, 0, 0);
    ExpectNear(WindowPixel(static_cast<int>(0.3f * scwidth), static_cast<int>(0.9f * scheight)), {255, 255, 255},
               "upper half");
    ExpectNear(WindowPixel(static_cast<int>(0.3f * scwidth), static_cast<int>(0.1f * scheight)), {0, 0, 0},
               "lower half");
  }
  mFBO = saved_fbo;
  for (int k = 0; k < 3; k++) *slots[k] = saved[k];
}

// The monitor and the hall show a type of the content in the paint it wears on the map, whatever
// paint the type shown before it left in the setting (stepping from the Sparrow to the Kestrel on
// map 1 showed the Kestrel in the Sparrow's paint, and the flight then brought the other one); the
// setting itself, which the flight's models follow, is left alone.
TEST_F(HangarGl, TypesShowTheirOwnPaint) {
  ASSERT_TRUE(TAV_InitTextureManager());
  const int saved_level = level;
  const bool saved_paint = g_heli_alternative_skin;
  auto skin = [] {
    for (int k = 0; k < m_model[0].GetNumMaterials(); k++) {
      const ms3d_material_t* mat = m_model[0].GetMaterial(k);
      if (mat && mat->texture && strstr(mat->texture, "heli")) return std::string(mat->texture);
    }
    return std::string();
  };
  const struct {
    int map, type;
    bool alt;
  } cases[] = {{1, 0, false}, {1, 1, true}, {3, 2, false}, {2, 0, true}, {4, 3, true}};
  for (const auto& c : cases) {
    for (bool before : {false, true}) {
      SCOPED_TRACE(testing::Message() << "map " << c.map << " type " << c.type << " setting " << before);
      level = c.map;
      g_heli_alternative_skin = before;
      LoadHeliModelForMenu(c.type);
      EXPECT_EQ(HeliAlternativePaint(c.map, c.type), c.alt);
      const std::string name = skin();
      EXPECT_NE(name.find(c.alt ? "_alt" : "heli"), std::string::npos) << name;
      if (!c.alt) {
        EXPECT_EQ(name.find("_alt"), std::string::npos) << name;
      }
      EXPECT_EQ(g_heli_alternative_skin, before);
    }
  }
  for (int i = 0; i < 4; i++) m_model[i].Unload(0);
  for (GLuint* t : {&vehnormal, &vehnormalint}) {
    if (*t) TAV_RemoveTexture(*t);
    *t = 0;
  }
  TAV_FreeTextureManager();
  level = saved_level;
  g_heli_alternative_skin = saved_paint;
}

// The language screen and the credits show no logo; the menu and the profile screen do.
TEST_F(HangarGl, LogoOnTheMenuAndProfileScreensOnly) {
  GLuint* const slots[] = {&gTexture[90], &gTexture[125], &gTexture[8]};
  GLuint saved[3];
  for (int k = 0; k < 3; k++) saved[k] = *slots[k];
  gTexture[90] = Solid(0, 0, 0, 255);
  gTexture[125] = Solid(0, 0, 0, 0);
  gTexture[8] = Solid(0, 0, 255, 255);
  const GLuint saved_fbo = mFBO;
  mFBO = 0;
  const float saved_logox = logox;
  logox = 0;
  glDisable(GL_CULL_FACE);
  const int x = static_cast<int>(0.85f * scwidth), y = static_cast<int>(0.9f * scheight);
  for (MenuLook look : {MENU_LOOK_MENU, MENU_LOOK_PROFILES, MENU_LOOK_LIST}) {
    MenuCompose(look, 0, 0);
    ExpectNear(WindowPixel(x, y), look == MENU_LOOK_LIST ? std::vector<int>{0, 0, 0} : kBlue, "logo place");
  }
  logox = saved_logox;
  mFBO = saved_fbo;
  for (int k = 0; k < 3; k++) *slots[k] = saved[k];
}

// Turned by the mouse, the view can put an item or the sun on its camera plane, where it projects
// arbitrarily far: every pixel stays within a million of the window and counts as not looked at.
// Looking straight at the monitor still finds it in the middle of the window.
TEST_F(HangarGl, PointsOnTheCameraPlaneGiveBoundedPixels) {
  float saved[5];
  std::copy(cams, cams + 5, saved);
  const float* tv = g_hangar_item_point[HANGAR_TV];
  // Looking along -z: a point whose z is the camera's but for one step lies on the camera plane.
  const struct {
    const char* what;
    float x, y, z;
  } places[] = {
      {"TV just ahead of the camera", tv[0] - 3, tv[1], std::nextafter(tv[2], 1e9f)},
      {"TV just behind the camera", tv[0] - 3, tv[1], std::nextafter(tv[2], -1e9f)},
      {"sun just ahead of the camera", 3, 200, std::nextafter(600.0f, 1e9f)},
      {"sun just behind the camera", 3, 200, std::nextafter(600.0f, -1e9f)},
  };
  bool looked[HANGAR_ITEMS];
  float px[HANGAR_ITEMS], py[HANGAR_ITEMS];
  int sun_x = 0, sun_y = 0;
  for (const auto& p : places) {
    SCOPED_TRACE(p.what);
    const float place[5] = {p.x, p.y, p.z, 0, 0};
    std::copy(place, place + 5, cams);
    HangarPerspective(scwidth, scheight);
    HangarLookedAt(looked, px, py, sun_x, sun_y);
    for (int i = 0; i < HANGAR_ITEMS; i++) {
      EXPECT_LE(std::fabs(px[i]), 1e6f) << i;
      EXPECT_LE(std::fabs(py[i]), 1e6f) << i;
    }
    EXPECT_LE(std::abs(sun_x), 1000000);
    EXPECT_LE(std::abs(sun_y), 1000000);
    EXPECT_FALSE(looked[HANGAR_TV]);
  }
  std::copy(saved, saved + 5, cams);
  HangarLookAt(HANGAR_MONITOR);
  HangarPerspective(scwidth, scheight);
  HangarLookedAt(looked, px, py, sun_x, sun_y);
  EXPECT_TRUE(looked[HANGAR_MONITOR]);
  EXPECT_NEAR(px[HANGAR_MONITOR], scwidth / 2, 2);
  EXPECT_NEAR(py[HANGAR_MONITOR], scheight / 2, 2);
  std::copy(saved, saved + 5, cams);
}

}  // namespace
