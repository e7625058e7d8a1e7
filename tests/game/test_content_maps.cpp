// The generated maps in the formats their readers expect: height map size and an island with
// the sea on the border, the start values of map.ini on a dry, level pad, the marker lists, the
// forest, normal and road images at their sizes as 24-bit RGB, the building placements, the
// sightseeing points on the ground and loading tips that fit the card. Runs from the source
// folder, where the build writes the content.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tav_image.h"
#include "test_util.h"

namespace {

constexpr int kGrid = 500;

std::string MapFile(int map, const char* name) {
  char path[64];
  snprintf(path, sizeof path, "gfx/maps/map%02d/%s", map, name);
  return path;
}

std::string LocalFile(int map, const char* name) {
  char path[64];
  snprintf(path, sizeof path, "localization/en/gfx/maps/map%02d/%s", map, name);
  return path;
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::string text = tavtest::ReadText(path), line;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

class MapContent : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::vector<uint8_t> bytes = tavtest::ReadFile(MapFile(GetParam(), "heightmap.bin"));
    ASSERT_EQ(bytes.size(), size_t(kGrid) * kGrid * 4);
    h_.resize(size_t(kGrid) * kGrid);
    memcpy(h_.data(), bytes.data(), bytes.size());
  }
  // Height of cell (x, z): the file is z-major.
  float H(int x, int z) const { return h_[size_t(z) * kGrid + x]; }
  float Ground(float wx, float wz) const {
    int x = std::min(kGrid - 1, std::max(0, int(wx / 25))), z = std::min(kGrid - 1, std::max(0, int(wz / 25)));
    return H(x, z);
  }
  // Highest and lowest height within r cells of a world point.
  void Range(float wx, float wz, int r, float& lo, float& hi) const {
    lo = 1e9f;
    hi = -1e9f;
    for (int z = int(wz / 25) - r; z <= int(wz / 25) + r; ++z)
      for (int x = int(wx / 25) - r; x <= int(wx / 25) + r; ++x) {
        lo = std::min(lo, H(x, z));
        hi = std::max(hi, H(x, z));
      }
  }
  std::vector<float> h_;
};

TEST_P(MapContent, IslandWithSeaOnTheBorder) {
  int land = 0;
  float top = -1e9f;
  for (int z = 0; z < kGrid; ++z)
    for (int x = 0; x < kGrid; ++x) {
      float h = H(x, z);
      ASSERT_TRUE(std::isfinite(h));
      if (x < 20 || z < 20 || x >= kGrid - 20 || z >= kGrid - 20) {
        EXPECT_LT(h, -10) << x << "," << z;
      }
      if (h > 0) ++land;
      top = std::max(top, h);
    }
  // Between a tenth and a half of the map is land, with a real mountain on it.
  EXPECT_GT(land, kGrid * kGrid / 10);
  EXPECT_LT(land, kGrid * kGrid / 2);
  EXPECT_GT(top, 250);
}

TEST_P(MapContent, StartValuesOnADryLevelPad) {
  std::vector<std::string> lines = Lines(LocalFile(GetParam(), "map.ini"));
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_FALSE(lines[0].empty());
  EXPECT_LE(lines[0].size(), 48u);
  float v[11];
  for (int i = 0; i < 11; ++i) {
    EXPECT_LE(lines[1 + 2 * i].size(), 9u) << "label " << i;
    EXPECT_LE(lines[2 + 2 * i].size(), 8u) << "value " << i;
    v[i] = static_cast<float>(atof(lines[2 + 2 * i].c_str()));
  }
  // The helicopter and the pilot start on the pad: dry and level around them.
  for (int i : {0, 3}) {
    float x = v[i], z = v[i + 1], lo, hi;
    ASSERT_GT(x, 1000);
    ASSERT_LT(x, 11500);
    Range(x, z, 2, lo, hi);
    EXPECT_GT(lo, 3) << "start " << i;
    EXPECT_LT(hi - lo, 0.5f) << "start " << i;
  }
  EXPECT_EQ(atoi(lines[16].c_str()), GetParam() == 3 ? 1 : 0);  // weather: the mountains are wintry
}

TEST_P(MapContent, MarkerListsHoldPointsOnTheMap) {
  std::vector<std::string> lines = Lines(MapFile(GetParam(), "mapdesc.txt"));
  size_t i = 0;
  for (int list = 0; list < 4; ++list) {
    ASSERT_LT(i, lines.size());
    EXPECT_LE(lines[i].size(), 28u);
    EXPECT_EQ(lines[i].find('-'), std::string::npos);
    int count = 0;
    for (++i; i < lines.size() && lines[i].find('-') == std::string::npos; ++i, ++count) {
      EXPECT_LE(lines[i].size(), 8u);
      float f = static_cast<float>(atof(lines[i].c_str()));
      EXPECT_GT(f, 0);
      EXPECT_LT(f, 1);
    }
    ASSERT_LT(i, lines.size()) << "list " << list << " is not closed";
    ++i;
    EXPECT_GT(count, 0);
    EXPECT_EQ(count % 2, 0);
  }
}

