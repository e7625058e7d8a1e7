// Grass around the camera and the falling leaves. Generated data and draws do nothing yet; the
// vegetation renderer fills these functions.
#pragma once

void GenGrassData();
void KillGrassData();
void UpdateGrass();
void DrawGrass(float shadowPower);
void GenLeafsData();
void KillLeafsData();
void DrawLeafs();
