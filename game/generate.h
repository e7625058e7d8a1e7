// Level generation: the caption of the current generation step shown on the loading screen in
// developer mode. The level generator fills it.
#pragma once

extern char gendesc[100];
