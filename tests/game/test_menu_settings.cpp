// The menu's options, controller and key-binding pages driven without drawing: each value row's
// Left/Right steps and limits, the texts that show them, and the capture of a key binding against
// the action map.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PlayerInput.h"
#include "init.h"
#include "keys.h"
#include "menu.h"
#include "menu_screen.h"
#include "physic.h"
#include "physic_controls.h"
#include "profiles.h"
#include "tav.h"
#include "test_util.h"

namespace {

struct Options : ::testing::Test {
  void SetUp() override {
    soundvolume = 0.7f;
    musicvolume = 0.4f;
    texturedetails = 1;
    antialias = 0;
    DRAWRANGE = 300;
    MAXTREESRANGE = 150;
    mousesens = 5;
    fullscreen = false;
    g_heli_control_easy = true;
    g_dead_zone = 0.1f;
    g_collective_throttle = 0;
    memset(text, 0, sizeof text);
  }
};

TEST_F(Options, ValueRowsStepWithinTheirSets) {
  soundvolume = 0.1f;
  EXPECT_TRUE(OptionsStep(0, -1));
  EXPECT_EQ(soundvolume, 0.0f);
  EXPECT_FALSE(OptionsStep(0, -1));
  soundvolume = 1.0f;
  EXPECT_FALSE(OptionsStep(0, 1));
  EXPECT_EQ(soundvolume, 1.0f);

  const int aa[][3] = {{8, -1, 0}, {0, -1, -1}, {-1, -1, -1}, {-1, 1, 0}, {0, 1, 8}, {8, 1, 8}};
  for (const auto& c : aa) {
    antialias = c[0];
    OptionsStep(9, c[1]);
    EXPECT_EQ(antialias, c[2]) << c[0] << " " << c[1];
  }
  const int range[][4] = {{300, -1, 200, 100}, {200, -1, 100, 50}, {100, -1, 100, 50},
                          {100, 1, 200, 100},  {200, 1, 300, 150}, {300, 1, 300, 150}};
  for (const auto& c : range) {
    DRAWRANGE = c[0];
    OptionsStep(11, c[1]);
    EXPECT_EQ(DRAWRANGE, c[2]);
    EXPECT_EQ(MAXTREESRANGE, c[3]);
  }
  EXPECT_TRUE(OptionsStep(8, -1));  // Left: full screen
  EXPECT_TRUE(fullscreen);
  EXPECT_FALSE(OptionsStep(8, -1));
  EXPECT_TRUE(OptionsStep(13, -1));  // Left: realistic
  EXPECT_FALSE(g_heli_control_easy);
  texturedetails = 2;
  EXPECT_FALSE(OptionsStep(2, 1));
  mousesens = 0;
  EXPECT_FALSE(OptionsStep(12, -1));
  EXPECT_TRUE(OptionsStep(12, 1));
  EXPECT_EQ(mousesens, 1);
}

TEST_F(Options, RowTextsShowArrowsOnlyTowardsValuesThatExist) {
  strcpy(text[17].menu, "Sound\n");
  strcpy(text[83].menu, "Dead zone\n");
  char line[200];
  soundvolume = 0;
  OptionsRowText(0, line, sizeof line);
  EXPECT_STREQ(line, "Sound 0 >");
  soundvolume = 1;
  OptionsRowText(0, line, sizeof line);
  EXPECT_STREQ(line, "Sound < 10");
  soundvolume = 0.5f;
  OptionsRowText(0, line, sizeof line);
  EXPECT_STREQ(line, "Sound < 5 >");
  g_dead_zone = 0.1f;
  ControllerRowText(2, line, sizeof line);
  EXPECT_STREQ(line, "Dead zone < 10% >");
  g_dead_zone = 0.0f;
  ControllerRowText(2, line, sizeof line);
  EXPECT_STREQ(line, "Dead zone   0% >");
  EXPECT_FALSE(ControllerStep(2, -1));
}

TEST_F(Options, ControllerRows) {
  EXPECT_TRUE(ControllerStep(1, 1));
  EXPECT_TRUE(ControllerStep(1, 1));
  EXPECT_FALSE(ControllerStep(1, 1));
  EXPECT_EQ(g_collective_throttle, 2);
  invertyaxis = false;
  EXPECT_TRUE(ControllerStep(0, 1));
  EXPECT_TRUE(invertyaxis);
}

// Collective mode 3 (from the options file) shows its own word and is kept by Right; Left steps
// down from it.
TEST_F(Options, CollectiveModeThreeKeepsItsWord) {
  strcpy(text[76].menu, "Collective:\n");
  strcpy(text[82].menu, "Two axes\n");
  strcpy(text[12].value, "Direct\n");
  char line[200];
  g_collective_throttle = 3;
  ControllerRowText(1, line, sizeof line);
  EXPECT_STREQ(line, "Collective: < Direct");
  EXPECT_FALSE(ControllerStep(1, 1));
  EXPECT_EQ(g_collective_throttle, 3);
  EXPECT_TRUE(ControllerStep(1, -1));
  EXPECT_EQ(g_collective_throttle, 2);
  ControllerRowText(1, line, sizeof line);
  EXPECT_STREQ(line, "Collective: < Two axes");
  EXPECT_FALSE(ControllerStep(1, 1));  // the page itself steps 0..2
}

// Where the renderer cannot filter anisotropically, the row shows Off without arrows and does
// not move, whatever the option holds.
TEST_F(Options, AnisotropyTheRendererLacksShowsOff) {
  strcpy(text[7].menu, "Anisotropic\n");
  strcpy(text[0].value, "On\n");
  strcpy(text[1].value, "Off\n");
  char line[200];
  anisotropy = true;
  g_anisotropy_available = false;
  OptionsRowText(7, line, sizeof line);
  EXPECT_STREQ(line, "Anisotropic Off");
  EXPECT_FALSE(OptionsStep(7, -1));
  EXPECT_TRUE(anisotropy);
  g_anisotropy_available = true;
  OptionsRowText(7, line, sizeof line);
  EXPECT_STREQ(line, "Anisotropic < On");
  EXPECT_TRUE(OptionsStep(7, -1));
  EXPECT_FALSE(anisotropy);
  anisotropy = true;
}

// A reset of the bindings and a binding cleared with Esc reach the profile's key files, as every
// other binding change does: reloading the profile's keys gives what the page showed.
TEST(KeyBindings, ResetAndClearedBindingsAreSaved) {
  ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const std::string saved_folder = szPathfolder;
  const std::string root = tavtest::MakeTempSubdir("keybindings");
  snprintf(szPathfolder, sizeof szPathfolder, "%s", root.c_str());
  TAV_CreateDirectory((root + "TUVO").c_str());
  TAV_CreateDirectory((root + "TUVO/6").c_str());
  const int saved_active = activeprofile;
  activeprofile = 6;
  steeringtype = 0;
  PlayerInputInit();
  const int help = g_player_input->GetIndex(ACTION_HELP, 0);
  ASSERT_NE(help, 0);
  KeyBindingSet(ACTION_HELP, 'J', 0);
  ASSERT_TRUE(LoadProfileKeybinds(6));
  EXPECT_EQ(g_player_input->GetIndex(ACTION_HELP, 0), 'J');

  KeyBindingsReset();
  SetKey(ACTION_HELP, 'K', 0);  // what a later start would have in memory before the load
  ASSERT_TRUE(LoadProfileKeybinds(6));
  EXPECT_EQ(g_player_input->GetIndex(ACTION_HELP, 0), help);

  KeyBindingCleared(ACTION_HELP);
  SetKey(ACTION_HELP, 'K', 0);
  ASSERT_TRUE(LoadProfileKeybinds(6));
  EXPECT_EQ(g_player_input->GetIndex(ACTION_HELP, 0), 0);

  PlayerInputFree();
  SDL_Quit();
  activeprofile = saved_active;
  snprintf(szPathfolder, sizeof szPathfolder, "%s", saved_folder.c_str());
}

TEST(KeyCapture, WaitsForReleaseThenBindsOrClears) {
  MenuKeyCapture c;
  EXPECT_EQ(KeyCaptureStep(c, false, true, 0), KEY_CAPTURE_LEAVE);  // Esc, no capture: leave
  c.input_index = 3;
  c.input_wait = c.choose_new_input = true;
  EXPECT_EQ(KeyCaptureStep(c, true, false, 65), KEY_CAPTURE_NONE);  // still held: nothing read
  EXPECT_TRUE(c.input_wait);
  EXPECT_EQ(KeyCaptureStep(c, false, false, 0), KEY_CAPTURE_NONE);
  EXPECT_FALSE(c.input_wait);
  EXPECT_EQ(KeyCaptureStep(c, false, false, 0), KEY_CAPTURE_NONE);
  EXPECT_EQ(KeyCaptureStep(c, false, false, 65), KEY_CAPTURE_BOUND);
  EXPECT_FALSE(c.choose_new_input);
  c.input_wait = c.choose_new_input = true;
  EXPECT_EQ(KeyCaptureStep(c, false, true, 0), KEY_CAPTURE_LEAVE);  // Esc while waiting leaves
  c.input_wait = false;
  EXPECT_EQ(KeyCaptureStep(c, false, true, 0), KEY_CAPTURE_CLEARED);
}

TEST(KeyCapture, AKeyOfAnotherActionIsBoundAndBothAreFlagged) {
  ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  steeringtype = 0;
  PlayerInputInit();
  CheckDuplicatedBindedKeys();
  ASSERT_FALSE(g_key_already_binded[ACTION_HELP]);
  const int taken = g_player_input->GetIndex(ACTION_ENGINE, 0);
  SetKey(ACTION_HELP, taken, 0);
  CheckDuplicatedBindedKeys();
  EXPECT_TRUE(g_key_already_binded[ACTION_HELP]);
  EXPECT_TRUE(g_key_already_binded[ACTION_ENGINE]);
  // Esc during the capture clears the action's binding: the collision is gone.
  SetZeroInput(ACTION_HELP);
  CheckDuplicatedBindedKeys();
  EXPECT_FALSE(g_key_already_binded[ACTION_HELP]);
  EXPECT_FALSE(g_key_already_binded[ACTION_ENGINE]);
  EXPECT_EQ(g_player_input->GetIndex(ACTION_HELP, 0), 0);
  PlayerInputFree();
  SDL_Quit();
}

}  // namespace
