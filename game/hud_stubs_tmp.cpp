// Overlay entry points whose drawing is not built yet.
#include "hud.h"

// Pushes every message straight to the console, with no on-foot or rotor-spin check.
void AddTextToConsole(const char* text) { ConsolePush(text); }
void TutorialText(int step, char* out, size_t size) {
  (void)step;
  // Leaves an empty string for callers to show, and does nothing with a null or zero-size buffer.
  if (out && size) out[0] = '\0';
}
void UpdateTutorial() {}
void RenderEndingStuff() {}
void RenderDeveloperStats() {}
void DrawCockpitCircles(bool, int, int, int) {}
void DrawTimMeter(float, int, int, int) {}
void DrawAngMeter2(float, float, float) {}
void DrawSpeedMeter2(float, float, float) {}
void DrawAltiMeter(float) {}
void DrawCompass(float) {}
void DrawTurnCockpit(float, float) {}
void DrawTrnMeter2(float) {}
void DrawSpeedMeter(float, float, float) {}
void DrawAutohoverIcon() {}
void DrawTrnMeter(float, float) {}
void DrawAngMeter(float, float, float) {}
void DrawClock(int, int, int) {}
