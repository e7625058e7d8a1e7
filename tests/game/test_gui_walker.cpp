// Walker-program editing in the 3-D view: adding, moving and removing points with the keys at the
// touch point (ring links, renumbering, selection), radius steps, the nearest point, the program
// moved whole, the 100-point bound and stale selections, the pilot moved to the touch point, and
// edited programs with their animation steps written to a program file and read back whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <memory>
#include <string>

#include "TAV_Physic.h"
#include "gl_env.h"
#include "gui.h"
#include "missions.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_world.h"
#include "startup.h"
#include "tav.h"
#include "test_util.h"

namespace {

constexpr int kLeft = 1, kRight = 2, kInsert = 45, kDelete = 46, kAdd = 107, kSubtract = 109,
              kRShift = 161, kEquals = 187, kMinus = 189;

void ReleaseAll() { memset(TAV_global_state, 0, sizeof(TAV_global_state)); }

// One frame of the editing keys with the given keys held, then one with every key up (so each
// call is one press).
void Press(std::initializer_list<int> keys) {
  ReleaseAll();
  for (int k : keys) TAV_global_state[k] = 1;
  WalkerEditKey();
  ReleaseAll();
  WalkerEditKey();
}

class WalkerEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseAll();
    saved_max_ = g_walker_max;
    g_walker_max = 2;
    for (int w = 0; w < 2; w++) {
      g_walker[w].point_max = 0;
      g_walker[w].actor_raycast = 0;
    }
    g_walker_edit = {1, -1, 0};
    g_rt = 1.0f;
    g_program_point_rad = 1.5f;
    g_program_point_idle = 30;
    g_program_point_reverse = 40;
    g_program_default_y = 0.25f;
    WalkerEditKey();  // every edge flag cleared
  }
  void TearDown() override {
    ReleaseAll();
    for (int w = 0; w < 2; w++) g_walker[w].point_max = 0;
    g_walker_max = saved_max_;
    g_walker_edit = {0, 0, 0};
    g_program_point_rad = 1.0f;
    g_program_point_idle = g_program_point_reverse = 20;
    g_program_default_y = 0.0f;
  }
  t_actor_walker& W() { return g_walker[1]; }
  // n points along x at 10-unit steps, numbered by their idle value, each with one animation
  // step whose index is the point number.
  void Points(int n) {
    W().point_max = n;
    for (int i = 0; i < n; i++) {
      t_program_point& p = W().point[i];
      p = t_program_point();
      p.posit[0] = 10.0f * i;
      p.posit[1] = 2.0f;
      p.rad = 1.0f;
      p.idle = i;
      p.point_anim_max = 1;
      p.point_anim_data[0].index = i;
      p.point_anim_data[0].delay = 100 * i;
    }
  }
  void ExpectRing() {
    const int n = W().point_max;
    for (int i = 0; i < n; i++) {
      EXPECT_EQ(W().point[i].next, (i + 1) % n) << i;
      EXPECT_EQ(W().point[i].prev, (i + n - 1) % n) << i;
    }
  }
  int saved_max_ = 0;
};

TEST_F(WalkerEdit, NewProgramGetsPointZeroAtTheTouchPointThenAppends) {
  g_touch_point = dVector(5, 3, 7, 1);
  Press({'A'});  // without the left button A does nothing
  EXPECT_EQ(W().point_max, 0);
  Press({'A', kLeft});
  ASSERT_EQ(W().point_max, 1);
  EXPECT_EQ(g_walker_edit.point, 0);
  const t_program_point& p = W().point[0];
  EXPECT_FLOAT_EQ(p.posit[0], 5.0f);
  EXPECT_FLOAT_EQ(p.posit[1], 0.25f);  // the default height: the program does not ray-cast
  EXPECT_FLOAT_EQ(p.posit[2], 7.0f);
  EXPECT_FLOAT_EQ(p.rad, 1.5f);
  EXPECT_EQ(p.idle, 30);
  EXPECT_EQ(p.reverse, 40);
  EXPECT_EQ(p.point_anim_max, 0);
  EXPECT_EQ(p.next, 0);
  EXPECT_EQ(p.prev, 0);
  W().actor_raycast = 1;
  g_touch_point = dVector(8, 3, 9, 1);
  Press({'A', kLeft});
  ASSERT_EQ(W().point_max, 2);
  EXPECT_EQ(g_walker_edit.point, 1);
  EXPECT_FLOAT_EQ(W().point[1].posit[1], 3.0f);  // ray-cast programs take the touch height
  ExpectRing();
}

