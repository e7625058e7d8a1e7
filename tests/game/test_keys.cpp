// Hotkeys: camera actions act once per press and only with the rotor on and the mission running,
// the HUD position cycles, help toggles, the developer keys (latches, Alt combinations, held value
// keys with their limits), the time of day, the edit-mode camera and the building editor's model
// choice. The action map is a test map whose values the tests set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "PlayerInput.h"
#include "airplane.h"
#include "buildings.h"
#include "dlc.h"
#include "gui.h"
#include "hud.h"
#include "init.h"
#include "keys.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

float action_value[ACTION_COUNT];

void TestReader(TAV_PlayerInputStateData* cell) { cell->value = action_value[cell->index - 1]; }

alignas(16) unsigned char fake_hinge[64];

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_input = g_player_input;
    map = new TAV_PlayerInput(ACTION_COUNT, 1);
    for (int a = 0; a < ACTION_COUNT; a++) {
      map->Assign(a, 0, TestReader);
      map->SetIndex(a, 0, a + 1);
    }
    map->SetStateEnabled(0, true);
    g_player_input = map;
    memset(action_value, 0, sizeof(action_value));
    memset(TAV_global_state, 0, sizeof(TAV_global_state));
    KeysResetLatches();
    g_helicopter.up_rotor_joint = reinterpret_cast<btHingeConstraint*>(fake_hinge);
    g_mission_failed = false;
    g_heli_dlc.active = false;
    g_camera_mode = 1;
    hudposition = 0;
    helisoundin = false;
    g_player_active = false;
    g_heli_add_rot_accelerate = 20.0f;
    g_rt = 1.0f;
    devmode = false;
    editmode = false;
    for (auto& line : console) line.text[0] = '\0';
    nextconsoletext = 0.0f;
    snprintf(text[14].ingame, sizeof(text[14].ingame), "cockpit view");
  }
  void TearDown() override {
    g_player_input = saved_input;
    delete map;
    g_helicopter.up_rotor_joint = nullptr;
    memset(TAV_global_state, 0, sizeof(TAV_global_state));
    devmode = editmode = false;
  }
  void Action(int a, float v) { action_value[a] = v; }
  void Key(int vk, bool down) { TAV_global_state[vk] = down ? 1 : 0; }
  // One press of a key: a frame with it down, then one with it up.
  void Press(int vk) {
    Key(vk, true);
    CheckInput();
    Key(vk, false);
    CheckInput();
  }
  TAV_PlayerInput* map = nullptr;
  TAV_PlayerInput* saved_input = nullptr;
};

TEST_F(Keys, CockpitKeyActsOncePerPress) {
  Action(ACTION_CAMERA_COCKPIT, 1.0f);
  EXPECT_TRUE(CheckInputCameras());
  EXPECT_EQ(2, g_camera_mode);
  EXPECT_TRUE(helisoundin);
  EXPECT_STREQ("cockpit view", console[0].text);
  console[0].text[0] = '\0';
  g_camera_mode = 1;  // changed elsewhere while the key is still held
  for (int i = 0; i < 5; i++) EXPECT_FALSE(CheckInputCameras());
  EXPECT_EQ(1, g_camera_mode);
  Action(ACTION_CAMERA_COCKPIT, 0.4f);  // a weaker reading is still the same press
  EXPECT_FALSE(CheckInputCameras());
  Action(ACTION_CAMERA_COCKPIT, 0.0f);
  EXPECT_FALSE(CheckInputCameras());
  Action(ACTION_CAMERA_COCKPIT, 0.4f);
  EXPECT_TRUE(CheckInputCameras());
  EXPECT_STREQ("cockpit view", console[0].text);
  // Pressed again in the cockpit view: no message, no change.
  console[0].text[0] = '\0';
  Action(ACTION_CAMERA_COCKPIT, 0.0f);
  CheckInputCameras();
  Action(ACTION_CAMERA_COCKPIT, 1.0f);
  EXPECT_FALSE(CheckInputCameras());
  EXPECT_STREQ("", console[0].text);
}

