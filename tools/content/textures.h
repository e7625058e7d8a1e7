// The game's global textures: every file of the texture slot table, the loading pictures, the
// frame pieces, icons and markers, and the language's pictures.
#pragma once

namespace content {
void MakeTextures();
}
