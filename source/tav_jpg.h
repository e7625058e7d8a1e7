// JPEG reader on libjpeg-turbo: decodes a file into a TAV_surface of 3 channels (colour, grey
// and CMYK files alike). Decoder errors return to the reader, never end the program.
#pragma once

#include "tav_image.h"

struct jpeg_decompress_struct;

TAV_surface* TAV_LoadJPG(const char* path);

// Fills record from a decoder whose source is set. The decoder's error manager must return to
// the caller (the reader installs one); false when the image cannot be decoded.
bool DecodeJPG(jpeg_decompress_struct* decoder, TAV_surface* record);
