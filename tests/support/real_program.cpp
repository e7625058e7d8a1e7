// Helpers of the tests that run the real game program. Leans on the game's option writer and the
// tests' file helpers.
#include "real_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "menu.h"
#include "tav_sys.h"
#include "test_util.h"

namespace tavtest {

bool HaveDisplay() {
  // An unset or empty DISPLAY both count as no display.
  const char* d = getenv("DISPLAY");
  return d && *d;
}

std::string ProgramPath() {
  char self[PATH_MAX];
  // readlink writes no terminating NUL, so one byte is kept free and the name is terminated at n.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  self[n] = 0;
  std::string dir(self);
  // Drops the file name, leaving the test programs' folder; the game is looked for one level up
  // and "" is returned unless it is executable.
  dir = dir.substr(0, dir.rfind('/'));
  std::string program = dir + "/../rotorvigil";
  return access(program.c_str(), X_OK) == 0 ? program : "";
}

void WriteQuickOptions(const std::string& home) {
  // The live option globals are saved, set to the quick values, serialised and put back, so this
  // process's own settings end up unchanged.
  const int detail = GFXDETAILS, range = DRAWRANGE, shadows = texturedetails, aa = antialias;
  const bool bloom = showbloom, blur = showmotionblur, dof = showdof, full = fullscreen;
  GFXDETAILS = 0;
  DRAWRANGE = 100;
  texturedetails = 0;
  antialias = -1;
  showbloom = showmotionblur = showdof = fullscreen = false;
  unsigned char bytes[OPTIONS_FILE_SIZE];
  OptionsToBytes(bytes, 480, 360);
  GFXDETAILS = detail, DRAWRANGE = range, texturedetails = shadows, antialias = aa;
  showbloom = bloom, showmotionblur = blur, showdof = dof, fullscreen = full;
  TAV_CreateDirectory((home + "TUVO").c_str());
  // On failure the ASSERT returns from this void function.
  ASSERT_TRUE(WriteFile(home + "TUVO/ini.gam", bytes, sizeof bytes));
}

void ExpectCleanLog(const std::string& log) {
  EXPECT_EQ(log.find("GL error"), std::string::npos);
  EXPECT_EQ(log.find("AddressSanitizer"), std::string::npos);
  EXPECT_EQ(log.find("LeakSanitizer"), std::string::npos);
  EXPECT_EQ(log.find("runtime error"), std::string::npos);
}

}  // namespace tavtest
