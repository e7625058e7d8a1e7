// The generated game content read through the game's own loaders: the start-up assets (texture
// slots, sounds, music, fixed models, the global model list), the language texts and fonts, every
// helicopter type's definition, flight and menu models with their normal maps, the extra-aircraft
// list, the loading tips, the films, the rope and the controller definitions. None of it may log a
// missing or rejected file. Runs from the source folder, where the build writes the content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PlayerInput.h"
#include "TAV_Ms3d_model.h"
#include "TAV_PhysicControl.h"
#include "TAV_PhysicRagdoll.h"
#include "buildings.h"
#include "content_level_fixture.h"
#include "dlc.h"
#include "font.h"
#include "gl_env.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "physic.h"
#include "player.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"
#include "tav_gl.h"
#include "tav_image.h"
#include "tav_sound_openal.h"
#include "test_util.h"
#include "vehicles.h"

namespace {

// Log words that mean a file was missing or refused.
const char* const kBadWords[] = {"not found", "not loaded", "no menu vehicle", "no vehicle.ini", "reject",
                                 "invalid",   "corrupt",    "cannot",          "error",          "no lang.ini",
                                 "no menu.gam", "no keys.gam"};

class ContentTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    TAV_InitTextureManager();
    log_ = contenttest::UseTempUserFolder();
  }
  void TearDown() override {
    for (int i = 0; i < MAX_MODELS; i++) m_model[i].Unload(0);
    FreeLoadedModels();
    FreeLoadedTextures();
    FreeLoadedSounds();
    TAV_CloseSound();
    TAV_FreeTextureManager();
  }
  // Every log line that names a missing or refused file.
  std::string BadLogLines() { return contenttest::LinesWith(tavtest::ReadText(log_), kBadWords); }
  std::string log_;
};

TEST_F(ContentTest, LanguageTableHoldsEnglish) {
  EXPECT_STREQ(g_localization_name[0].code, "en");
  EXPECT_EQ(g_localization_max, 1);
  LoadLocal();
  LoadIngameText();
  LoadTutorialText();
  EXPECT_STREQ(text[0].menu, "Resume\n");  // the pause menu's first row
  EXPECT_STREQ(text[53].menu, "Empty slot\n");  // a free profile slot
  // The monitor marks a type the chosen mission does not allow (whatever the rank): its two lines
  // name the mission as the reason.
  EXPECT_NE(strstr(text[73].menu, "mission"), nullptr) << text[73].menu;
  EXPECT_EQ(strstr(text[73].menu, "rank"), nullptr) << text[73].menu;
  EXPECT_EQ(strstr(text[74].menu, "rank"), nullptr) << text[74].menu;
  EXPECT_STREQ(text[0].value, "On\n");
  EXPECT_STREQ(text[1].value, "Off\n");
  EXPECT_STREQ(text[0].key, "Collective up\n");
  EXPECT_STREQ(text[15].ingame, "Searchlight on\n");
  EXPECT_STRNE(text[0].tutorial, "");
  EXPECT_STRNE(text[0].stats, "");
  EXPECT_STRNE(text[0].monitor, "");
  EXPECT_TRUE(LoadKeyName("localization/en/data/keyname.ini"));
  EXPECT_STREQ(TAV_keyboard_name[65], "A");
  EXPECT_STREQ(TAV_keyboard_name[257], "Wheel down");
  EXPECT_EQ(BadLogLines(), "");
}

// The menu, the hangar monitor and the minimap scroll the stripes over their pictures: a faint
// overlay that lets them through.
TEST_F(ContentTest, StripesLetThePictureThrough) {
  TAV_SetInverseAlpha(true);  // the game's setting: alpha as stored
  const GLuint stripes = C_LoadTexture("gfx/stripes.png");
  TAV_SetInverseAlpha(false);
  ASSERT_NE(stripes, 0u);
  GLint w = 0, h = 0;
  glBindTexture(GL_TEXTURE_2D, stripes);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  ASSERT_GT(w * h, 0);
  std::vector<unsigned char> alpha(static_cast<size_t>(w) * h);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  const int most = *std::max_element(alpha.begin(), alpha.end());
  EXPECT_GT(most, 0);
  EXPECT_LE(most, 64);
  EXPECT_EQ(BadLogLines(), "");
}

