// Clouds, rain, snow and fog: nothing is generated or drawn yet (the sky dome alone shows the
// sky). The environment renderer fills these functions.
#include "clouds.h"

float raindensity = 0.0f;

void GenCloudsData() {}
void KillCloudsData() {}
void UpdateClouds() {}
void UpdateCloudsRange() {}
void UpdateRainRange() {}
void CountRain() {}
void UpdateRain() {}
void DrawClouds(bool) {}
void DrawRain() {}
