// The part of the small water targets that the sea of the main pass can read this frame, so that
// the reflection and refraction passes shade only there (pure maths, no GL calls).
#pragma once

// A box of texels of a small target; empty when w or h is 0.
struct SeaTexelBox {
  int x = 0, y = 0, w = 0, h = 0;
};

// The sea plane (y = 0 over the water mesh's square) seen through the main pass's view and
// projection (column-major 4 x 4, as GL keeps them): the box of a width x height target that its
// fragments can sample, each moved by the ripples and read with bilinear filtering, widened by
// `across` more texels left and right (for a blur that reads around the box). Empty when no sea
// is in view.
SeaTexelBox SeaReadBox(const double* viewProjection, int width, int height, int across);

// The main pass's projection (fovy in degrees, aspect, near, far) times a modelview, column-major.
void SeaViewProjection(double fovy, double aspect, double nearPlane, double farPlane,
                       const double* modelview, double* out);

// The modelview of the camera alone, from the modelview read before and after the camera was
// multiplied onto it (column-major); false when the one before cannot be inverted.
bool SeaCameraModelview(const float* before, const float* after, double* camera);