// The TV's weather picture takes icon k from cell k of eight across; each cell holds an icon.
TEST(ContentIcons, WeatherIconsFillEightCells) {
  TAV_SetInverseAlpha(true);  // the game's setting: alpha as stored
  TAV_surface* s = TAV_LoadImage("gfx/weather.png");
  TAV_SetInverseAlpha(false);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->channels, 4);
  EXPECT_EQ(s->width, 8 * s->height);
  const int cell = s->width / 8;
  for (int k = 0; k < 8; k++) {
    const size_t centre = (static_cast<size_t>(s->height / 2) * s->width + k * cell + cell / 2) * 4;
    EXPECT_EQ(s->pixels[centre + 3], 255) << "icon " << k;
  }
  TAV_FreeSurface(s);
}

// Alpha of a picture's texel (x, y), top row first; -1 outside.
int AlphaAt(const TAV_surface* s, int x, int y) {
  if (!s || s->channels != 4 || x < 0 || y < 0 || x >= s->width || y >= s->height) return -1;
  return s->pixels[(static_cast<size_t>(y) * s->width + x) * 4 + 3];
}

// The loading screen lays the picture card over the tip's screenshot (the shot spans 3 % to 97 %
// of the card's width and 1 % to 85 % of its height from the top): the card lets the shot through
// and keeps its frame and its lower strip, where the tip's text is printed.
TEST(ContentIcons, PictureCardLetsTheShotThrough) {
  TAV_SetInverseAlpha(true);
  TAV_surface* s = TAV_LoadImage("gfx/whitepattern.png");
  TAV_SetInverseAlpha(false);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->channels, 4);
  const int w = s->width, h = s->height;
  for (float fy : {0.1f, 0.45f, 0.8f})
    for (float fx : {0.1f, 0.5f, 0.9f})
      EXPECT_EQ(AlphaAt(s, static_cast<int>(fx * w), static_cast<int>(fy * h)), 0) << fx << " " << fy;
  for (float fx : {0.1f, 0.5f, 0.9f}) EXPECT_EQ(AlphaAt(s, static_cast<int>(fx * w), static_cast<int>(0.93f * h)), 255);
  EXPECT_EQ(AlphaAt(s, 0, h / 2), 255);
  EXPECT_EQ(AlphaAt(s, w - 1, h / 2), 255);
  TAV_FreeSurface(s);
}

// The monitor's arrows: both halves of the picture (as shown and under the mouse) point left, so
// the mirrored next arrow points right in either state. An arrow pointing left has its tip in the
// left part of its half and its barbs reach out to the right of the tip.
TEST(ContentIcons, BothArrowHalvesPointLeft) {
  TAV_SetInverseAlpha(true);
  TAV_surface* s = TAV_LoadImage("gfx/nextprevbutton.png");
  TAV_SetInverseAlpha(false);
  ASSERT_NE(s, nullptr);
  const int half = s->width / 2, h = s->height;
  for (int k = 0; k < 2; k++) {
    // Opaque texels of the barbs' rows (a quarter from the top and the bottom) lie left of the
    // half's middle; the shaft's row reaches both sides.
    int left = 0, right = 0;
    for (int y : {h / 4, 3 * h / 4})
      for (int x = 0; x < half; x++)
        if (AlphaAt(s, k * half + x, y) > 128) (x < half / 2 ? left : right)++;
    EXPECT_GT(left, 0) << "half " << k;
    EXPECT_EQ(right, 0) << "half " << k;
  }
  TAV_FreeSurface(s);
}

TEST_F(ContentTest, FontsLoadAsGlyphGrids) {
  const char* fonts[3] = {"font_menu", "font_script", "font_mini"};
  mem = 0;
  for (const char* f : fonts) {
    const std::string path = std::string("localization/en/gfx/fonts/") + f + ".png";
    TAV_surface* s = TAV_LoadImage(path.c_str());
    ASSERT_NE(s, nullptr) << path;
    EXPECT_EQ(s->width, s->height) << path;
    EXPECT_EQ(s->width % 16, 0) << path;
    TAV_FreeSurface(s);
    EXPECT_NE(LoadFont(path.c_str(), 32), 0u) << path;
  }
  KillFonts();
  EXPECT_EQ(BadLogLines(), "");
}