TEST_F(WalkerEdit, AddInsertsAfterTheSelectedPoint) {
  Points(5);
  W().point[4].point_anim_data[1].index = 9;
  g_walker_edit.point = 3;
  g_touch_point = dVector(-1, 0, -2, 1);
  Press({'A', kLeft});
  ASSERT_EQ(W().point_max, 6);
  EXPECT_EQ(g_walker_edit.point, 4);
  EXPECT_FLOAT_EQ(W().point[4].posit[0], -1.0f);
  EXPECT_EQ(W().point[4].point_anim_data[1].index, 0);  // a new point has clean steps
  EXPECT_EQ(W().point[5].idle, 4);                      // the old point 4, steps and all
  EXPECT_EQ(W().point[5].point_anim_data[1].index, 9);
  EXPECT_EQ(W().point[3].idle, 3);
  ExpectRing();
}

TEST_F(WalkerEdit, RemoveRenumbersAndSelectsThePrevious) {
  Points(3);
  W().point[1].next = 7;  // links from a file give way to the ring
  g_walker_edit.point = 0;
  Press({kDelete});
  ASSERT_EQ(W().point_max, 2);
  EXPECT_EQ(W().point[0].idle, 1);
  EXPECT_EQ(W().point[1].idle, 2);
  EXPECT_EQ(W().point[1].point_anim_data[0].delay, 200);
  EXPECT_EQ(g_walker_edit.point, -1);
  ExpectRing();
  Press({kDelete});  // nothing selected
  EXPECT_EQ(W().point_max, 2);
  g_walker_edit.point = 1;
  Press({kDelete});  // the last point: nothing moves
  EXPECT_EQ(W().point_max, 1);
  EXPECT_EQ(W().point[0].idle, 1);
  EXPECT_EQ(g_walker_edit.point, 0);
}

TEST_F(WalkerEdit, SelectionStepsAndWraps) {
  Points(3);
  g_walker_edit.point = 2;
  Press({kEquals});
  EXPECT_EQ(g_walker_edit.point, 0);
  Press({kMinus});
  EXPECT_EQ(g_walker_edit.point, 2);
  // Held: once per press.
  ReleaseAll();
  TAV_global_state[kMinus] = 1;
  WalkerEditKey();
  WalkerEditKey();
  EXPECT_EQ(g_walker_edit.point, 1);
}

TEST_F(WalkerEdit, RadiusStepsWhileHeld) {
  Points(2);
  g_walker_edit.point = 1;
  W().point[1].rad = 0.03f;
  ReleaseAll();
  TAV_global_state[kSubtract] = 1;
  WalkerEditKey();
  EXPECT_FLOAT_EQ(W().point[1].rad, 0.0f);
  WalkerEditKey();
  EXPECT_FLOAT_EQ(W().point[1].rad, 0.0f);
  ReleaseAll();
  TAV_global_state[kAdd] = TAV_global_state[kRShift] = 1;
  g_rt = 2.0f;
  WalkerEditKey();
  EXPECT_FLOAT_EQ(W().point[1].rad, 0.02f);
  EXPECT_FLOAT_EQ(W().point[0].rad, 1.0f);
}

TEST_F(WalkerEdit, MoveOnePointOrTheWholeProgram) {
  Points(3);
  W().point[1].posit[0] = 10;
  W().point[1].posit[2] = 10;
  g_walker_edit.point = 1;
  g_touch_point = dVector(12, 0, 15, 1);
  Press({'M', kLeft, kRShift});
  for (int i = 0; i < 3; i++) {
    EXPECT_FLOAT_EQ(W().point[i].posit[0], (i == 1 ? 10.0f : 10.0f * i) + 2.0f) << i;
    EXPECT_FLOAT_EQ(W().point[i].posit[1], 2.0f) << i;
    EXPECT_FLOAT_EQ(W().point[i].posit[2], (i == 1 ? 10.0f : 0.0f) + 5.0f) << i;
  }
  g_touch_point = dVector(-3, 50, -4, 1);
  Press({'M'});  // without the left button nothing moves
  EXPECT_FLOAT_EQ(W().point[1].posit[0], 12.0f);
  Press({'M', kLeft});
  EXPECT_FLOAT_EQ(W().point[1].posit[0], -3.0f);
  EXPECT_FLOAT_EQ(W().point[1].posit[1], 2.0f);
  EXPECT_FLOAT_EQ(W().point[1].posit[2], -4.0f);
  EXPECT_FLOAT_EQ(W().point[0].posit[0], 2.0f);
}

