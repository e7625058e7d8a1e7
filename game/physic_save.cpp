// Developer save slots: the key handling and the quick slot. Leans on the physics layer and the
// profile folder.
#include "physic_save.h"

bool MemLoadSave() { return false; }
void QuickSave() {}
void QuickLoad() {}
