// IGZ, the engine's packed image: "IGZ\n", channels, width, height (32-bit little-endian) and raw
// pixels, the whole stream gzip-compressed (or stored plain). Reader and builder on zlib.
#pragma once

#include "tav_image.h"

#define IGZID "IGZ\n"

TAV_surface* TAV_LoadIGZ(const char* path);
void TAV_CreateIGZ(const char* colour_path, const char* alpha_path, const char* out_path);
