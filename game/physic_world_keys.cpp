// The physics keys of a building model's comment: "#mass", "#collision" and "#strength", read by
// the model loader into the per-model building data. Leans on the text tokenizer and the collision
// keyword table of the physic module.
#include <strings.h>

#include <cstdlib>

#include "TAV_Ms3d_model.h"
#include "buildings.h"
#include "physic.h"
#include "tav_string.h"

bool TAV_CreateCollisionFlag(TAV_BuildingData* data, TAV_Ms3d_model* model) {
  if (!data || !model || !model->comment) return false;
  char** words = nullptr;
  int count = TAV_ExtractArgLine(model->comment, &words);
  // A key that is the last word has no value and is ignored.
  for (int i = 0; i + 1 < count; i++) {
    const char* key = words[i];
    const char* value = words[i + 1];
    if (strcasecmp(key, "#mass") == 0)
      data->mass = (float)atof(value);
    else if (strcasecmp(key, "#collision") == 0)
      data->collision = TAV_GetCollisionType(value);
    else if (strcasecmp(key, "#strength") == 0)
      data->strength = (float)atof(value);
  }
  if (words) TAV_FreeArgLine(words, count);
  return true;
}
