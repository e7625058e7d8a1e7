// Content generator: writes every binary file the game reads (textures, fonts, models, sounds,
// music, films) into the game's data folders, deterministically and in a few seconds. The build
// runs it; text content (definitions, lists, texts) is kept in the repository.
// Usage: make_content [root folder] [--definitions | --missions]
// (--definitions rewrites the committed text files made from generated data: helicopter
// definitions and the maps' start values, marker lists, sightseeing points and loading tips;
// --missions rewrites the campaign's mission files)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "content/actors.h"
#include "content/buildings.h"
#include "content/definitions.h"
#include "content/films.h"
#include "content/fonts.h"
#include "content/hangar.h"
#include "content/islands.h"
#include "content/missions.h"
#include "content/models.h"
#include "content/sounds.h"
#include "content/textures.h"
#include "content/util.h"

int main(int argc, char** argv) {
  auto start = std::chrono::steady_clock::now();
  bool definitions = false, missions = false;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--definitions") == 0)
      definitions = true;
    else if (strcmp(argv[i], "--missions") == 0)
      missions = true;
    else
      content::SetRoot(argv[i]);
  }
  if (missions) {
    // Rewrites the mission files from the campaign table (a developer step).
    content::WriteMissionFiles();
    return content::Failed() ? 1 : 0;
  }
  if (definitions) {
    // Rewrites the helicopter definition text files from the type table (a developer step).
    content::WriteHelicopterDefinitions();
    content::MakeIslands(true);
    content::WriteModelLists();
    content::WriteActorTexts();
    return content::Failed() ? 1 : 0;
  }
  content::MakeTextures();
  content::MakeFonts();
  content::MakeFixedModels();
  content::MakeHelicopters();
  content::MakeRopeAndPeople();
  content::MakePlane();
  content::MakeSounds();
  content::MakeMusic();
  content::MakeFilms();
  content::MakeIslands(false);
  content::MakeBuildings();
  content::MakeActors();
  content::MakeHangar();
  content::MakeVoices();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("make_content: %d files, %.2f MB in %.2f s\n", content::TotalFiles(), content::TotalBytes() / 1048576.0, seconds);
  return content::Failed() ? 1 : 0;
}
