// The hangar scene's models: the hall, its fittings and shadow caster, and the items' outlines.
#pragma once

namespace content {
void MakeHangar();
}
