// The view over map 01's forest and its coast from about 100 units up, shared by the frame
// benchmark and the picture test of the render passes: the helicopter held in the air over the
// trees and the chase camera a little above and behind it, looking down over the forest to the
// sea beyond the coast.
#pragma once

namespace tavtest {

struct ForestView {
  float x, z;       // ground position of the helicopter
  float altitude;   // of the helicopter above the ground there
  float yaw;        // the camera's heading in degrees (0 looks along -z, 180 along +z)
  float pitch;      // degrees below the horizon
  float distance;   // of the eye from the helicopter
};
const ForestView& MapOneForestView();

// Puts the helicopter (with whatever hangs on its hoist) at the view and the chase camera behind
// it; call it before every frame, since nothing flies the helicopter there (map 01 must be
// loaded). LeaveForestView puts the helicopter back where the first call found it, with the
// camera's angles.
void PlaceForestView();
void LeaveForestView();

}  // namespace tavtest
