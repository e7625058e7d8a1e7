// What each pass of the frame puts on the screen, in the real game started in this process (under
// Xvfb): from about 100 units over map 01's forest and its coast, at the lowest and the default
// detail level, every pass drawn in that view writes samples (counted by occlusion queries), the
// sea is sea-coloured and the minimap's disc shows the map, also while the rescuer hangs on the
// hoist in map 01's hoist mission. With PASS_PICTURE_SHOT=prefix set, each checked frame is
// written to prefix<case>.png.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TAV_CascadedShadow.h"
#include "forest_view.h"
#include "game_in_process.h"
#include "image_kit.h"
#include "init.h"
#include "menu.h"
#include "missions.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "render.h"
#include "startup.h"
#include "terrain.h"
#include "test_util.h"
#include "vehicles.h"

namespace {

bool HaveDisplay() {
  const char* d = getenv("DISPLAY");
  return d && *d;
}

// The passes the main view and the overlays draw at every detail level.
const char* const kPasses[] = {"terrain", "water", "tree billboards", "tree models", "minimap"};

struct Rgb {
  double r = 0, g = 0, b = 0;
};

void SaveShot(const std::vector<unsigned char>& rgb, const std::string& tag) {
  const char* prefix = getenv("PASS_PICTURE_SHOT");
  if (!prefix || !*prefix) return;
  std::vector<uint8_t> rows;
  for (int y = scheight - 1; y >= 0; --y)
    rows.insert(rows.end(), rgb.begin() + static_cast<size_t>(y) * scwidth * 3,
                rgb.begin() + static_cast<size_t>(y + 1) * scwidth * 3);
  tavtest::WriteFile(std::string(prefix) + tag + ".png", tavtest::EncodePNG(scwidth, scheight, 2, 8, rows));
}

// Mean colour of the pixels of a box given in fractions of the screen (y from the bottom).
Rgb Mean(const std::vector<unsigned char>& rgb, float x0, float y0, float x1, float y1) {
  Rgb m;
  int n = 0;
  for (int y = static_cast<int>(y0 * scheight); y < static_cast<int>(y1 * scheight); ++y)
    for (int x = static_cast<int>(x0 * scwidth); x < static_cast<int>(x1 * scwidth); ++x) {
      const unsigned char* p = &rgb[(static_cast<size_t>(y) * scwidth + x) * 3];
      m.r += p[0], m.g += p[1], m.b += p[2];
      ++n;
    }
  if (n) m.r /= n, m.g /= n, m.b /= n;
  return m;
}

// The share of the minimap's disc (radius 95 around (125, 125) from the bottom-left corner; the
// inner 80 pixels, inside its frame) that is whitish grey: the map's sea and land are coloured, a
// blank disc is all of it.
double MinimapDiscBlank(const std::vector<unsigned char>& rgb) {
  int n = 0, blank = 0;
  for (int y = 125 - 80; y <= 125 + 80; ++y)
    for (int x = 125 - 80; x <= 125 + 80; ++x) {
      if ((x - 125) * (x - 125) + (y - 125) * (y - 125) > 80 * 80) continue;
      const unsigned char* p = &rgb[(static_cast<size_t>(y) * scwidth + x) * 3];
      const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
      if (lo > 170 && hi - lo < 40) ++blank;
      ++n;
    }
  return static_cast<double>(blank) / n;
}

class RenderPasses : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveDisplay()) return;
    // The default options, but a small window and the short draw range, which keep the frames
    // quick under the sanitizers; the view's forest lies well inside the range.
    const std::string home = tavtest::PrepareFreeFlight("render_passes", "1");
    mkdir((home + "/TUVO").c_str(), 0777);
    const int32_t ints[12] = {480, 360, 0, 1, 1, 1, 2, 100, 5, 0, 5, 1};
    const float volumes[2] = {0.7f, 0.4f};
    const int32_t tail[2] = {1, 1};
    std::string bytes(reinterpret_cast<const char*>(ints), sizeof ints);
    bytes.append(reinterpret_cast<const char*>(volumes), sizeof volumes);
    bytes.append(reinterpret_cast<const char*>(tail), sizeof tail);
    tavtest::WriteFile(home + "/TUVO/ini.gam", bytes);
    static char name[] = "rotorvigil";
    static char dev[] = "devmode";
    char* argv[] = {name, dev, nullptr};
    s_code = tavtest::StartUpInThisProcess(2, argv);
    s_started = true;
    if (s_code != 0) return;
    // The scripted take-off: the pilot boards, starts the engine and lifts off into hover, as the
    // frame benchmark flies it before it takes its place.
    TAV_SetShadowQuality(texturedetails);  // as the hangar hands it over on the way into flight
    s_flown = tavtest::FlyScriptedTakeOff();
  }
  static void TearDownTestSuite() {
    if (s_started && s_code == 0) FreeAll();
  }
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    ASSERT_EQ(s_code, 0);
    ASSERT_EQ(level, 1);
    ASSERT_TRUE(s_flown) << "the scripted take-off did not end in hover";
    saved_detail_ = GFXDETAILS;
  }
  void TearDown() override {
    GFXDETAILS = saved_detail_;
    g_count_pass_samples = false;
    tavtest::LeaveForestView();
  }
  // A few frames in the view at the detail level, so the vegetation lists and buffers follow the
  // camera; then one counted frame. Returns its picture.
  static std::vector<unsigned char> FrameInView(int detail, const std::string& tag) {
    GFXDETAILS = detail;
    for (int i = 0; i < 3; ++i) {
      tavtest::PlaceForestView();
      RunFrame();
    }
    tavtest::PlaceForestView();
    g_count_pass_samples = true;
    RunFrame();
    g_count_pass_samples = false;
    std::vector<unsigned char> rgb = tavtest::ShownPicture();
    SaveShot(rgb, tag);
    return rgb;
  }
  int saved_detail_ = 0;
  static int s_code;
  static bool s_started, s_flown;
};
int RenderPasses::s_code = -1;
bool RenderPasses::s_started = false;
bool RenderPasses::s_flown = false;

