// JPEG reader on libjpeg-turbo: decodes a file into a TAV_surface of 3 channels (colour, grey
// and CMYK files alike). Decoder errors return to the reader, never end the program.
#pragma once

#include "tav_image.h"

struct jpeg_decompress_struct;

TAV_surface* TAV_LoadJPG(const char* path);

// Fills record from a decoder whose source is set: 3 channels, top row first. Decoder errors
// during the call come back as false (the record's pixels stay unset); the decoder must then only
// be destroyed.
bool DecodeJPG(jpeg_decompress_struct* decoder, TAV_surface* record);
