// Level generation state: the caption of the current step shown on the loading screen.
#include "generate.h"

char gendesc[100] = "";
