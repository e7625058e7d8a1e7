// Clouds, rain and snow, the rain-on-glass timer and the fog. Generated data and draws do
// nothing yet; the environment renderer fills these functions. Leans on OpenGL.
#pragma once

extern float raindensity;  // rain or snow amount 0..1

void GenCloudsData();
void KillCloudsData();
void UpdateClouds();
void UpdateCloudsRange();
void UpdateRainRange();
void CountRain();
void UpdateRain();
void CountRainGlass();
void FogCalculates();
void DrawClouds(bool occlusionPass);
void DrawRain();