TEST_F(ContentTest, StartUpAssetsLoadWithoutMissingFiles) {
  devmode = true;  // the films are checked on their own below
  const bool sound = TAV_InitSound() != 0;
  ClearData();
  loadingstart();
  loading();
  for (int i = 0; i <= 136; i++) EXPECT_NE(gTexture[i], 0u) << "texture slot " << i;
  const GLuint singles[] = {loadingTexture, ssao_texture_noise, g_gui_border_l, g_gui_border_r, g_gui_border_u,
                            g_gui_border_d, g_gui_border_c, g_gui_border_ld, g_gui_border_lu, g_gui_border_rd,
                            g_gui_border_ru, gt_flight, gt_door, gt_landing, gt_put, gt_sight, gt_map_arrow,
                            gt_map_target, gt_map_target_dir, gt_map_heli_target};
  for (GLuint t : singles) EXPECT_NE(t, 0u);
  if (sound) {
    for (int i = 0; i <= 30; i++) EXPECT_NE(sfx[i].buffers[0], 0u) << "sound slot " << i;
    for (int i = 0; i <= 8; i++) EXPECT_NE(music[i].buffers[0] + music[i].buffers[1], 0u) << "music slot " << i;
  }
  EXPECT_GT(g_model_skysphere.GetNumTriangles(), 0u);
  EXPECT_GT(g_model_defaultdisk.GetNumTriangles(), 0u);
  EXPECT_GT(g_model_defaultsphere.GetNumTriangles(), 0u);
  EXPECT_GT(g_model_defaultsmallsphere.GetNumTriangles(), 0u);
  EXPECT_GT(g_model_mission_target.GetNumTriangles(), 0u);
  for (int i = 0; i < 4; i++) EXPECT_GT(c_model[i].GetNumTriangles(), 0u) << "clock " << i;
  for (int i : {0, 1, 2, 4, 5, 6}) EXPECT_GT(menu_model[i].GetNumTriangles(), 0u) << "menu item " << i;
  const std::string log = tavtest::ReadText(log_);
  for (const char* done : {"loading sfx - done", "loading music - done", "loading gfx - done", "loading models - done"})
    EXPECT_NE(log.find(done), std::string::npos) << done;
  EXPECT_EQ(BadLogLines(), "");
  devmode = false;
}

TEST_F(ContentTest, BuildingAndTreeModelsLoadWithTheirKeys) {
  ASSERT_TRUE(TAV_LoadModelList("data/model_global.txt", true));
  for (int i = 1; i <= 20; i++) EXPECT_GT(b_model[i].GetNumTriangles(), 0u) << "building model " << i;
  for (int i = 6; i <= 9; i++) {
    EXPECT_GT(m_model[i].GetNumTriangles(), 0u) << "tree " << i;
    EXPECT_EQ(m_model[i].num_lods, 1) << "tree " << i;
    EXPECT_GE(m_model[i].num_groups, 2) << "tree " << i;  // bark and foliage
  }
  EXPECT_EQ(b_model[1].num_lods, 1);  // houses are drawn as a box from afar
  // The hangar hall, its fittings (desk, cases, shelves, then the monitor, TV and tablet screens,
  // then the view out of the door) and its shadow caster.
  for (int i = 100; i <= 102; i++) EXPECT_GT(b_model[i].GetNumTriangles(), 0u) << "hangar model " << i;
  EXPECT_EQ(b_model[101].num_groups, 8);
  for (int k = 0; k < 27; k++) EXPECT_GT(g_actor_source[k].GetNumTriangles(), 0u) << "actor kind " << k;
  for (int n = 0; n < 26; n++) {
    EXPECT_GT(g_actor_animation_source[n].total_frames, 1) << "animation " << n;
    EXPECT_EQ(g_actor_animation_source[n].num_joints, g_actor_source[4].num_joints) << "animation " << n;
  }
  // The house's chimney smokes; the crate is a movable box; the mast blinks; the start pad is lit.
  EXPECT_GE(g_building_data[1].smoke_joint, 0);
  EXPECT_EQ(g_building_data[1].smoke_type, 2);
  EXPECT_FLOAT_EQ(g_building_data[14].mass, 40);
  EXPECT_EQ(g_building_data[14].collision, 0);
  EXPECT_FLOAT_EQ(g_building_data[14].strength, 30);
  EXPECT_FLOAT_EQ(g_building_data[3].mass, 0);
  auto lights = [](TAV_Ms3d_model& m, const char* key) {
    int n = 0;
    for (int j = 0; j < m.num_joints; j++) {
      const char* c = m.GetJointComment(j);
      if (c && strstr(c, key)) n++;
    }
    return n;
  };
  EXPECT_EQ(lights(b_model[11], "#flare_group0_num"), 2);
  EXPECT_EQ(lights(b_model[9], "#flare_group3_num"), 4);
  EXPECT_EQ(BadLogLines(), "");
  for (int i = 0; i < MAX_MODELS; i++) b_model[i].Unload(0);
}

