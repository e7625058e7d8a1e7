// Trees for now: the table exists but holds no trees, so nothing is drawn or touched. The
// vegetation renderer fills these functions.
#include "trees.h"

tree_t* tree = nullptr;
int MAXTREES = 0;
int treescoltab[MAX_TREES_COLLISION];
int maxtreescoltab = 0;

void GetShaderMatrix(dMatrix& m) { m = m.Transpose4X4(); }

dMatrix BuildTreeSMatrix(float x, float y, float z, float yaw, float pitch, float roll, float size) {
  dMatrix m = GetIdentityMatrix();
  m.front = m.front.Scale(size);
  m.up = m.up.Scale(size);
  m.right = m.right.Scale(size);
  m.posit = dVector(x, y, z, 1.0f);
  m = dYawMatrix(yaw * 0.017453292f) * m;
  m = dPitchMatrix(pitch * 0.017453292f) * m;
  m = dRollMatrix(roll * 0.017453292f) * m;
  GetShaderMatrix(m);
  return m;
}

void GenTreesData() {}
void KillTreesData() {}
void UpdateTreesVBO() {}
void UpdateTrees() { maxtreescoltab = 0; }
void DrawTrees() {}
void DrawBTrees(float) {}
void DrawLodTrees2(bool, bool, float) {}