TEST_F(Keys, ChaseAndFreeViews) {
  cam.yaw = 30.0f;
  cam.pitch = 10.0f;
  helisoundin = true;
  Action(ACTION_CAMERA_NEXT, 1.0f);
  EXPECT_FALSE(CheckInputCameras());  // already the chase view
  EXPECT_FLOAT_EQ(120.0f, g_rot_x);
  EXPECT_FLOAT_EQ(-35.0f, g_rot_y);
  EXPECT_FALSE(helisoundin);
  Action(ACTION_CAMERA_NEXT, 0.0f);
  Action(ACTION_CAMERA_PREVIOUS, 1.0f);
  EXPECT_TRUE(CheckInputCameras());
  EXPECT_EQ(0, g_camera_mode);
  EXPECT_FALSE(CheckInputCameras());
}

TEST_F(Keys, CameraKeysNeedTheRotorAndARunningMission) {
  for (int blocked = 0; blocked < 2; blocked++) {
    KeysResetLatches();
    g_helicopter.up_rotor_joint = blocked == 0 ? nullptr : reinterpret_cast<btHingeConstraint*>(fake_hinge);
    g_mission_failed = blocked == 1;
    g_camera_mode = 1;
    hudposition = 0;
    const int expected[] = {1, 2, 0, 1};
    for (int press = 0; press < 4; press++) {
      memset(action_value, 0, sizeof(action_value));
      CheckInputCameras();  // released
      Action(ACTION_CAMERA_PREVIOUS, 1.0f);
      Action(ACTION_CAMERA_COCKPIT, 1.0f);
      Action(ACTION_HUD_POSITION, 1.0f);
      EXPECT_FALSE(CheckInputCameras());
      CheckInputCameras();  // held: no second step
      EXPECT_EQ(1, g_camera_mode);
      EXPECT_EQ(expected[press], hudposition);
    }
  }
}

TEST_F(Keys, ExtraAircraftViewsWrap) {
  g_heli_dlc.active = true;
  g_camera_view = 0;
  Action(ACTION_CAMERA_PREVIOUS, 1.0f);
  EXPECT_FALSE(CheckInputCameras());
  EXPECT_EQ(6, g_camera_view);
  EXPECT_EQ(1, g_camera_mode);
  Action(ACTION_CAMERA_PREVIOUS, 0.0f);
  CheckInputCameras();
  Action(ACTION_CAMERA_NEXT, 1.0f);
  CheckInputCameras();
  EXPECT_EQ(0, g_camera_view);
  Action(ACTION_CAMERA_COCKPIT, 1.0f);
  EXPECT_FALSE(CheckInputCameras());
  EXPECT_EQ(1, g_camera_mode);
  EXPECT_TRUE(helisoundin);
  g_heli_dlc.active = false;
}

TEST_F(Keys, HelpTogglesOncePerPress) {
  ingame_help = false;
  Action(ACTION_HELP, 1.0f);
  CheckInput();
  CheckInput();
  EXPECT_TRUE(ingame_help);
  Action(ACTION_HELP, 0.0f);
  CheckInput();
  Action(ACTION_HELP, 1.0f);
  CheckInput();
  EXPECT_FALSE(ingame_help);
}

TEST_F(Keys, EscapeHeldSinceTheFlyByDoesNotOpenTheMenu) {
  but_esc = true;
  Key(0x1B, true);
  CheckInput();  // returns: the menu loop would block
  EXPECT_TRUE(but_esc);
  Key(0x1B, false);
  CheckInput();
  EXPECT_FALSE(but_esc);
}

// A quick tap, down and up within one event pump, is never seen held: it still opens the pause
// menu, once; a tap that ended the fly-by does not. (Automated runs have no pause menu: there Esc
// in flight ends the program, which tells that the menu was asked for.)
TEST_F(Keys, EscapeTappedWithinOneFrameOpensTheMenu) {
  setenv("ROTORVIGIL_SCRIPT_FRAMES", "1", 1);
  auto tap = [](bool down) {
    memset(TAV_global_press, 0, sizeof(TAV_global_press));
    TAV_global_press[27] = down ? 1 : 0;
  };
  done = false;
  but_esc = true;  // the tap that ended the fly-by, still in the last pump
  tap(true);
  CheckInput();
  EXPECT_FALSE(done);
  tap(false);
  CheckInput();
  EXPECT_FALSE(but_esc);
  tap(true);  // the first tap after the fly-by
  CheckInput();
  EXPECT_TRUE(done);
  EXPECT_TRUE(but_esc);
  done = false;
  CheckInput();  // the same pump's tap read again: no second menu
  EXPECT_FALSE(done);
  tap(false);
  CheckInput();
  EXPECT_FALSE(but_esc);
  unsetenv("ROTORVIGIL_SCRIPT_FRAMES");
}

