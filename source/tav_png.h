// PNG reader on libpng 1.6: a file form and an in-memory form, both decoding straight into a
// TAV_surface of 3 or 4 channels.
#pragma once

#include <cstddef>
#include "tav_image.h"

struct png_struct_def;

TAV_surface* TAV_LoadPNG(const char* path);
TAV_surface* TAV_LoadPNGFromData(char* data, int size);

// The decoder's read callbacks: over an open FILE (io pointer) and over the in-memory cursor.
void png_read_data(png_struct_def* png, unsigned char* out, size_t length);
void png_read_data_memory(png_struct_def* png, unsigned char* out, size_t length);
