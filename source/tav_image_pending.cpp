// Stand-ins for the readers whose modules are not written yet, so the loader dispatch links.
// Each answers null (no surface). A reader's stand-in is removed when its module lands; the file
// goes when the last one has.
#include "tav_image.h"




TAV_surface* TAV_LoadSGI(const char*) { return nullptr; }
