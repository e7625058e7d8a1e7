// The extra-aircraft content list.
#include "dlc.h"

t_heli_dlc g_heli_dlc = {};
