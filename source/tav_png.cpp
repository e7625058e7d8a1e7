// PNG reader on libpng 1.6.
#include "tav_png.h"

TAV_surface* TAV_LoadPNG(const char*) { return nullptr; }
TAV_surface* TAV_LoadPNGFromData(char*, int) { return nullptr; }
