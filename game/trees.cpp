// Trees for now: the table exists but holds no trees, so nothing is drawn or touched. The
// vegetation renderer fills these functions.
#include "trees.h"

tree_t* tree = nullptr;
int MAXTREES = 0;
int treescoltab[MAX_TREES_COLLISION];
int maxtreescoltab = 0;

void GenTreesData() {}
void KillTreesData() {}
void UpdateTreesVBO() {}
void UpdateTrees() { maxtreescoltab = 0; }
void DrawTrees() {}
void DrawBTrees(float) {}
void DrawLodTrees2(bool, bool, float) {}
