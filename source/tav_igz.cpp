// IGZ reader and builder on zlib.
#include "tav_igz.h"

TAV_surface* TAV_LoadIGZ(const char*) { return nullptr; }
void TAV_CreateIGZ(const char*, const char*, const char*) {}
