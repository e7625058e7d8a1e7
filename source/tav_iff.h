// IFF (ILBM and PBM) reader and body writers. Errors inside raise BitmapError and end as a null
// result.
#pragma once

#include <cstdio>
#include "tav_image.h"

TAV_surface* TAV_LoadIFF(const char* path);

// Chunk readers; each reads the chunk after its identifier.
void LoadBMHD(FILE* f, int& width, int& height, int& planes, int& masking, int& compression);
void LoadCMAP(FILE* f, int& length, unsigned char*& colour_table);
void LoadCAMG(FILE* f, int& mode);
void LoadUnknowChunk(FILE* f);
void LoadBODY(FILE* f, unsigned char*& pixels, unsigned char*& colour_table, BitmapType& kind, int width,
              int height, int planes, int masking, int compression, int colour_map_length, int mode, int pbm);
void LoadIFFILBM1_8(FILE* f, unsigned char* pixels, int width, int height, int planes, int mask_plane,
                    int compression);
void LoadIFFPBM1_8(FILE* f, unsigned char* pixels, int width, int height, int compression);
void LoadIFF24(FILE* f, unsigned char* pixels, int width, int height, int pbm, int compression);
void LoadIFF32(FILE* f, unsigned char* pixels, int width, int height, int pbm, int compression);

// Writers of ILBM body data only.
void SaveIFFILBM1_8(FILE* f, unsigned char* indices, int width, int height, int planes, bool rle);
void SaveIFFILBM24(FILE* f, unsigned char* pixels, int width, int height, bool rle);
void SaveIFFILBM32(FILE* f, unsigned char* pixels, int width, int height, bool rle);
