// Flocks of birds. Generated data and draws do nothing yet; the environment renderer fills
// these functions.
#pragma once

void GenBirdsData();
void KillBirdsData();
void UpdateBirds();
void RenderBirds();
