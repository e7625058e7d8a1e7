// Birds: nothing is generated or drawn yet. The environment renderer fills these functions.
#include "birds.h"

void GenBirdsData() {}
void KillBirdsData() {}
void UpdateBirds() {}
void RenderBirds() {}