// The close tree models are the trees of their billboards, which stand 3.5 sizes tall and 2 wide:
// a model scaled by the same size reaches nearly to the quad's top and fills its width, so the
// hand-over from one to the other shows no jump in size.
TEST(ContentTrees, ModelsFillTheirBillboards) {
  for (int k = 0; k < 4; k++) {
    const std::string path = "models/trees/tree" + std::to_string(k) + ".ms3d";
    TAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path.c_str(), false)) << path;
    EXPECT_NEAR(m.box_min[1], 0.0f, 0.01f) << path;  // the foot at the model's origin
    EXPECT_GT(m.box_max[1], 2.8f) << path;
    EXPECT_LE(m.box_max[1], 3.5f) << path;
    const float half = std::max(std::max(-m.box_min[0], m.box_max[0]), std::max(-m.box_min[2], m.box_max[2]));
    EXPECT_GT(half, 0.8f) << path;
    EXPECT_LE(half, 1.01f) << path;
  }
}

class HeliContentTest : public ContentTest, public ::testing::WithParamInterface<int> {};

TEST_P(HeliContentTest, TypeLoadsWithItsJointsAndParts) {
  const int type = GetParam();
  const bool sound = TAV_InitSound() != 0;
  LoadVehicleData(0, type, false);
  const t_vehicle& v = vehicle[0];
  EXPECT_GT(strlen(v.name), 2u);
  EXPECT_GT(v.mass, 100.0f);
  EXPECT_EQ(v.add_max, 4);
  EXPECT_GT(v.up_rotor_y, 0.5f);
  EXPECT_GT(v.camera_dist, 5.0f);
  EXPECT_EQ(v.back_rotor_on, type == 6);
  ASSERT_NE(g_helicopter.control_definition, nullptr);

  LoadVehicleModel(type, true, 0);
  for (int i = 0; i <= 4; i++) EXPECT_GT(m_model[i].GetNumTriangles(), 0u) << "slot " << i;
  EXPECT_NE(vehnormal, 0u);
  EXPECT_NE(vehnormalint, 0u);
  if (sound) {
    EXPECT_NE(sfx[3].buffers[0], 0u);
    EXPECT_NE(sfx[17].buffers[0], 0u);
  }
  TAV_Ms3d_model& body = m_model[0];
  EXPECT_GE(body.FindJointByName("#door0"), 0);
  EXPECT_GE(body.FindJointByName("#door1"), 0);
  EXPECT_GE(body.FindJointByComment("#reflector0"), 0);
  EXPECT_GE(body.FindJointByComment("#rope"), 0);
  EXPECT_GE(body.FindJointByComment("#stuff_rope"), 0);
  EXPECT_EQ(m_model[3].GetNumGroups(), 2) << "cabin and instrument panel";
  // The skids or wheels are the lowest part, so the helicopter stands on them.
  EXPECT_LT(body.box_min[1], -0.8f);

  LoadVehicleModelForMenu(type, true, 0);
  for (int i = 0; i <= 3; i++) EXPECT_GT(m_model[i].GetNumTriangles(), 0u) << "menu slot " << i;
  EXPECT_NE(vehnormal, 0u);
  EXPECT_NE(tavtest::ReadText(log_).find("loaded vehicle sounds"), std::string::npos);
  EXPECT_EQ(BadLogLines(), "");
  HelicopterUnloadDefinition();
}

