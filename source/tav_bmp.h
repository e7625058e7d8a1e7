// BMP reader and pixel-data writers. Errors inside raise BitmapError and end as a null result.
#pragma once

#include <cstdio>
#include "tav_image.h"

TAV_surface* TAV_LoadBMP(const char* path);

// Pixel readers: file positioned at the pixel data; fill the intermediate buffer, top row first.
void loadBMP1(FILE* f, unsigned char* buffer, int width, int height);
void loadBMP4(FILE* f, unsigned char* buffer, int width, int height, int compression);
void loadBMP8(FILE* f, unsigned char* buffer, int width, int height, int compression);
void loadBMP16(FILE* f, unsigned char* buffer, int width, int height);
void loadBMP24(FILE* f, unsigned char* buffer, int width, int height);
void loadBMP32(FILE* f, unsigned char* buffer, int width, int height);

// Writers of the pixel-data section only.
void saveBMP1(FILE* f, unsigned char* pixels, int width, int height);
void saveBMP4(FILE* f, unsigned char* pixels, int width, int height);
void saveBMP8(FILE* f, unsigned char* indices, int width, int height, bool rle);
void saveBMP24(FILE* f, unsigned char* pixels, int width, int height);
void saveBMP32(FILE* f, unsigned char* pixels, int width, int height);
