// DDS reader.
#include "tav_dds.h"

TAV_surface* TAV_LoadDDS(const char*) { return nullptr; }
TAV_surface* TAV_LoadDDSFromBytes(const unsigned char*, size_t) { return nullptr; }
