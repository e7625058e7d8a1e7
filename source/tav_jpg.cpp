// JPEG reader on libjpeg-turbo.
#include "tav_jpg.h"

TAV_surface* TAV_LoadJPG(const char*) { return nullptr; }
