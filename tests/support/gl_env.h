// Shared OpenGL environment of the tests: one hidden window with a compatibility-profile context,
// opened through the engine's TAV_OpenWindow on first use (under Xvfb with Mesa's software
// renderer) and closed after the last test. GLEW is initialised on it. Tests that need OpenGL
// call TAV_REQUIRE_GL() first, or derive their fixture from tavtest::GlTest: without a display
// they are skipped with a message that says why.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavtest {

// Client size of the shared window.
constexpr int kGlWindowWidth = 256;
constexpr int kGlWindowHeight = 256;

// Opens the shared window on the first call; true while it is open with its context current.
bool GlAvailable();

// Why GlAvailable() is false (no display, SDL or context failure); empty when it is true.
const std::string& GlSkipReason();

// Size in bytes of the data store of an array buffer object (-1 when it cannot be read).
int ArrayBufferBytes(unsigned int buffer);

// Level 0 of a 2-D texture as tightly packed RGB bytes, row by row from the bottom; its size in
// *w and *h when they are given.
std::vector<unsigned char> TextureRgb(unsigned int texture, int* w = nullptr, int* h = nullptr);
// Red + green + blue of the texture's texel at the fraction (fx, fy) of its size.
int TextureBrightness(unsigned int texture, float fx, float fy);

// Fixture base for OpenGL tests: skips when no context can be had, and makes the shared
// context current again before each test.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// The whole shared window as viewport, a square perspective of fovy degrees and an identity
// modelview: the eye at the origin looking down -z.
void PerspectiveView(double fovy, double zNear, double zFar);
// The depth buffer's value at the middle of the shared window (1 where nothing was drawn).
float CentreDepth();
// What a drawing pass hands back to the frame: no GL error, texture unit 0 active, no program.
void ExpectPassStateRestored();

}  // namespace tavtest

#define TAV_REQUIRE_GL()                                                         \
  do {                                                                           \
    if (!::tavtest::GlAvailable()) GTEST_SKIP() << ::tavtest::GlSkipReason();    \
  } while (0)
