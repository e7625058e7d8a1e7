// SGI image reader and pixel-data writers. Errors inside raise BitmapError and end as a null
// result.
#pragma once

#include <cstdio>
#include "tav_image.h"

TAV_surface* TAV_LoadSGI(const char* path);

// Pixel readers: file positioned at offset 512; fill the intermediate buffer, top row first.
void loadSGIRGBgray(FILE* f, unsigned char* buffer, int width, int height, int storage);
void loadSGIRGB24(FILE* f, unsigned char* buffer, int width, int height, int storage);
void loadSGIRGB32(FILE* f, unsigned char* buffer, int width, int height, int storage);

// Writers of the pixel data only.
void saveSGIRGB1_8(FILE* f, unsigned char* indices, unsigned char* colour_table, int width, int height, bool rle);
void saveSGIRGBgray(FILE* f, unsigned char* grey, int width, int height, bool rle);
void saveSGIRGB24(FILE* f, unsigned char* pixels, int width, int height, bool rle);
void saveSGIRGB32(FILE* f, unsigned char* pixels, int width, int height, bool rle);
