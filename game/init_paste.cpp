// The counter table of the developer overlay. Leans on the font module's print.
#include <GL/glew.h>

#include <cstdio>

#include "font.h"
#include "init.h"

void PasteCountersData(int x, int y) {
  if (!timestesting) return;
  for (int i = 0; i < ft_check_counter && i < MAX_TIME_COUNTERS && ft_counter[i].last >= 0.0f;
       i++) {
    glPrint2d(x, y - 15 * i, ft_counter[i].name, 0, 0.3f);
    if (ft_counter[i].avg > 0.001f) glColor4f(1.0f - ft_counter[i].avg / 1000.0f, 0.4f, 0.3f, 1.0f);
    char text[64];
    snprintf(text, sizeof(text), "%.6f", static_cast<double>(ft_counter[i].avg));
    glPrint2d(x + 200, y - 15 * i, text, 0, 0.3f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
}
