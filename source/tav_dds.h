// DDS reader: hands DXT1, DXT3 and DXT5 block data, mip chain included, to the texture upload
// as stored. No decoding on the processor.
#pragma once

#include "tav_image.h"

TAV_surface* TAV_LoadDDS(const char* path);
// Taken by value: the caller's position does not move.
TAV_surface* TAV_LoadDDSFromData(TAV_MemResource res);
// The same over a plain byte block (what the in-memory form and the zip path read through).
TAV_surface* TAV_LoadDDSFromBytes(const unsigned char* data, size_t size);