TEST_P(MapContent, ImagesAtTheirSizesAsRgb) {
  struct {
    const char* name;
    int size;
  } images[] = {{"addtex.png", 1024}, {"heightmap_NRM_NRM.png", 1024}, {"roadmap.png", 4096}, {"roadmap_low.png", 2048},
                {"heightmap.png", 512}};
  for (const auto& im : images) {
    TAV_surface* s = TAV_LoadImage(MapFile(GetParam(), im.name).c_str());
    ASSERT_NE(s, nullptr) << im.name;
    EXPECT_EQ(s->width, im.size) << im.name;
    EXPECT_EQ(s->height, im.size) << im.name;
    EXPECT_EQ(s->channels, 3) << im.name;
    // Forest and roads cover some of the map, never most of it.
    if (strncmp(im.name, "heightmap", 9) != 0) {
      size_t marked = 0, n = size_t(s->width) * s->height;
      for (size_t p = 0; p < n; ++p)
        if (s->pixels[p * 3] > 5) ++marked;
      EXPECT_GT(marked, n / 5000) << im.name;
      EXPECT_LT(marked, n / 2) << im.name;
    }
    TAV_FreeSurface(s);
  }
  char topo[40];
  snprintf(topo, sizeof topo, "gfx/maps/heightmap%02d.png", GetParam());
  EXPECT_TRUE(TAV_ImageExistFile(topo));
}

TEST_P(MapContent, BuildingsStandOnTheMap) {
  std::vector<uint8_t> b = tavtest::ReadFile(MapFile(GetParam(), "bdgs.ini"));
  ASSERT_GE(b.size(), 4u);
  int32_t n;
  memcpy(&n, b.data(), 4);
  ASSERT_EQ(b.size(), 4 + 68 * size_t(n));
  EXPECT_GT(n, 25);
  EXPECT_LE(n, 3000);
  for (int i = 0; i < n; ++i) {
    int32_t slot;
    float m[16];
    memcpy(&slot, &b[4 + 68 * i], 4);
    memcpy(m, &b[8 + 68 * i], 64);
    EXPECT_GE(slot, 1);
    EXPECT_LE(slot, 299);
    EXPECT_GT(m[12], 50);
    EXPECT_LT(m[12], 12450);
    EXPECT_GT(m[14], 50);
    EXPECT_LT(m[14], 12450);
    EXPECT_GE(m[13], 0);
    EXPECT_FLOAT_EQ(m[5], 1);  // upright
    EXPECT_FLOAT_EQ(m[15], 1);
  }
}

TEST_P(MapContent, SightsOnTheGround) {
  int points = 0;
  for (const std::string& line : Lines(MapFile(GetParam(), "sights.txt"))) {
    if (line.compare(0, 7, "#point ") != 0) continue;
    int i;
    float x, y, z;
    ASSERT_EQ(sscanf(line.c_str() + 7, "%d %f %f %f", &i, &x, &y, &z), 4) << line;
    EXPECT_EQ(i, points);
    EXPECT_GT(x, 0);
    float lo, hi;
    Range(x, z, 1, lo, hi);
    EXPECT_GT(Ground(x, z), 0) << line;
    EXPECT_GT(y, lo - 2) << line;
    EXPECT_LT(y, hi + 2) << line;
    ++points;
  }
  EXPECT_GE(points, 10);
  EXPECT_LE(points, 100);
}

TEST_P(MapContent, TipsFitTheCard) {
  std::vector<std::string> lines = Lines(LocalFile(GetParam(), "loading.txt"));
  ASSERT_EQ(lines.size() % 3, 1u);
  EXPECT_EQ(lines.back(), "-");
  for (size_t i = 0; i + 1 < lines.size(); i += 3) {
    EXPECT_LE(lines[i].size(), 8u);
    EXPECT_LE(lines[i + 1].size(), 8u);
    EXPECT_LE(lines[i + 2].size(), 32u) << lines[i + 2];
    EXPECT_EQ(lines[i + 2].find('-'), std::string::npos) << lines[i + 2];
  }
}

// Every walker program of the map: numbered without gaps, its points linked in range and on dry
// ground (people, vehicles and workers all walk or drive on land).
TEST_P(MapContent, WalkerProgramsWalkOnLand) {
  int programs = 0, vehicles = 0;
  for (;; ++programs) {
    char path[64];
    snprintf(path, sizeof path, "data/program/map%02d/program%d.txt", GetParam(), programs);
    std::vector<std::string> lines = Lines(path);
    if (lines.empty()) break;
    int kind = -1, count = -1, posits = 0;
    for (const std::string& line : lines) {
      int i, v;
      float x, y, z;
      if (sscanf(line.c_str(), "#actor_index %d", &v) == 1) kind = v;
      if (sscanf(line.c_str(), "#point_max %d", &v) == 1) count = v;
      if (sscanf(line.c_str(), "#next %d %d", &i, &v) == 2 || sscanf(line.c_str(), "#prev %d %d", &i, &v) == 2) {
        EXPECT_GE(v, 0) << path;
        EXPECT_LT(v, count) << path;
      }
      if (sscanf(line.c_str(), "#posit %d %f %f %f", &i, &x, &y, &z) == 4) {
        EXPECT_EQ(i, posits++) << path;
        EXPECT_GT(Ground(x, z), 0) << path << ": " << line;
        EXPECT_NEAR(y, Ground(x, z), 15) << path << ": " << line;
      }
    }
    EXPECT_GE(kind, 0) << path;
    EXPECT_LE(kind, 26) << path;
    EXPECT_GE(count, 2) << path;
    EXPECT_LE(count, 100) << path;
    EXPECT_EQ(posits, count) << path;
    if (kind > 21) ++vehicles;
  }
  EXPECT_GE(programs, 8);
  EXPECT_GE(vehicles, 2);
}

INSTANTIATE_TEST_SUITE_P(Maps, MapContent, ::testing::Range(1, 7));

}  // namespace