TEST_F(WalkerEdit, RightButtonSelectsTheNearestPointTiesToTheLower) {
  Points(8);
  W().point[2].posit[0] = 0;
  W().point[2].posit[2] = 10;
  W().point[7].posit[0] = 0;
  W().point[7].posit[2] = 30;
  W().point[7].posit[1] = 500;  // heights play no part
  g_touch_point = dVector(0, 0, 20, 1);
  W().point[0].posit[0] = 100;
  Press({kRight});
  EXPECT_EQ(g_walker_edit.point, 2);
  g_touch_point = dVector(69, 0, 1, 1);
  EXPECT_EQ(WalkerEditFindPointIndex(), 6);
  W().point_max = 0;
  EXPECT_EQ(WalkerEditFindPointIndex(), 0);
}

TEST_F(WalkerEdit, ProgramsOutOfUseAndBounds) {
  Points(3);
  g_walker_edit.program = 2;  // not in use
  g_walker_edit.point = 1;
  Press({kDelete});
  Press({'A', kLeft});
  EXPECT_EQ(W().point_max, 3);
  EXPECT_EQ(WalkerEditAddPoint(), 0);
  WalkerEditRemovePoint();
  EXPECT_EQ(W().point_max, 3);
  // A stale selection beyond the count is none to the keys: Delete removes nothing; the panel's
  // add, which does not go through the keys, appends.
  g_walker_edit = {1, 9, 0};
  Press({kDelete});
  EXPECT_EQ(W().point_max, 3);
  EXPECT_EQ(g_walker_edit.point, -1);
  g_walker_edit.point = 9;
  EXPECT_EQ(WalkerEditAddPoint(), 3);
  EXPECT_EQ(W().point_max, 4);
  ExpectRing();
  // A full program takes no point; through the A key the selection becomes 0.
  Points(WALKER_POINT_MAX);
  g_walker_edit.point = 50;
  Press({'A', kLeft});
  EXPECT_EQ(W().point_max, WALKER_POINT_MAX);
  EXPECT_EQ(g_walker_edit.point, 0);
}

TEST_F(WalkerEdit, InsertMovesThePilotOnFoot) {
  tavtest::PhysicWorld world;
  auto pilot = tavtest::MakeBox(world, btVector3(0.3f, 0.9f, 0.3f), 80.0f, tavtest::At(1, 2, 3));
  TAV_PhysicRigid* saved = g_physic_player;
  g_physic_player = pilot.get();
  g_walker_edit.program = 7;  // the pilot moves whatever the selection
  g_touch_point = dVector(40, 5, 60, 1);
  g_player_active = false;
  Press({kInsert});
  EXPECT_FLOAT_EQ(TAV_PhysicBodyGetMatrix(pilot->body).posit.x, 1.0f);
  g_player_active = true;
  Press({kInsert});
  const dVector p = TAV_PhysicBodyGetMatrix(pilot->body).posit;
  EXPECT_FLOAT_EQ(p.x, 40.0f);
  EXPECT_FLOAT_EQ(p.y, 5.6f);
  EXPECT_FLOAT_EQ(p.z, 60.0f);
  g_player_active = false;
  g_physic_player = saved;
}

// Edits reach the program file: points added, moved and removed, and animation steps changed,
// all read back into a fresh record.
TEST_F(WalkerEdit, EditsRoundTripThroughTheProgramFile) {
  Points(4);
  W().actor_index = 3;
  g_walker_edit.point = 1;
  g_touch_point = dVector(55, 0, 66, 1);
  Press({'A', kLeft});  // new point 2
  g_touch_point = dVector(-7, 0, 8, 1);
  g_walker_edit.point = 3;
  Press({'M', kLeft});  // old point 2 moved
  g_walker_edit.point = 0;
  Press({kDelete});
  // Animation steps of the moved point, now numbered 2.
  t_program_point& stepped = W().point[2];
  stepped.point_anim_max = 3;
  stepped.point_anim_data[1] = {1, 12, 3000};
  stepped.point_anim_data[2] = {0, 5, 0};
  stepped.point_anim_data[0].index = 4;
  ASSERT_EQ(W().point_max, 4);

  const std::string path = tavtest::TempDir() + "/edited_program.txt";
  ASSERT_TRUE(ActorWalkerSaveProgram(&W(), path.c_str()));
  std::unique_ptr<t_actor_walker> back(new t_actor_walker());
  ActorWalkerInitDefault(back.get());
  ASSERT_TRUE(ActorWalkerLoadProgram(back.get(), path.c_str()));
  ASSERT_EQ(back->point_max, 4);
  EXPECT_EQ(back->actor_index, 3);
  const float xs[4] = {10, 55, -7, 30};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    const t_program_point& a = W().point[i];
    const t_program_point& b = back->point[i];
    EXPECT_FLOAT_EQ(b.posit[0], xs[i]);
    for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(b.posit[k], a.posit[k]);
    EXPECT_FLOAT_EQ(b.rad, a.rad);
    EXPECT_EQ(b.idle, a.idle);
    EXPECT_EQ(b.reverse, a.reverse);
    EXPECT_EQ(b.next, (i + 1) % 4);
    EXPECT_EQ(b.prev, (i + 3) % 4);
    ASSERT_EQ(b.point_anim_max, a.point_anim_max);
    for (int j = 0; j < a.point_anim_max; j++) {
      EXPECT_EQ(b.point_anim_data[j].loop, a.point_anim_data[j].loop) << j;
      EXPECT_EQ(b.point_anim_data[j].index, a.point_anim_data[j].index) << j;
      EXPECT_EQ(b.point_anim_data[j].delay, a.point_anim_data[j].delay) << j;
    }
  }
  EXPECT_EQ(back->point[2].point_anim_data[1].delay, 3000);
}

