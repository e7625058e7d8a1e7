// The program's entry point: opens the game window "Rotor Vigil" and pumps its events until the
// window is asked to close. Leans on the engine platform (tav.h) and OpenGL for the clear.
#include <GL/gl.h>

#include <cstdio>
#include <ctime>

#include "tav.h"

int main(int, char**) {
  // One seed from the clock for the whole run: music cues and every other draw use this generator.
  TAV_SRand(static_cast<unsigned int>(time(nullptr)));
  TAV_SetAntiAliasingSample(2);
  TAV_OpenWindow("Rotor Vigil", 1024, 768, 32, TAV_WINDOW_ANTIALIASING);
  if (!TAV_WIN_HWND) {
    fprintf(stderr, "Can't open the window.\n");
    return 0;
  }
  TAV_Event event = {};
  for (;;) {
    TAV_GetEvent(event);
    if (TAV_MESSAGE == TAV_MSG_CLOSE) break;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    TAV_SwapBuffers();
    TAV_Delay(10);  // nothing to draw yet: spare the processor
  }
  TAV_CloseWindow();
  return 0;
}
