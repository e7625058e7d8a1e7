// Grass and falling leaves: nothing is generated or drawn yet. The vegetation renderer fills
// these functions.
#include "grass.h"

void GenGrassData() {}
void KillGrassData() {}
void UpdateGrass() {}
void DrawGrass(float) {}
void GenLeafsData() {}
void KillLeafsData() {}
void DrawLeafs() {}