TEST_F(Keys, TimeOfDayInEditMode) {
  editmode = true;
  possx = 177.305;
  Key('O', true);
  CheckInput();
  EXPECT_NEAR(177.295 + 6.2831, possx, 1e-6);
  Key('O', false);
  possx = 184.495;
  Key('P', true);
  CheckInput();
  EXPECT_NEAR(184.505 - 6.2831, possx, 1e-6);
  CheckInput();  // held: acts every frame
  EXPECT_NEAR(184.515 - 6.2831, possx, 1e-6);
  editmode = false;
  CheckInput();  // outside edit mode the keys do nothing
  EXPECT_NEAR(184.515 - 6.2831, possx, 1e-6);
}

TEST_F(Keys, DeveloperSwitchesAndCounters) {
  devmode = true;
  bool stats_before = showstats;
  bool timing_before = timestesting;
  Key(0x24, true);
  Key('T', true);
  CheckInput();
  CheckInput();
  EXPECT_NE(stats_before, showstats);
  EXPECT_NE(timing_before, timestesting);
  Key(0x24, false);
  Key('T', false);
  CheckInput();
  timestesting = false;

  ble1 = ble2 = ble3 = 0;
  const int plus[] = {0x67, 0x68, 0x69}, minus[] = {0x64, 0x65, 0x66};
  for (int i = 0; i < 3; i++) {
    Key(plus[i], true);
    CheckInput();
    CheckInput();
    Key(plus[i], false);
    CheckInput();
    Key(plus[i], true);
    CheckInput();
    Key(plus[i], false);
    Key(minus[i], true);
    CheckInput();
    Key(minus[i], false);
  }
  EXPECT_EQ(1, ble1);
  EXPECT_EQ(1, ble2);
  EXPECT_EQ(1, ble3);

  // Value keys act while held and stay within 0..1.
  skyboxchange = 0.01f;
  raindensity = 0.99f;
  Key('U', true);
  Key('L', true);
  for (int i = 0; i < 5; i++) CheckInput();
  EXPECT_FLOAT_EQ(0.0f, skyboxchange);
  EXPECT_FLOAT_EQ(1.0f, raindensity);
  Key('U', false);
  Key('L', false);
  Key('I', true);
  Key('K', true);
  for (int i = 0; i < 200; i++) CheckInput();
  EXPECT_FLOAT_EQ(1.0f, skyboxchange);
  EXPECT_FLOAT_EQ(0.0f, raindensity);
}

TEST_F(Keys, AltCombinationsClearOnlyWithAltHeld) {
  devmode = true;
  ssao_enabled = false;
  Key(0xA4, true);
  Key('S', true);
  CheckInput();
  EXPECT_TRUE(ssao_enabled);
  Key(0xA4, false);
  Key('S', false);
  CheckInput();  // released without Alt: the latch stays
  Key(0xA4, true);
  Key('S', true);
  CheckInput();
  EXPECT_TRUE(ssao_enabled);
  Key('S', false);
  CheckInput();  // Alt held, S released: cleared
  Key('S', true);
  CheckInput();
  EXPECT_FALSE(ssao_enabled);
  Key('S', false);
  Key('D', true);  // without Alt nothing happens
  Key(0xA4, false);
  bool debug = ssao_debug;
  CheckInput();
  EXPECT_EQ(debug, ssao_debug);
}