INSTANTIATE_TEST_SUITE_P(AllTypes, HeliContentTest, ::testing::Range(0, 9));

TEST_F(ContentTest, ListsTipsFilmsAndDefinitions) {
  DLC_Reset();
  DLC_CheckFile();
  EXPECT_TRUE(g_heli_dlc.available);
  ASSERT_EQ(g_heli_dlc.count, 1);
  const std::string plane = g_heli_dlc.names[0];
  DLC_Free();
  for (const char* part : {"plane.ini", "plane_phy.ini", "plane.ms3d", "prop.ms3d", "rudder.ms3d", "elevator.ms3d", "wheel.ms3d"})
    EXPECT_TRUE(TAV_ExistFile((plane + part).c_str())) << plane << part;
  TAV_Ms3d_model model;
  EXPECT_TRUE(model.Load((plane + "plane.ms3d").c_str(), false));
  EXPECT_GE(model.FindJointByName("#door0"), 0);
  model.Unload(0);

  for (int map = 1; map <= 6; map++) {
    LoadLoadingText(map);
    EXPECT_EQ(ileloadtext, 5) << "map " << map;  // four tips and the closing line
    EXPECT_NE(shotstexture, 0u) << "map " << map;
    LoadingTerrainTextures(map);
    for (GLuint t : {grasstexture, terrainnormaltexture, rocktexture, rocknormaltexture, sandtexture, roadmaptexture,
                     dirttexture, dirtnormaltexture, grassdecal, treesdecal, detailtexture, detailNtexture, groundtexture,
                     minimaptex, terrainnormalroadtexture, dirtrocknormaltexture})
      EXPECT_NE(t, 0u) << "map " << map;
    char list[64];
    snprintf(list, sizeof list, "gfx/maps/map%02d/model.txt", map);
    EXPECT_TRUE(TAV_LoadModelList(list, false)) << list;
  }

  for (const char* film : {"video/gravlin-logo", "video/intro"}) {
    AVPlayer player;
    EXPECT_TRUE(AVPlayerOpen1(&player, (std::string(film) + ".avi").c_str(), (std::string(film) + ".ogg").c_str(), 0, 0))
        << film;
    AVPlayerClose(&player);
  }

  for (const char* folder : {"models/ships/fishing", "models/ships/ferry", "models/ships/yacht"}) {
    TAV_Ms3d_model ship;
    EXPECT_TRUE(ship.Load((std::string(folder) + "/ship.ms3d").c_str(), false)) << folder;
    EXPECT_GT(ship.GetNumTriangles(), 0u) << folder;
    ship.Unload(0);
    TAV_PhysicControlDefinition d;
    EXPECT_TRUE(d.Load((std::string(folder) + "/ship_phy.ini").c_str())) << folder;
  }
  for (const char* path : {"models/player_phy.ini", "models/dlc/plane01/plane_phy.ini"}) {
    TAV_PhysicControlDefinition d;
    EXPECT_TRUE(d.Load(path)) << path;
  }
  TAV_PhysicRagDollBoneDefinition bones;
  ASSERT_TRUE(bones.Load("models/rope2/rope_ragdoll.ini"));
  EXPECT_EQ(bones.count, 8);
  TAV_Ms3d_model rope;
  ASSERT_TRUE(rope.Load("models/rope2/rope.ms3d", false));
  for (int i = 0; i < bones.count; i++) EXPECT_GE(rope.FindJointByName(bones.bones[i].joint), 0) << i;
  rope.Unload(0);
  EXPECT_EQ(BadLogLines(), "");
}

}  // namespace