// The sea of the view: a box of the upper right of the screen, beyond the coast, clear of the
// helicopter, the compass and the instruments.
constexpr float kSea[4] = {0.60f, 0.70f, 0.95f, 0.85f};

void ExpectPassesAndSea(const std::vector<unsigned char>& rgb, const std::string& what) {
  for (const char* pass : kPasses) EXPECT_GT(PassSamples(pass), 0) << pass << ", " << what;
  const Rgb sea = Mean(rgb, kSea[0], kSea[1], kSea[2], kSea[3]);
  EXPECT_GT(sea.b, sea.r + 20) << "sea " << sea.r << " " << sea.g << " " << sea.b << ", " << what;
  EXPECT_GT(sea.b, sea.g) << "sea " << sea.r << " " << sea.g << " " << sea.b << ", " << what;
  const double blank = MinimapDiscBlank(rgb);
  EXPECT_LT(blank, 0.25) << "share of the minimap's disc that is blank " << blank << ", " << what;
}

TEST_F(RenderPasses, EveryPassOfTheForestViewWritesAndTheSeaIsBlue) {
  for (int detail : {0, 2}) {
    const std::string what = "detail " + std::to_string(detail);
    ExpectPassesAndSea(FrameInView(detail, "forest" + std::to_string(detail)), what);
  }
}

TEST_F(RenderPasses, MinimapAndPassesWithTheRescuerOnTheHoist) {
  // Map 01's hoist mission, as the hangar starts it: the level is reset behind a fade.
  char path[300];
  snprintf(path, sizeof(path), "localization/%s/data/map01/mission3.txt", LocalizationCode());
  ASSERT_TRUE(TAV_MissionPrepare(path));
  // The clear day the colours are checked for, not one the mission draws at random: at night the
  // sea is dark, and under rain or cloud grey.
  g_mission.rain = g_default_rain;
  g_mission.clouds = g_default_clouds;
  g_mission.timeofday = g_default_timeofday;
  TAV_MissionBuild();
  for (int i = 0; i < 600 && g_game_fade_status != 0; ++i) {
    tavtest::PlaceForestView();
    RunFrame();
  }
  ASSERT_EQ(g_game_fade_status, 0);
  ASSERT_FALSE(g_player_active);
  // The rescuer goes down on the hoist (at the dark point of the fade the mission asks for) and
  // the cable pays out.
  RopeFadeAction(GAME_FADE_ACTION_RESCUER_DOWN);
  ASSERT_TRUE(g_helicopter.rescuer.in_world);
  for (int detail : {0, 2}) {
    // So high over the ground the game pays the cable in, by game time: each level's few frames
    // start from 10 units of it, so the rescuer still hangs on it when the frame is read.
    g_helicopter.hoist_len = 10.0f;
    const std::string what = "rescuer on the hoist, detail " + std::to_string(detail);
    ExpectPassesAndSea(FrameInView(detail, "hoist" + std::to_string(detail)), what);
    EXPECT_TRUE(g_helicopter.rescuer.in_world) << what;
  }
  RopeFadeAction(GAME_FADE_ACTION_RESCUER_UP);
}

}  // namespace