TEST_F(Keys, EditModeCameraBehindTheVehicleAndBack) {
  devmode = true;
  g_editor_copy = false;
  vehicle[0].posit[0] = 100.0f;
  vehicle[0].posit[1] = 50.0f;
  vehicle[0].posit[2] = 200.0f;
  vehicle[0].heading = 90.0f;
  vehicle[0].pitch = 0.0f;
  cam.x = 1;
  cam.y = 2;
  cam.z = 3;
  cam.yaw = 45;
  cam.pitch = 5;
  editor.active = true;
  Key(0x7A, true);
  CheckInput();
  EXPECT_TRUE(editmode);
  EXPECT_FALSE(editor.active);
  EXPECT_TRUE(g_editor_copy);
  EXPECT_NEAR(99.3f, cam.x, 1e-4);
  EXPECT_NEAR(50.4f, cam.y, 1e-4);
  EXPECT_NEAR(200.0f, cam.z, 1e-4);
  EXPECT_FLOAT_EQ(cam.x, cam.last_x);
  EXPECT_FLOAT_EQ(1.0f, g_editor_pos.x);
  EXPECT_FLOAT_EQ(45.0f, g_editor_rot[0]);
  Key(0x7A, false);
  CheckInput();

  // Flying the edit camera, then leaving edit mode keeps that camera for the next visit.
  cam.yaw = 0.0f;
  cam.pitch = 0.0f;
  Key(0x26, true);
  Key(0xA1, true);  // right Shift: slow
  CheckInput();
  Key(0x26, false);
  Key(0xA1, false);
  EXPECT_NEAR(200.0f - 0.2f, cam.z, 1e-4);
  float x = cam.x, z = cam.z;
  Key(0x7A, true);
  CheckInput();
  EXPECT_FALSE(editmode);
  Key(0x7A, false);
  CheckInput();
  Key(0x7A, true);
  CheckInput();
  EXPECT_TRUE(editmode);
  EXPECT_FLOAT_EQ(x, cam.x);
  EXPECT_FLOAT_EQ(z, cam.z);
  EXPECT_FLOAT_EQ(z, cam.last_z);
  editmode = false;
}

TEST_F(Keys, EditorModelChoice) {
  editmode = true;
  editor.model = 0;
  Press(0xBD);
  EXPECT_EQ(299, editor.model);  // below 0 wraps without a search
  Press(0xBB);
  EXPECT_EQ(299, editor.model);  // stays at the top
  editor.model = 5;
  Press(0xBB);
  EXPECT_EQ(6, editor.model);  // nothing loaded above: just the next number
  b_model[10].num_triangles = 1;
  g_building_data[10].mass = 0.0f;
  editor.model = 5;
  Press(0xBB);
  EXPECT_EQ(10, editor.model);
  editor.model = 14;
  Press(0xBD);
  EXPECT_EQ(10, editor.model);
  editor.model = 1;
  Press(0xBD);
  EXPECT_EQ(0, editor.model);  // at 0 it stays 0
  // Right Shift: only dynamic models qualify.
  editor.model = 5;
  Key(0xA1, true);
  Key(0xBB, true);
  CheckInput();
  Key(0xBB, false);
  Key(0xA1, false);
  CheckInput();
  EXPECT_EQ(6, editor.model);
  b_model[10].num_triangles = 0;

  editor.active = false;
  Press(0x20);
  EXPECT_TRUE(editor.active);
  Press(0x20);
  EXPECT_FALSE(editor.active);
  editmode = false;
}

// Switching placement on puts the grid cell under the camera; the numpad keys move it within
// 1..499 and turn it, once per press.
TEST_F(Keys, EditorGridCell) {
  editmode = true;
  cam.x = 260.0f;
  cam.z = 12490.0f;
  editor.active = false;
  editor.cell_angle = 355;
  Press(0x20);
  EXPECT_EQ(editor.cell_x, 10);
  EXPECT_EQ(editor.cell_z, 499);
  Press(0x68);
  EXPECT_EQ(editor.cell_z, 499);
  Press(0x62);
  EXPECT_EQ(editor.cell_z, 498);
  Press(0x64);
  Press(0x66);
  Press(0x66);
  EXPECT_EQ(editor.cell_x, 11);
  editor.cell_x = 1;
  Press(0x64);
  EXPECT_EQ(editor.cell_x, 1);
  Press(0x65);
  EXPECT_EQ(editor.cell_angle, 5);
  Key(0xA3, true);
  Press(0x65);
  Key(0xA3, false);
  EXPECT_EQ(editor.cell_angle, 6);
  EXPECT_EQ(editor.cell_height, GetLandHeight(25.0f, 25.0f * 498));
  editor.active = false;
  editmode = false;
}

}  // namespace
