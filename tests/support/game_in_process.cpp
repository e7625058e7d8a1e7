// Runs the game's start-up, its scripted take-off and reads its picture inside a test or benchmark
// process; leans on the game's start-up, frame loop and flight script.
#include "game_in_process.h"

#include <GL/glew.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "render.h"
#include "repeatable_run.h"
#include "startup.h"
#include "test_util.h"
#include "vehicles.h"

namespace tavtest {

std::string PrepareFreeFlight(const char* name, const char* script_frames) {
  const std::string home = MakeTempSubdir(name);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("CI", "1", 1);
  setenv("ROTORVIGIL_SCRIPT_FRAMES", script_frames, 1);
  SetRepeatableRun();
  return home;
}

int StartUpInThisProcess(int argc, char** argv) {
  fflush(stdout);
  fflush(stderr);
  const int out = dup(1), err = dup(2);
  const int code = StartUp(argc, argv);
  fflush(stdout);
  fflush(stderr);
  dup2(out, 1);
  dup2(err, 2);
  close(out);
  close(err);
  return code;
}

bool FlyScriptedTakeOff() {
  g_script_frames = 999999;
  for (int i = 0; i < 3000 && !(ScriptSequenceDone() && g_helicopter.autohover && g_camera_mode == 1); ++i)
    RunFrame();
  return ScriptSequenceDone() && g_helicopter.autohover;
}

std::vector<unsigned char> ShownPicture() {
  std::vector<unsigned char> rgb(static_cast<size_t>(scwidth) * scheight * 3);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, scwidth, scheight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return rgb;
}

}  // namespace tavtest
