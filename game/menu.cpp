// Front-end state the shell reads: option globals, the localized text table, the display-mode
// list, the menu framebuffer and the flight state set by the menu and the
// hangar (the options and language files are in menu_options.cpp, the text files in
// menu_text.cpp). Leans on OpenGL; no rendering of its own, so modules that read an option link
// cheaply.
#include "menu.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "init.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"

t_local_text text[1000];

bool fullscreen = false;
int antialias = 0;
bool anisotropy = true;
bool g_anisotropy_available = true;
bool showbloom = true;
int GFXDETAILS = 2;
int DRAWRANGE = 300;
int mousesens = 5;
bool invertyaxis = false;
int maxlevels = 5;
bool showmotionblur = true;
float soundvolume = 0.7f;
float musicvolume = 0.4f;
int texturedetails = 1;
bool showdof = true;
bool g_heli_control_easy = true;

int resolutionsx[200], resolutionsy[200];
int maxresolutions = 0;
int menures = 0;

bool czyfreefly = true;
bool cinematicmode = false;
float cinematictime = 0.0f;
bool lektorsound = false;
int tutorialtext = 0;
int remtutorialtext = -1;
bool done = false;
bool misjaczynie = false;
GLuint texturemenu = 0;

GLuint mFBO = 0;

void InitMenuFBO() {
  if (!GLEW_EXT_framebuffer_object) return;
  // Start-up makes the colour texture with the screen textures; make it here when it did not.
  if (!texturemenu) glGenTextures(1, &texturemenu);
  glBindTexture(GL_TEXTURE_2D, texturemenu);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, scwidth, scheight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffersEXT(1, &mFBO);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, mFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texturemenu, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void KillMenuFBO() {
  if (mFBO) glDeleteFramebuffersEXT(1, &mFBO);
  mFBO = 0;
  if (texturemenu) glDeleteTextures(1, &texturemenu);
  texturemenu = 0;
}
