// Screen framebuffers, the OpenGL default state and material reset, the BMP writers, and the
// shared drawing primitives (quads, default sphere and disk, sky dome, moon, model-slot
// wrappers). Leans on OpenGL/GLEW, the model slots and fixed models of the loader, the window
// size of the start-up module and the sky binder.
#include "render.h"

#include <GL/glu.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "TAV_Physic.h"
#include "buildings.h"
#include "flares.h"
#include "loading.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "tav_gl.h"

bool g_useFBO = false;
GLuint sFBO = 0, sRB = 0;
GLuint fFBO = 0, fRB = 0;
GLuint fsFBO = 0, fsRB = 0;
GLuint FBO_SSAO = 0, FBO_SSAO_Buffer = 0;
bool bigtexturebuildings = false;
// Two buffer names made by GenCData and zeroed by KillCData; zero means none yet, so GenCData
// makes each one only while it is still zero.
GLuint vbo_cvertex = 0, vbo_ctexture = 0;

namespace {


// True when the framebuffer and renderbuffer entry points listed here were loaded; without them
// MakeDepthFBO leaves both names as they were.
bool FboFunctions() {
  return glGenFramebuffersEXT && glBindFramebufferEXT && glGenRenderbuffersEXT &&
         glRenderbufferStorageEXT && glFramebufferRenderbufferEXT && glCheckFramebufferStatusEXT;
}

// One framebuffer with a depth renderbuffer of the given size and format.
void MakeDepthFBO(GLuint& fbo, GLuint& rb, GLenum format, int width, int height) {
  // Returning here leaves the names unchanged, so a set-up that cannot run keeps the zeros that
  // FreeFBO and CheckBforBigtexture read as no framebuffer.
  if (!FboFunctions()) return;
  glGenRenderbuffersEXT(1, &rb);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, rb);
  // A zero or negative size, as with a window not yet sized, becomes 1 so storage is still
  // allocated.
  glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, width > 0 ? width : 1,
                           height > 0 ? height : 1);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
  glGenFramebuffersEXT(1, &fbo);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                               rb);
  // A packed depth-stencil store serves both attachments, so the same renderbuffer is attached a
  // second time as the stencil.
  if (format == GL_DEPTH24_STENCIL8_EXT)
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 rb);
  // Binding 0 sends later drawing back to the window, so making these framebuffers does not
  // redirect the frames that follow.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Deletes only names that exist and whose delete entry point was loaded, then zeroes both either
// way, so a second call does nothing.
void FreeFBO(GLuint& fbo, GLuint& rb) {
  if (fbo && glDeleteFramebuffersEXT) glDeleteFramebuffersEXT(1, &fbo);
  if (rb && glDeleteRenderbuffersEXT) glDeleteRenderbuffersEXT(1, &rb);
  fbo = 0;
  rb = 0;
}

// Byte-by-byte little-endian stores, as the BMP header needs whatever the host byte order; e.g.
// PutLE32(p, 54) writes 54, 0, 0, 0.
void PutLE16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void PutLE32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// ---- Framebuffers and defaults ----

