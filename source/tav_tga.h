// TGA reader and pixel-data writers. Errors inside raise BitmapError and end as a null result.
#pragma once

#include <cstdio>
#include "tav_image.h"

TAV_surface* TAV_LoadTGA(const char* path);

// Pixel readers: file positioned at the pixel data; fill the intermediate buffer, top row first.
void loadTGAgray(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type);
void loadTGA8(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type);
void loadTGA15(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type);
void loadTGA16(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type);
void loadTGA24(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type);
void loadTGA32(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type);

// Writers of the pixel-data section only.
void saveTGA8(FILE* f, unsigned char* pixels, int width, int height, bool rle);
void saveTGA24(FILE* f, unsigned char* pixels, int width, int height, bool rle);
void saveTGA32(FILE* f, unsigned char* pixels, int width, int height, bool rle);
