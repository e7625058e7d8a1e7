// Terrain test kit: the grid tables allocated the way the start-up does it (when no test made them
// yet) and freed again, and a scratch working folder that holds map files made by the test, with
// the per-user folder for the log inside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavtest {

// Allocates pole, foam and the tree table while alive (unless they exist already).
class TerrainGrid {
 public:
  TerrainGrid();
  ~TerrainGrid();
  TerrainGrid(const TerrainGrid&) = delete;
  TerrainGrid& operator=(const TerrainGrid&) = delete;

 private:
  bool owns_grid_ = false, owns_trees_ = false;
};

// A fresh folder made the working folder (the old one is restored at the end), the per-user
// folder pointed into it and the language folder code set to "en".
class TerrainFolder {
 public:
  explicit TerrainFolder(const std::string& name);
  ~TerrainFolder();
  TerrainFolder(const TerrainFolder&) = delete;
  TerrainFolder& operator=(const TerrainFolder&) = delete;

  // Files relative to the folder (their folders are made).
  void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes);
  void WriteText(const std::string& relative, const std::string& text);
  // gfx/maps/mapNN/heightmap.bin of 250,000 heights (z-major), plain or gzip.
  void WriteHeightMap(int map, const std::vector<float>& heights, bool gzip);
  // A 24-bit PNG of size x size pixels, every pixel rgb(x, z) in cell units of the map (x from
  // the left, z from the bottom of the picture).
  void WritePicture(const std::string& relative, int size, uint32_t (*rgb)(float x, float z));
  // The log written so far.
  std::string Log() const;

 private:
  std::string dir_, old_cwd_;
};

}  // namespace tavtest