bool InitFBO() {
  // False when the extension or its status call is missing; otherwise the answer is the
  // completeness of whichever framebuffer is bound at the time of the call.
  if (!glewIsSupported("GL_EXT_framebuffer_object") || !glCheckFramebufferStatusEXT) return false;
  return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

// sFBO follows the window size, while fFBO and FBO_SSAO follow rozmx x rozmy. Each call generates
// new names over the stored ones, and KillScreenFBO frees the set.
void InitScreenFBO() {
  MakeDepthFBO(sFBO, sRB, GL_DEPTH_COMPONENT, scwidth, scheight);
  // With a stencil: the water reflection marks in it where its sky and clouds still show.
  MakeDepthFBO(fFBO, fRB, GLEW_EXT_packed_depth_stencil ? GL_DEPTH24_STENCIL8_EXT : GL_DEPTH_COMPONENT,
               rozmx, rozmy);
  // The 4096 x 4096 target exists only for the building dump in CheckBforBigtexture.
  if (bigtexturebuildings) MakeDepthFBO(fsFBO, fsRB, GL_DEPTH_COMPONENT, 4096, 4096);
  // A sized 24-bit depth format here, where the other targets take GL_DEPTH_COMPONENT and leave
  // the precision to the driver.
  MakeDepthFBO(FBO_SSAO, FBO_SSAO_Buffer, GL_DEPTH_COMPONENT24, rozmx, rozmy);
}

void KillScreenFBO() {
  FreeFBO(sFBO, sRB);
  FreeFBO(fFBO, fRB);
  FreeFBO(fsFBO, fsRB);
  FreeFBO(FBO_SSAO, FBO_SSAO_Buffer);
}

void SetDefaultOGLSettings(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A zero height falls back to aspect 1 instead of dividing by zero; e.g. 1280 x 720 gives about
  // 1.78, with near 0.2 and far 10000.
  gluPerspective(80.0, height > 0 ? static_cast<double>(width) / height : 1.0, 0.2, 10000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glClearColor(0, 0, 0, 0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  // Clearing and swapping here shows a black frame before any scene is drawn; the clear colour is
  // set to white later in this function.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  TAV_SwapBuffers();
  const float ambient[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  const float diffuse[4] = {0.8f, 0.8f, 0.8f, 0.8f};
  const float position[4] = {100.0f, 1100.0f, 2000.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  const float matAD[4] = {0.4f, 0.4f, 0.3f, 1.0f};
  const float matS[4] = {0.6f, 0.6f, 0.6f, 1.0f};
  glMaterialfv(GL_FRONT, GL_AMBIENT, matAD);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, matAD);
  glMaterialfv(GL_FRONT, GL_SPECULAR, matS);
  glMaterialf(GL_FRONT, GL_SHININESS, 10.0f);
  // With colour material on, the current glColor replaces the front diffuse set just above, while
  // ambient and specular keep their values.
  glColorMaterial(GL_FRONT, GL_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glFogf(GL_FOG_DENSITY, 0.001f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(1, 1, 1, 1);
  TAV_Enable(0);
  TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
  glAlphaFunc(GL_GREATER, 0.01f);
}

// Resets the front material: fixed emission and diffuse, ambient from col_r/col_g/col_b, and
// specular a tenth of that colour; e.g. colour 0.6, 0.5, 0.4 gives specular 0.06, 0.05, 0.04.
void LightSetupBack() {
  const float emission[4] = {0.1f, 0.1f, 0.1f, 1.0f};
  const float diffuse[4] = {0.5f, 0.4f, 0.2f, 1.0f};
  const float ambient[4] = {col_r, col_g, col_b, 1.0f};
  const float specular[4] = {0.1f * col_r, 0.1f * col_g, 0.1f * col_b, 1.0f};
  glMaterialfv(GL_FRONT, GL_EMISSION, emission);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
}

void CheckBforBigtexture() {
  if (!bigtexturebuildings) return;
  // The key state of the previous call: only the call in which B goes down counts, so holding the
  // key dumps once.
  static bool bkey = false;
  const bool down = TAV_GetKeyboardState(0x42);
  const bool pressed = down && !bkey;
  bkey = down;
  if (!pressed || !fsFBO) return;
  constexpr int kSize = 4096;
  constexpr float kScale = 0.00008f;
  // A colour target made for this dump alone and removed at the end; the depth comes from fsRB.
  const GLuint texture = TAV_CreateTexture(kSize, kSize, 3);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fsFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture,
                            0);
  glViewport(0, 0, kSize, kSize);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // A unit square seen from above. With kScale 0.00008 the image spans 12500 world units, so a
  // building at x 6250 lands in the middle column.
  glOrtho(0, 1, 0, 1, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  useRed();
  // Bounded by both building limits, so neither array is read past its end.
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    // Seen from above: world x to the right, world z upwards, turned by the building's heading.
    dMatrix m = building[i].matrix;
    btRigidBody* body = g_physic_building[i].body ? g_physic_building[i].body->body : nullptr;
    // A building with a physics body is drawn where the physics holds it and turned by its
    // heading; otherwise it sits at its stored matrix, unturned.
    if (body) m = TAV_PhysicBodyGetMatrix(body);
    const float heading = body ? TAV_PhysicBodyGetAngleXYZ(body).x : 0.0f;
    glPushMatrix();
    glTranslatef(m.posit.x * kScale, m.posit.z * kScale, 0);
    glRotatef(heading, 0, 0, 1);
    glScalef(kScale, kScale, kScale);
    // Brings model z onto the image's upward axis and model height along the view direction, so
    // the draw without depth test is a plan view.
    glRotatef(-90, 1, 0, 0);
    RenderBuildingGeometry(building[i].type, -1);
    glPopMatrix();
  }
  // Goes back to fixed function before the read in case the building draw left a program bound.
  if (glUseProgram) glUseProgram(0);
  std::vector<unsigned char> pixels(static_cast<size_t>(kSize) * kSize * 3);
  {
    TAV_PackedRows packed;
    // BGR rows with the bottom row first, the layout SaveImageBMP writes.
    glReadPixels(0, 0, kSize, kSize, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
  }
  SaveImageBMP("image_test.bmp", pixels.data(), kSize, kSize);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
  // The dump left fsFBO bound, so the screen framebuffer, its colour texture and the screen
  // viewport are put back.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  if (sFBO)
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              textureframe, 0);
  glViewport(0, 0, scwidth, scheight);
  TAV_RemoveTexture(texture);
}

// Inverts a rigid transform without a general inverse. The rotation block is transposed, and the
// translation becomes minus that transpose times the old translation; e.g. a pure translation
// (5,0,0) gives (-5,0,0).
void FastInvert4(const double* in, double* out) {
  // Column-major: element (row r, column c) at index c * 4 + r.
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) out[c * 4 + r] = in[r * 4 + c];
  const double tx = in[12], ty = in[13], tz = in[14];
  for (int r = 0; r < 3; r++) out[12 + r] = -(out[r] * tx + out[4 + r] * ty + out[8 + r] * tz);
  out[3] = out[7] = out[11] = 0.0;
  out[15] = 1.0;
}

bool SaveImageBMP(const char* path, const void* pixels, int width, int height) {
  // Null arguments and sizes outside 1..65535 return false before any file is opened.
  if (!path || !pixels || width <= 0 || height <= 0 || width > 65535 || height > 65535)
    return false;
  const uint32_t rowBytes = static_cast<uint32_t>(width) * 3;
  // E.g. width 5 gives 15 bytes a row, padded to 16 with one zero byte.
  const uint32_t rowPadded = (rowBytes + 3u) & ~3u;  // BMP rows are 4-byte aligned
  const uint32_t imageSize = rowPadded * static_cast<uint32_t>(height);
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  unsigned char header[54];
  memset(header, 0, sizeof(header));
  header[0] = 'B';
  header[1] = 'M';
  // The file size, then a pixel offset of 54 (a 14-byte file header plus a 40-byte info header),
  // the info size 40, the width, a positive height for bottom-up rows, one plane and 24 bits.
  // Compression and the remaining fields stay zero from the memset.
  PutLE32(header + 2, 54 + imageSize);
  PutLE32(header + 10, 54);
  PutLE32(header + 14, 40);
  PutLE32(header + 18, static_cast<uint32_t>(width));
  PutLE32(header + 22, static_cast<uint32_t>(height));
  PutLE16(header + 26, 1);
  PutLE16(header + 28, 24);
  PutLE32(header + 34, imageSize);
  bool ok = fwrite(header, 1, sizeof(header), f) == sizeof(header);
  const unsigned char* src = static_cast<const unsigned char*>(pixels);
  const unsigned char pad[3] = {0, 0, 0};
  // Stops at the first short write; the file is still closed, and it is left partly written.
  for (int y = 0; ok && y < height; y++) {
    ok = fwrite(src + static_cast<size_t>(y) * rowBytes, 1, rowBytes, f) == rowBytes;
    if (ok && rowPadded > rowBytes)
      ok = fwrite(pad, 1, rowPadded - rowBytes, f) == rowPadded - rowBytes;
  }
  // A close that fails, e.g. because buffered data could not be flushed, also makes the result
  // false.
  if (fclose(f) != 0) ok = false;
  return ok;
}

bool SaveFBOtoBMP(const char* path, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  std::vector<unsigned char> buffer(static_cast<size_t>(width) * height * 3);
  {
    TAV_PackedRows packed;  // rows tight in memory whatever the width
    // Reads colour attachment 0, so a framebuffer object has to be bound; the read buffer stays
    // set to it afterwards.
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, buffer.data());
  }
  return SaveImageBMP(path, buffer.data(), width, height);
}

// ---- Screen primitives ----

void GenCData() {
  if (!glGenBuffers) return;
  if (!vbo_cvertex) glGenBuffers(1, &vbo_cvertex);
  if (!vbo_ctexture) glGenBuffers(1, &vbo_ctexture);
}

void KillCData() {
  if (glDeleteBuffers) {
    if (vbo_cvertex) glDeleteBuffers(1, &vbo_cvertex);
    if (vbo_ctexture) glDeleteBuffers(1, &vbo_ctexture);
  }
  vbo_cvertex = 0;
  vbo_ctexture = 0;
}

namespace {
// Client arrays come from memory: no array or element buffer a model draw left bound may stand in.
void UnbindBuffers() {
  if (!glBindBuffer) return;
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Draws one quad from client arrays, with both arrays enabled only for this draw, so later draws
// start with them off.
void DrawQuadArrays(int texture, const float* vertices, int components, const float* texcoords) {
  UnbindBuffers();
  if (texture != -1) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(components, GL_FLOAT, 0, vertices);
  glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
  glDrawArrays(GL_QUADS, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
}  // namespace

void DrawBQuad(int texture, float s0, float s1, float t0, float t1, float x0, float x1, float y0,
               float y1) {
  // Corners run counter-clockwise from (x0,y0): bottom-left, bottom-right, top-right and top-left,
  // each paired with the matching s/t corner.
  const float v[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  const float t[8] = {s0, t0, s1, t0, s1, t1, s0, t1};
  DrawQuadArrays(texture, v, 2, t);
}

void DrawScreenTexels(GLuint texture, float w, float h) {
  glBindTexture(GL_TEXTURE_2D, texture);
  // The current filters are read so the nearest sampling for this quad can be undone afterwards.
  GLint min_filter = GL_LINEAR, mag_filter = GL_LINEAR;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  DrawBQuad(static_cast<int>(texture), 0, 1, 0, 1, 0, w, 0, h);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
}

void DrawBQuad3d(int texture, float s0, float s1, float t0, float t1, float x0, float x1, float y0,
                 float y1, float z0, float z1) {
  // The edge at y0 lies at depth z0 and the edge at y1 at depth z1, so the quad can tilt along y
  // and z together.
  const float v[12] = {x0, y0, z0, x1, y0, z0, x1, y1, z1, x0, y1, z1};
  const float t[8] = {s0, t0, s1, t0, s1, t1, s0, t1};
  DrawQuadArrays(texture, v, 3, t);
}

void RenderSphere(float r) {
  glPushMatrix();
  glScalef(r, r, r);
  g_model_defaultsphere.RenderGeometry();
  glPopMatrix();
}

void RenderDisk(float r) {
  glPushMatrix();
  // Scales the disk only in its plane, leaving z unchanged.
  glScalef(r, r, 1.0f);
  g_model_defaultdisk.RenderGeometry();
  glPopMatrix();
}

void DrawSky(float x, float y, float z) {
  // Depth writes are off while the dome is drawn, so anything drawn later appears in front of it
  // whatever the dome's size.
  glDepthMask(GL_FALSE);
  glPushMatrix();
  glTranslatef(x, y, z);
  useSky(skyboxchange, 0.8f - ef_con + 0.1f);
  // Units 1 to 3 get their sky textures only when the multitexture entry point was loaded; unit 0
  // is made active again before the main sky texture is bound.
  if (glActiveTexture) {
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, gTexture[1]);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, gTexture[12]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gTexture[11]);
    glActiveTexture(GL_TEXTURE0);
  }
  glBindTexture(GL_TEXTURE_2D, gTexture[10]);
  // The dome is seen from inside whatever way its triangles wind.
  const bool culled = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
  glDisable(GL_CULL_FACE);
  if (g_model_skysphere.num_groups > 0) g_model_skysphere.RenderGroup(0);
  if (culled) glEnable(GL_CULL_FACE);
  // Leaves the fixed-function pipeline active for the next draw.
  if (glUseProgram) glUseProgram(0);
  glPopMatrix();
  glDepthMask(GL_TRUE);
}

void DrawMoon(float x, float y, float z, float size) { DrawFlare(x, y, z, size, 0.0f); }

// Takes pointers to the caller's buffer names and fills only the zero ones, so a second call keeps
// the existing buffers.
void GenArrayBuffers(GLuint* const* buffers, int count) {
  if (!glGenBuffersARB) return;
  for (int i = 0; i < count; i++)
    if (!*buffers[i]) glGenBuffersARB(1, buffers[i]);
}

// Zeroes every name even when the delete entry point is missing, so a later GenArrayBuffers makes
// fresh ones.
void KillArrayBuffers(GLuint* const* buffers, int count) {
  for (int i = 0; i < count; i++) {
    if (*buffers[i] && glDeleteBuffersARB) glDeleteBuffersARB(1, buffers[i]);
    *buffers[i] = 0;
  }
}

void StreamArrayBuffer(GLuint buffer, const void* data, size_t bytes, GLenum usage) {
  // New storage with the data in one call: an empty store first would cost the renderer a second
  // allocation and release per upload, and fresh storage already keeps a draw still queued on the
  // old contents from being waited for.
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
  glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(bytes), data, usage);
}

void RenderMs3d(int i) {
  // A slot outside 0..MAX_MODELS-1 draws nothing.
  if (i < 0 || i >= MAX_MODELS) return;
  m_model[i].Render();
}

void RenderBuilding(int i, int lod) {
  if (i < 0 || i >= MAX_MODELS) return;
  // A negative lod draws the full model; a level for which GetLod returns null draws nothing.
  TAV_Ms3d_model* model = lod >= 0 ? b_model[i].GetLod(lod) : &b_model[i];
  if (model) model->Render();
}

void RenderBuildingGeometry(int i, int lod) {
  if (i < 0 || i >= MAX_MODELS) return;
  TAV_Ms3d_model* model = lod >= 0 ? b_model[i].GetLod(lod) : &b_model[i];
  if (model) model->RenderGeometry();
}

// Multiplies the column-major 4x4 M by v in place, through a copy so each row uses the original v;
// e.g. a translation by (1,2,3) maps (0,0,0,1) to (1,2,3,1).
void VMatMult(float* M, float* v) {
  float res[4];
  for (int r = 0; r < 4; r++)
    res[r] = M[r] * v[0] + M[4 + r] * v[1] + M[8 + r] * v[2] + M[12 + r] * v[3];
  for (int r = 0; r < 4; r++) v[r] = res[r];
}

// Pixel units with the origin at the bottom-left. Each call needs a matching PopScreenOrtho, which
// leaves modelview as the current matrix.
void PushScreenOrtho() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, scwidth, 0, scheight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

void PopScreenOrtho() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}
