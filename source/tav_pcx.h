// PCX reader and pixel-data writers. Errors inside raise BitmapError and end as a null result.
#pragma once

#include <cstdio>
#include "tav_image.h"

TAV_surface* TAV_LoadPCX(const char* path);

// Pixel readers: file positioned at the pixel data; fill the intermediate buffer, top row first.
void loadPCX1(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line);
void loadPCX2(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line);
void loadPCX4(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line);
void loadPCX4x1(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line);
void loadPCX8(FILE* f, unsigned char* buffer, unsigned char* colour_table, int width, int height,
              int bytes_per_line);
void loadPCX8gray(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line);
void loadPCX24(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line);
void loadPCX32(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line);

// Writers of the encoded pixel data only (savePCX8 adds the byte 12 and the 768-byte table).
void savePCX1(FILE* f, unsigned char* pixels, int width, int height);
void savePCX2(FILE* f, unsigned char* pixels, int width, int height);
void savePCX4(FILE* f, unsigned char* pixels, int width, int height);
void savePCX8(FILE* f, unsigned char* indices, unsigned char* colour_table, int width, int height);
void savePCXgray(FILE* f, unsigned char* pixels, int width, int height);
void savePCX24(FILE* f, unsigned char* pixels, int width, int height);
void savePCX32(FILE* f, unsigned char* pixels, int width, int height);
