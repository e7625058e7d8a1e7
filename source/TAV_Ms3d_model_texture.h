// Helpers shared by the model module's texture, clone and test code (not part of the engine's
// interface): the wait between slot decodes of the surface stage and taking one more reference
// to a texture a material already holds. Leans on the texture cache.
#pragma once

namespace tav_ms3d {

// The wait before each slot decode of the surface stage (TAV_Delay unless replaced). Passing null
// restores it; tests replace it so they do not sleep.
typedef void (*SurfaceDelay)(unsigned ms);
void SetSurfaceDelay(SurfaceDelay delay);

// One more holder of the cache entry that holds texture `id`, whatever name it was cached under;
// false for id 0, without a cache, or when no entry holds the id (the caller then holds nothing).
bool HoldTexture(unsigned id);

}  // namespace tav_ms3d
