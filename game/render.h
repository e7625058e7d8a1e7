// The camera (its record, the OpenGL view transform and the camera matrix for the five views),
// the screen framebuffers, the OpenGL default state and the material reset, the BMP writers,
// and the shared drawing primitives: textured 2-D/3-D quads, the default sphere and disk, the
// sky dome, the moon and the model-slot wrappers. Leans on the model slots of the loader, the
// physics queries for the chase camera, the terrain height and the sky shader binder.
#pragma once

#include <GL/glew.h>

#include "dMatrix.h"

// ---- Camera ----
// Fourteen floats in this order (the quick save stores the record whole).
struct t_camera {
  float x, y, z;                 // eye, world units (y up; sea at 0)
  float last_x, last_y, last_z;  // placement copy written by level reset and editor toggle
  float yaw, pitch, roll;        // degrees
  float reserved[3];             // kept zero
  float mouse_step_x, mouse_step_y;  // previous frame's absolute mouse steps
};
extern t_camera cam;
extern dMatrix g_camera_matrix;  // the camera's world matrix rebuilt by SetCamera

struct t_fakecam {
  float x, y, z;  // fly-by target (y: ground height there)
  float heading;  // drift direction of the eye, degrees
  float timer;    // 300..599, counted down by 2 * g_rt a frame
};
extern t_fakecam fakecam;
extern bool freecameraon;  // cockpit free look initialised; cleared by the helicopter reset

// Multiplies the view of the current camera mode onto the current matrix; updates cam and
// g_camera_matrix.
void SetCamera();
void SetCinematicCam();
void CheckFakeCameraPosition();
float GetFakeCamTime();
// The chase distance kept between frames (0 until the first chase frame).
extern float g_chase_distance;

// ---- Screen framebuffers and OpenGL defaults ----
extern bool g_useFBO;
extern GLuint sFBO, sRB;              // screen size, depth renderbuffer
extern GLuint fFBO, fRB;              // rozmx x rozmy
extern GLuint fsFBO, fsRB;            // 4096 x 4096, only with bigtexturebuildings
extern GLuint FBO_SSAO, FBO_SSAO_Buffer;  // rozmx x rozmy, 24-bit depth
extern bool bigtexturebuildings;      // developer building dump (stays false)

bool InitFBO();
void InitScreenFBO();
void KillScreenFBO();
void SetDefaultOGLSettings(int width, int height);
void LightSetupBack();
// Developer building dump on the B key; returns at once while bigtexturebuildings is false.
void CheckBforBigtexture();
// 16 doubles column by column, rigid transforms only.
void FastInvert4(const double* in, double* out);
// 24-bit BMP (rows padded to 4 bytes as the format requires); pixels bottom row first, BGR,
// width * 3 bytes per row without padding. False when the file cannot be written.
bool SaveImageBMP(const char* path, const void* pixels, int width, int height);
// Reads colour attachment 0 of the bound framebuffer and writes it with SaveImageBMP.
bool SaveFBOtoBMP(const char* path, int width, int height);

// ---- Single-map shadow pass (kept for the developers; the cascaded shadows replace it) ----
extern int FX_PCF_QUALITY;  // texels per side of the depth map: 1024 at the lowest detail, else 2048
extern GLuint FBO_PCF, FBO_PCF_Texture;
extern double lightProjection[16], lightModelview[16], cameraModelview[16],
    cameraModelviewInverse[16];
void InitShadowFBO();
// Renders depth from the eye toward the target: top chooses the steep view above the camera.
void BegShadowFBO(bool top, float eye_x, float eye_y, float eye_z, float target_x,
                  float target_y, float target_z);
void EndShadowFBO();
// Projects the depth map onto the scene through texture unit 6's matrix.
void TransformShadowTextureFBO();
void FreeShadowFBO();

// ---- Screen primitives ----
extern GLuint vbo_cvertex, vbo_ctexture;
void GenCData();
void KillCData();
// Texture -1 keeps the bound texture; 0 draws untextured.
void DrawBQuad(int texture, float s0, float s1, float t0, float t1, float x0, float x1, float y0,
               float y1);
// A screen-sized texture over the whole w x h screen (an orthographic pixel screen in force), each
// pixel reading its own texel: every fragment centre lies on a texel centre, where a bilinear fetch
// returns that texel, so the texture is sampled nearest for the quad (the software renderer then
// reads one texel instead of four) and its filters are put back after.
void DrawScreenTexels(GLuint texture, float w, float h);
void DrawBQuad3d(int texture, float s0, float s1, float t0, float t1, float x0, float x1, float y0,
                 float y1, float z0, float z1);
void RenderSphere(float r);
void RenderDisk(float r);
void DrawSky(float x, float y, float z);
void DrawMoon(float x, float y, float z, float size);
// Generated geometry: array buffers made at start-up, deleted (and zeroed) at exit, and filled
// each frame by re-specifying the buffer empty and then filling it, so the driver need not wait
// for the previous frame's draw. The fill leaves the buffer bound.
void GenArrayBuffers(GLuint* const* buffers, int count);
void KillArrayBuffers(GLuint* const* buffers, int count);
void StreamArrayBuffer(GLuint buffer, const void* data, size_t bytes, GLenum usage);
void RenderMs3d(int i);
void RenderBuilding(int i, int lod);
void RenderBuildingGeometry(int i, int lod);
void VMatMult(float* M, float* v);
// A pixel-sized 2-D screen over the current view (projection and modelview pushed), and back.
void PushScreenOrtho();
void PopScreenOrtho();
