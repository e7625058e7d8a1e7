// The engine platform: one window with its OpenGL context, the event pump with keyboard and mouse
// state, message boxes, display modes and gamma. Built on SDL2. Includes the system, timing, zip
// and text utilities so game code needs one include for the platform.
#pragma once

#include "tav_sys.h"
#include "tav_fps.h"
#include "tav_zip.h"
#include "tav_string.h"