class WalkerDebugView : public tavtest::GlTest {};

// The line from a point to the next one runs at each point's own radius above it.
TEST_F(WalkerDebugView, LinesRiseByEachPointsOwnRadius) {
  const int saved = g_walker_max;
  g_walker_max = 1;
  t_actor_walker& w = g_walker[0];
  w.point_max = 2;
  w.point[0] = t_program_point();
  w.point[1] = t_program_point();
  w.point[0].posit[0] = -0.5f;
  w.point[0].rad = 0.1f;
  w.point[1].posit[0] = 0.5f;
  w.point[1].rad = 0.3f;
  w.target_posit[0] = w.target_posit[1] = w.target_posit[2] = 0.0f;
  w.actor.posit = dVector(0, 0, 0, 1);
  GLint view[4];
  glGetIntegerv(GL_VIEWPORT, view);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  std::vector<GLfloat> feedback(1 << 16);
  glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_2D, feedback.data());
  glRenderMode(GL_FEEDBACK);
  WalkerRenderDebug(&w);
  const GLint n = glRenderMode(GL_RENDER);
  ASSERT_GT(n, 0);
  // Window x and y of a point of the unit view.
  auto wx = [&](float x) { return view[0] + (x + 1.0f) * 0.5f * view[2]; };
  auto wy = [&](float y) { return view[1] + (y + 1.0f) * 0.5f * view[3]; };
  int lines = 0;
  for (GLint i = 0; i < n;) {
    const GLfloat token = feedback[i];
    if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      const float x0 = feedback[i + 1], y0 = feedback[i + 2], x1 = feedback[i + 3], y1 = feedback[i + 4];
      i += 5;
      // The program's two lines join the points' x.
      if (std::fabs(std::fabs(x1 - x0) - (wx(0.5f) - wx(-0.5f))) > 0.5f) continue;
      lines++;
      for (const float* end : {&x0, &x1}) {
        const float y = end == &x0 ? y0 : y1;
        const bool first = std::fabs(*end - wx(-0.5f)) < 0.5f;
        EXPECT_NEAR(y, wy(first ? 0.1f : 0.3f), 0.5f) << (first ? "point 0" : "point 1");
      }
    } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
               token == GL_COPY_PIXEL_TOKEN) {
      i += 3;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 2;
    } else if (token == GL_POLYGON_TOKEN) {
      i += 2 + 2 * static_cast<GLint>(feedback[i + 1]);
    } else {
      ADD_FAILURE() << "unknown feedback token " << token;
      break;
    }
  }
  EXPECT_EQ(lines, 2);
  w.point_max = 0;
  g_walker_max = saved;
}

// The debug view draws every program, the targets, the pilot, the helicopter and the touch
// point, and leaves the state it changed as it found it.
TEST_F(WalkerDebugView, DrawsAndRestoresTheState) {
  const int saved = g_walker_max;
  g_walker_max = 2;
  for (int w = 0; w < 2; w++) {
    g_walker[w].point_max = 3;
    for (int i = 0; i < 3; i++) g_walker[w].point[i].rad = 1.0f + i;
  }
  g_walker_edit = {1, 2, 0};
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  WalkerRenderDebug();
  WalkerRenderDebug(&g_walker[0]);
  WalkerRenderDebug(nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLint mode[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, mode);
  EXPECT_EQ(mode[0], GL_FILL);
  GLfloat width = 0, colour[4] = {0, 0, 0, 0};
  glGetFloatv(GL_LINE_WIDTH, &width);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(width, 1.0f);
  EXPECT_EQ(colour[1], 1.0f);
  for (int w = 0; w < 2; w++) g_walker[w].point_max = 0;
  g_walker_max = saved;
  g_walker_edit = {0, 0, 0};
}

}  // namespace
