// Terrain test kit: grid tables and a scratch map folder.
#include "terrain_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "image_kit.h"
#include "profiles.h"
#include "startup.h"
#include "terrain.h"
#include "test_util.h"
#include "trees.h"

namespace tavtest {

// The global grid and tree tables are allocated only when absent; ownership is recorded, so the
// destructor frees only what this object made and a second TerrainGrid reuses the first one's
// tables.
TerrainGrid::TerrainGrid() {
  if (!pole) {
    owns_grid_ = true;
    pole = new pole_cell_t*[POLE_SIZE];
    foam = new foam_cell_t*[POLE_SIZE];
    for (int i = 0; i < POLE_SIZE; i++) {
      // The trailing () value-initialises every cell to zero.
      pole[i] = new pole_cell_t[POLE_SIZE]();
      foam[i] = new foam_cell_t[POLE_SIZE]();
    }
  }
  if (!tree) {
    owns_trees_ = true;
    tree = new tree_t[MAX_TREES];
  }
}

TerrainGrid::~TerrainGrid() {
  if (owns_grid_) {
    for (int i = 0; i < POLE_SIZE; i++) {
      delete[] pole[i];
      delete[] foam[i];
    }
    delete[] pole;
    delete[] foam;
    // The globals are set back to null so the next TerrainGrid allocates afresh.
    pole = nullptr;
    foam = nullptr;
  }
  if (owns_trees_) {
    delete[] tree;
    tree = nullptr;
    // The tree count is reset together with the table it counts into.
    MAXTREES = 0;
  }
}

namespace {

void MakeParents(const std::string& path) {
  // The search starts at 1 so a leading '/' yields no empty name; each prefix is made in turn and
  // mkdir errors for existing folders are ignored, e.g. "/tmp/a/gfx/x.bin" makes /tmp, /tmp/a and
  // /tmp/a/gfx.
  for (size_t p = path.find('/', 1); p != std::string::npos; p = path.find('/', p + 1))
    mkdir(path.substr(0, p).c_str(), 0755);
}

}  // namespace

TerrainFolder::TerrainFolder(const std::string& name) : dir_(MakeTempSubdir(name)) {
  char cwd[4096];
  // When getcwd fails, old_cwd_ stays empty and the destructor does not change folder.
  if (getcwd(cwd, sizeof(cwd))) old_cwd_ = cwd;
  if (chdir(dir_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_;
  // The game's folder path is set to the scratch folder, truncated to fit its buffer.
  snprintf(szPathfolder, sizeof(szPathfolder), "%s", dir_.c_str());
  mkdir((dir_ + "TUVO").c_str(), 0755);
  snprintf(g_localization_name[g_localization_id].code, sizeof(g_localization_name[0].code), "en");
}

TerrainFolder::~TerrainFolder() {
  if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back";
}

void TerrainFolder::WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) {
  MakeParents(dir_ + relative);
  if (!WriteFile(dir_ + relative, bytes)) ADD_FAILURE() << "cannot write " << relative;
}

void TerrainFolder::WriteText(const std::string& relative, const std::string& text) {
  WriteBytes(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

void TerrainFolder::WriteHeightMap(int map, const std::vector<float>& heights, bool gzip) {
  // Four bytes a float, copied in host byte order; the copy is skipped when empty because data()
  // may then be null.
  std::vector<uint8_t> raw(heights.size() * 4);
  if (!heights.empty()) memcpy(raw.data(), heights.data(), raw.size());
  char path[64];
  // Map 3 is written to gfx/maps/map03/heightmap.bin.
  snprintf(path, sizeof(path), "gfx/maps/map%02d/heightmap.bin", map);
  WriteBytes(path, gzip ? Gzip(raw) : raw);
}

void TerrainFolder::WritePicture(const std::string& relative, int size, uint32_t (*rgb)(float x, float z)) {
  std::vector<uint8_t> samples;
  samples.reserve(static_cast<size_t>(size) * size * 3);
  for (int r = 0; r < size; r++) {
    for (int c = 0; c < size; c++) {
      // Each pixel is sampled at its centre on a 0..500 range, with rows flipped so row 0 has the
      // largest z: for size 100, pixel (0, 0) samples x = 2.5, z = 497.5.
      const uint32_t v = rgb((c + 0.5f) * 500.0f / size, (size - 1 - r + 0.5f) * 500.0f / size);
      // The callback's 0xRRGGBB value is split into its red, green and blue bytes.
      samples.insert(samples.end(), {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                     static_cast<uint8_t>(v)});
    }
  }
  WriteBytes(relative, EncodePNG(size, size, 2, 8, samples));
}

// The log is the debug file inside the folder's TUVO subfolder.
std::string TerrainFolder::Log() const { return ReadText(dir_ + "TUVO/debug.txt"); }

}  // namespace tavtest
