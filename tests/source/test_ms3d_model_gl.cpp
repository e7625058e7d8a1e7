// Tests of the model module that need OpenGL (hidden window under Xvfb, skipped without a
// display): render arrays in buffer objects read back equal to the client arrays, rebuilding and
// deferred uploads, and the GL state that material binding sets and removes.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "gl_env.h"
#include "tav_gl.h"
#include "ms3d_builder.h"
#include "ms3d_fixture.h"
#include "test_util.h"

namespace {

// Fixture for the GL-dependent model tests. When the base SetUp marks the test skipped for lack of
// a display, no switches are reset and no folder is made, so dir_ stays empty. Otherwise each test
// writes into its own temporary subfolder named after the test, so model files never collide
// between tests.
class Ms3dGlTest : public tavtest::GlTest {
 protected:
  // The base SetUp runs first so a context exists before any module call. The module's global
  // switches are then reset, because tests here turn on Init(true), ForceBlend, Textured and
  // others, which would otherwise carry into the next test.
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    ms3dtest::ResetSwitches();
    dir_ = tavtest::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // Runs whether or not the test was skipped, leaving the module switches at their defaults for
  // whichever test follows.
  void TearDown() override { ms3dtest::ResetSwitches(); }
  // The path is dir_ with name appended exactly as given. A failed write is only a non-fatal
  // expectation and the path is still returned, so the caller's Load is what stops the test.
  std::string Write(const std::string& name, const ms3dtest::Model& m) {
    std::string path = dir_ + name;
    EXPECT_TRUE(ms3dtest::Write(path, m));
    return path;
  }
  std::string dir_;
};

// Binds the named buffer and checks that its size is exactly count elements of T. For example, 24
// corners of xyz floats give 72 floats, or 288 bytes. It then reads the whole buffer back and
// unbinds to 0 so later calls see no bound buffer. With count 0 the read is skipped and an empty
// vector comes back.
template <typename T>
std::vector<T> ReadBuffer(GLenum target, GLuint name, size_t count) {
  std::vector<T> out(count);
  glBindBuffer(target, name);
  GLint size = 0;
  glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
  EXPECT_EQ(static_cast<size_t>(size), count * sizeof(T));
  if (count) glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(count * sizeof(T)), out.data());
  glBindBuffer(target, 0);
  return out;
}

// ASSERT_EQ stops at the first mismatch and reports the array name and index. Inside a void helper
// that return only leaves the helper; the calling test goes on with its next check.
template <typename T>
void ExpectSame(const T* client, const std::vector<T>& gl, size_t count, const char* what) {
  for (size_t i = 0; i < count; i++) ASSERT_EQ(client[i], gl[i]) << what << " " << i;
}

// Both models load the same file. The one loaded before Init(true) keeps its client arrays as the
// reference. The one loaded after it must have uploaded everything, so this order of loads is
// required. The bone-id and weight switches are turned on so those two buffers exist to compare.
TEST_F(Ms3dGlTest, BufferObjectsHoldTheClientArrays) {
  std::string path = Write("cube.ms3d", ms3dtest::Everything());
  TAV_Ms3d_EnableBoneIdVBO(true);
  TAV_Ms3d_EnableWeightVBO(true);
  TAV_Ms3d_model client;
  ASSERT_TRUE(client.Load(path.c_str(), false));
  TAV_Ms3d_Init(true);
  TAV_Ms3d_model buffered;
  ASSERT_TRUE(buffered.Load(path.c_str(), false));
  // After upload the model owns its joint matrices and sits in ready state 2. The test later shows
  // state 1 once the buffers are freed.
  EXPECT_EQ(buffered.use_buffers, 1);
  EXPECT_EQ(buffered.ready_state, 2);
  ASSERT_NE(buffered.joint_matrices, nullptr);
  EXPECT_EQ(buffered.owns_joint_matrices, 1);
  // The buffered model's client arrays are null after upload, so each buffer is compared with the
  // other model's arrays. Per corner there are 3 floats of position, normal and tangent, 2 of uv0,
  // 4 of bone ids and 4 of weights, and one 32-bit index.
  for (int i = 0; i < buffered.num_groups; i++) {
    const ms3d_group_t& c = client.groups[i];
    const ms3d_group_t& b = buffered.groups[i];
    EXPECT_EQ(b.positions, nullptr);
    EXPECT_EQ(b.indices, nullptr);
    EXPECT_EQ(b.bone_ids, nullptr);
    ASSERT_NE(b.position_buffer, 0u);
    const size_t n = c.num_corners;
    ExpectSame(c.positions, ReadBuffer<float>(GL_ARRAY_BUFFER, b.position_buffer, n * 3), n * 3,
               "positions");
    ExpectSame(c.normals, ReadBuffer<float>(GL_ARRAY_BUFFER, b.normal_buffer, n * 3), n * 3,
               "normals");
    ExpectSame(c.tangents, ReadBuffer<float>(GL_ARRAY_BUFFER, b.tangent_buffer, n * 3), n * 3,
               "tangents");
    ExpectSame(c.uv0, ReadBuffer<float>(GL_ARRAY_BUFFER, b.uv0_buffer, n * 2), n * 2, "uv0");
    ExpectSame(c.indices, ReadBuffer<uint32_t>(GL_ELEMENT_ARRAY_BUFFER, b.index_buffer, n), n,
               "indices");
    // Bone ids are uploaded and read back as floats, not integers, four per corner.
    ExpectSame(c.bone_ids, ReadBuffer<float>(GL_ARRAY_BUFFER, b.bone_id_buffer, n * 4), n * 4,
               "bone ids");
    ExpectSame(c.bone_weights, ReadBuffer<float>(GL_ARRAY_BUFFER, b.bone_weight_buffer, n * 4),
               n * 4, "weights");
  }
  // One error check covers the whole loop of binds and reads above.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // BuildVBO on a built model does nothing; a rebuild gives new buffers and state 2 again.
  GLuint old = buffered.groups[0].position_buffer;
  // Calling BuildVBO again on a model in state 2 keeps the same buffer name, so no second upload
  // happened.
  buffered.BuildVBO();
  EXPECT_EQ(buffered.groups[0].position_buffer, old);
  // FreeArrayBuffer zeroes the names and drops to state 1. ArrayBuffer then uploads again and
  // returns to state 2. glIsBuffer confirms the new name is a real buffer object, not merely
  // nonzero.
  buffered.FreeArrayBuffer();
  EXPECT_EQ(buffered.groups[0].position_buffer, 0u);
  EXPECT_EQ(buffered.ready_state, 1);
  buffered.ArrayBuffer();
  EXPECT_EQ(buffered.ready_state, 2);
  EXPECT_NE(buffered.groups[0].position_buffer, 0u);
  EXPECT_EQ(glIsBuffer(buffered.groups[0].position_buffer), GL_TRUE);
  EXPECT_TRUE(buffered.Unload(0));
  EXPECT_TRUE(client.Unload(0));
}

// A load with the second argument true sets threaded_load and stops at state 1: client arrays are
// kept and no buffer is made. Only the later BuildVBO call, made here on the context's thread,
// uploads, frees the positions and reaches state 2.
TEST_F(Ms3dGlTest, DeferredUploadWaitsForBuildVBO) {
  std::string path = Write("quad.ms3d", ms3dtest::Quad());
  TAV_Ms3d_Init(true);
  TAV_Ms3d_model m;
  ASSERT_TRUE(m.Load(path.c_str(), true));
  EXPECT_EQ(m.threaded_load, 1);
  EXPECT_EQ(m.ready_state, 1);
  EXPECT_NE(m.groups[0].positions, nullptr);
  EXPECT_EQ(m.groups[0].position_buffer, 0u);
  m.BuildVBO();
  EXPECT_EQ(m.ready_state, 2);
  EXPECT_EQ(m.groups[0].positions, nullptr);
  EXPECT_NE(m.groups[0].index_buffer, 0u);
}

// ---------------------------------------------------------------------------------------------
// Material binding
// ---------------------------------------------------------------------------------------------

bool On(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

// Reads the front-face material value and compares all four components within 1e-5.
void ExpectMaterial(GLenum which, float r, float g, float b, float a) {
  float v[4];
  glGetMaterialfv(GL_FRONT, which, v);
  EXPECT_NEAR(v[0], r, 1e-5);
  EXPECT_NEAR(v[1], g, 1e-5);
  EXPECT_NEAR(v[2], b, 1e-5);
  EXPECT_NEAR(v[3], a, 1e-5);
}

// Wraps glGetIntegerv for queries that return a single integer.
GLint Int(GLenum what) {
  GLint v = 0;
  glGetIntegerv(what, &v);
  return v;
}

// Material 0 gets ambient red 0.3, specular green 0.7 and shininess 12. Material 2 is a copy of
// material 0 named "ghost" with transparency 0. Textures are made after loading and put straight
// into the first two materials. Blending off, lighting on and unit 0 active give every test the
// same starting state.
class Ms3dBindTest : public Ms3dGlTest {
 protected:
  void SetUp() override {
    Ms3dGlTest::SetUp();
    if (IsSkipped()) return;
    ms3dtest::Model src = ms3dtest::Cube();  // body: "#cull #nl"; glass: "#mask #AlphaRef 0.25"
    src.materials[0].ambient[0] = 0.3f;
    src.materials[0].specular[1] = 0.7f;
    src.materials[0].shininess = 12;
    src.materials.push_back(src.materials[0]);
    src.materials[2].name = "ghost";
    src.materials[2].transparency = 0;
    ASSERT_TRUE(model_.Load(Write("cube.ms3d", src).c_str(), false));
    glGenTextures(2, tex_);
    model_.materials[0].texture_id = tex_[0];
    model_.materials[1].texture_id = tex_[1];
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glActiveTexture(GL_TEXTURE0);
  }
  // The borrowed texture ids are cleared before the textures are deleted, so the model holds no
  // deleted names when Unload runs. Unload is called even for a skipped test, on the
  // default-constructed model.
  void TearDown() override {
    if (!IsSkipped()) {
      model_.materials[0].texture_id = model_.materials[1].texture_id = 0;
      glDeleteTextures(2, tex_);
      glDisable(GL_LIGHTING);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
    }
    model_.Unload(0);
    Ms3dGlTest::TearDown();
  }
  TAV_Ms3d_model model_;
  GLuint tex_[2] = {0, 0};
};

// Culling is enabled beforehand so the test can show that binding the "#cull #nl" body turns it
// off. The green and blue of the ambient (0.2) and the specular's alpha 1 come from the cube's own
// material values. After BackMaterial, texturing stays on and unit 0 stays active.
TEST_F(Ms3dBindTest, OpaqueMaterialWithCullAndNoLight) {
  glEnable(GL_CULL_FACE);
  EXPECT_TRUE(model_.BindMaterial(0, false, true));
  EXPECT_FALSE(On(GL_CULL_FACE));
  EXPECT_FALSE(On(GL_LIGHTING));
  EXPECT_FALSE(On(GL_BLEND));
  EXPECT_TRUE(On(GL_TEXTURE_2D));
  EXPECT_EQ(Int(GL_TEXTURE_BINDING_2D), static_cast<GLint>(tex_[0]));
  EXPECT_EQ(Int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  ExpectMaterial(GL_AMBIENT, 0.3f, 0.2f, 0.2f, 1);
  ExpectMaterial(GL_SPECULAR, 0, 0.7f, 0, 1);
  float shininess = 0;
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
  EXPECT_FLOAT_EQ(shininess, 12);
  model_.BackMaterial(&model_.materials[0], false);
  EXPECT_TRUE(On(GL_TEXTURE_2D));
  EXPECT_EQ(Int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The "#mask #AlphaRef 0.25" glass gets an alpha test of GREATER than 0.25 and standard alpha
// blending. BackMaterial removes both again.
TEST_F(Ms3dBindTest, MaskedTransparentMaterialBlendsAndTests) {
  EXPECT_TRUE(model_.BindMaterial(1, false, true));
  EXPECT_TRUE(On(GL_CULL_FACE));
  EXPECT_TRUE(On(GL_LIGHTING));
  EXPECT_TRUE(On(GL_ALPHA_TEST));
  EXPECT_EQ(Int(GL_ALPHA_TEST_FUNC), GL_GREATER);
  float ref = 0;
  glGetFloatv(GL_ALPHA_TEST_REF, &ref);
  EXPECT_NEAR(ref, 0.25f, 1e-3);
  EXPECT_TRUE(On(GL_BLEND));
  EXPECT_EQ(Int(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(Int(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  // Binding sets the current colour's alpha to 0.5, and BackMaterial returns it to 1.
  EXPECT_NEAR(colour[3], 0.5f, 1e-5);
  model_.BackMaterial(&model_.materials[1], false);
  EXPECT_FALSE(On(GL_ALPHA_TEST));
  EXPECT_FALSE(On(GL_BLEND));
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[3], 1);

  // The caller's blending stays on and its blend function untouched.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  // With the second argument true, the caller's blending is kept. The source factor stays GL_ONE,
  // and blending is still on after BackMaterial.
  EXPECT_TRUE(model_.BindMaterial(1, true, true));
  EXPECT_TRUE(On(GL_BLEND));
  EXPECT_EQ(Int(GL_BLEND_SRC), GL_ONE);
  model_.BackMaterial(&model_.materials[1], true);
  EXPECT_TRUE(On(GL_BLEND));

  // "#Blend_sFactor GL_ONE" from a parsed comment reaches glBlendFunc.
  glDisable(GL_BLEND);
  // The parsed flag changes only the source factor; the destination stays GL_ONE_MINUS_SRC_ALPHA.
  TAV_Ms3d_CreateMatrialFlag(&model_.materials[1], "#Blend_sFactor GL_ONE", nullptr);
  EXPECT_TRUE(model_.BindMaterial(1, false, false));
  EXPECT_EQ(Int(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(Int(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  model_.BackMaterial(&model_.materials[1], false);
}

TEST_F(Ms3dBindTest, InvisibleMaterialAndDefaultMaterial) {
  // A material with transparency 0 reports false when the caller is not blending. It reports true
  // when the caller is blending, or when ForceBlend is on, which also enables blending until
  // BackMaterial.
  EXPECT_FALSE(model_.BindMaterial(2, false, true));
  model_.BackMaterial(&model_.materials[2], false);
  EXPECT_TRUE(model_.BindMaterial(2, true, true));
  TAV_Ms3d_ForceBlend(true);
  EXPECT_TRUE(model_.BindMaterial(2, false, true));
  EXPECT_TRUE(On(GL_BLEND));
  model_.BackMaterial(&model_.materials[2], false);
  EXPECT_FALSE(On(GL_BLEND));
  TAV_Ms3d_ForceBlend(false);

  // Index -1 binds no texture and sets the fixed-function default material: ambient 0.2, diffuse
  // 0.8 and emission 0.
  EXPECT_TRUE(model_.BindMaterial(-1, false, true));
  EXPECT_FALSE(On(GL_TEXTURE_2D));
  ExpectMaterial(GL_AMBIENT, 0.2f, 0.2f, 0.2f, 1);
  ExpectMaterial(GL_DIFFUSE, 0.8f, 0.8f, 0.8f, 1);
  ExpectMaterial(GL_EMISSION, 0, 0, 0, 1);

  // With a forced colour even index 7, past the three materials, binds. Ambient is the colour
  // itself, and diffuse is every component halved: 1, 0.5, 0.25, 1 becomes 0.5, 0.25, 0.125, 0.5.
  float c[4] = {1, 0.5f, 0.25f, 1};
  TAV_Ms3d_ForceColor(c);
  EXPECT_TRUE(model_.BindMaterial(7, false, true));
  ExpectMaterial(GL_AMBIENT, 1, 0.5f, 0.25f, 1);
  ExpectMaterial(GL_DIFFUSE, 0.5f, 0.25f, 0.125f, 0.5f);
  // MultColor scales the material instead of replacing it. Material 0's ambient 0.3, 0.2, 0.2
  // times c gives 0.3, 0.1, 0.05, which shows the forced colour no longer applies.
  TAV_Ms3d_MultColor(c);
  EXPECT_TRUE(model_.BindMaterial(0, false, true));
  ExpectMaterial(GL_AMBIENT, 0.3f, 0.1f, 0.05f, 1);
  model_.BackMaterial(&model_.materials[0], false);
  TAV_Ms3d_FreeColor();
}

TEST_F(Ms3dBindTest, TexturingModes) {
  // Mode 3 binds no texture (binding 0). Mode 0 disables 2D texturing even when the caller had it
  // on.
  TAV_Ms3d_Textured(3);
  EXPECT_TRUE(model_.BindMaterial(0, false, true));
  EXPECT_EQ(Int(GL_TEXTURE_BINDING_2D), 0);
  model_.BackMaterial(&model_.materials[0], false);
  TAV_Ms3d_Textured(0);
  glEnable(GL_TEXTURE_2D);
  EXPECT_TRUE(model_.BindMaterial(0, false, true));
  EXPECT_FALSE(On(GL_TEXTURE_2D));
  model_.BackMaterial(&model_.materials[0], false);
  TAV_Ms3d_Textured(1);
  // The alpha map goes to unit 1 unless the material is "#mask".
  model_.materials[0].alphamap_id = tex_[1];
  // Material 0 is "#cull #nl", not "#mask", so with mode 1 its alpha map is bound on unit 1.
  // BackMaterial disables texturing on that unit again.
  EXPECT_TRUE(model_.BindMaterial(0, false, true));
  glActiveTexture(GL_TEXTURE1);
  EXPECT_TRUE(On(GL_TEXTURE_2D));
  EXPECT_EQ(Int(GL_TEXTURE_BINDING_2D), static_cast<GLint>(tex_[1]));
  glActiveTexture(GL_TEXTURE0);
  model_.BackMaterial(&model_.materials[0], false);
  glActiveTexture(GL_TEXTURE1);
  EXPECT_FALSE(On(GL_TEXTURE_2D));
  glActiveTexture(GL_TEXTURE0);
  model_.materials[0].alphamap_id = 0;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Ms3dBindTest, ForceAlphaSwitchesTheUploadColourKey) {
  // Switch 1 is turned off first so the test can see the bind turn it on and set the colour key
  // 10, 20, 30. BackMaterial turns it off again.
  TAV_Disable(1);
  TAV_Ms3d_CreateMatrialFlag(&model_.materials[1], "#ForceAlpha 10 20 30", nullptr);
  EXPECT_TRUE(model_.BindMaterial(1, false, true));
  EXPECT_TRUE(TAV_IsEnable(1));
  unsigned char r = 0, g = 0, b = 0;
  TAV_GetAlphaRGB(r, g, b);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 30);
  model_.BackMaterial(&model_.materials[1], false);
  EXPECT_FALSE(TAV_IsEnable(1));
}

TEST_F(Ms3dBindTest, EnvironmentMappingAndSecondUnit) {
  // Sphere map on unit 0.
  model_.materials[0].mode = 1;
  // Mode 1 turns on S and T generation in sphere-map mode, and BackMaterial turns it off.
  EXPECT_TRUE(model_.BindMaterial(0, false, true));
  EXPECT_TRUE(On(GL_TEXTURE_GEN_S));
  EXPECT_TRUE(On(GL_TEXTURE_GEN_T));
  GLint gen = 0;
  glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &gen);
  EXPECT_EQ(gen, GL_SPHERE_MAP);
  model_.BackMaterial(&model_.materials[0], false);
  EXPECT_FALSE(On(GL_TEXTURE_GEN_S));

  // Cube-map reflection on unit 2 with the module's matrix scaled by the factor.
  GLuint cube = 0;
  glGenTextures(1, &cube);
  float cubeMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float viewMatrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  // The cube matrix is the identity and the view matrix has a diagonal of 2. SetCubeMap with
  // factor 3 switches material 0 to mode 2, so unit 2's texture matrix diagonal becomes 1 × 3 = 3.
  TAV_Ms3d_SetModelViewMatrix(viewMatrix, cubeMatrix);
  model_.SetCubeMap(cube, 0, 3.0f);
  EXPECT_EQ(model_.materials[0].mode, 2);
  EXPECT_TRUE(model_.BindMaterial(0, false, true));
  EXPECT_EQ(Int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  glActiveTexture(GL_TEXTURE2);
  EXPECT_TRUE(On(GL_TEXTURE_CUBE_MAP));
  EXPECT_TRUE(On(GL_TEXTURE_GEN_R));
  EXPECT_EQ(Int(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(cube));
  float tm[16];
  glGetFloatv(GL_TEXTURE_MATRIX, tm);
  EXPECT_FLOAT_EQ(tm[0], 3);
  EXPECT_FLOAT_EQ(tm[10], 3);
  glActiveTexture(GL_TEXTURE0);
  model_.BackMaterial(&model_.materials[0], false);
  glActiveTexture(GL_TEXTURE2);
  EXPECT_FALSE(On(GL_TEXTURE_CUBE_MAP));
  glGetFloatv(GL_TEXTURE_MATRIX, tm);
  // After BackMaterial, unit 2's matrix diagonal is 2, which is the view matrix given to the
  // module.
  EXPECT_FLOAT_EQ(tm[0], 2);
  glLoadIdentity();
  glActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_MODELVIEW);
  glDeleteTextures(1, &cube);
  model_.materials[0].mode = 0;

  // A second texture set draws texture_unit1_id on unit 1, added with the environment switch;
  // texturing mode 2 binds nothing there.
  model_.extra_uv_sets = 1;
  // texture_unit1_id is used only because extra_uv_sets is 1. The test restores modulate mode and
  // unbinds unit 1 itself before BackMaterial.
  model_.materials[0].texture_unit1_id = tex_[1];
  TAV_Ms3d_SetEnvMode(true);
  EXPECT_TRUE(model_.BindMaterial(0, false, true));
  glActiveTexture(GL_TEXTURE1);
  EXPECT_TRUE(On(GL_TEXTURE_2D));
  EXPECT_EQ(Int(GL_TEXTURE_BINDING_2D), static_cast<GLint>(tex_[1]));
  GLint env = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  EXPECT_EQ(env, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  model_.BackMaterial(&model_.materials[0], false);
  TAV_Ms3d_SetEnvMode(false);
  TAV_Ms3d_Textured(2);
  // Texturing mode 2 leaves unit 1's 2D texturing off, even with a second texture set present.
  EXPECT_TRUE(model_.BindMaterial(0, false, true));
  glActiveTexture(GL_TEXTURE1);
  EXPECT_FALSE(On(GL_TEXTURE_2D));
  glActiveTexture(GL_TEXTURE0);
  model_.BackMaterial(&model_.materials[0], false);
  TAV_Ms3d_Textured(1);
  model_.extra_uv_sets = 0;
  model_.materials[0].texture_unit1_id = 0;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without a matrix given to the module to put back (the game gives none), the reset after a
// cube-map material leaves unit 2's texture matrix as the material found it: the lit programs read
// a shadow transform there.
TEST_F(Ms3dBindTest, CubeMapResetKeepsUnitTwosMatrixWhenNoneWasGiven) {
  GLuint cube = 0;
  glGenTextures(1, &cube);
  float none[16] = {0};
  float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  TAV_Ms3d_SetModelViewMatrix(none, identity);
  model_.SetCubeMap(cube, 0, 3.0f);
  // A distinctive translate and scale is loaded on unit 2 and recorded, so any overwrite by the
  // bind or the reset shows up element by element.
  glActiveTexture(GL_TEXTURE2);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glTranslatef(0.5f, 0.25f, 0.125f);
  glScalef(0.01f, 0.02f, 0.03f);
  glMatrixMode(GL_MODELVIEW);
  float shadow[16];
  glGetFloatv(GL_TEXTURE_MATRIX, shadow);
  glActiveTexture(GL_TEXTURE0);
  EXPECT_TRUE(model_.BindMaterial(0, false, true));
  model_.BackMaterial(&model_.materials[0], false);
  // The reset also leaves unit 0 active and the modelview matrix mode selected.
  EXPECT_EQ(Int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_EQ(Int(GL_MATRIX_MODE), GL_MODELVIEW);
  glActiveTexture(GL_TEXTURE2);
  float tm[16];
  glGetFloatv(GL_TEXTURE_MATRIX, tm);
  for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(tm[i], shadow[i]) << i;
  EXPECT_FALSE(On(GL_TEXTURE_CUBE_MAP));
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &cube);
  model_.materials[0].mode = 0;
}

TEST_F(Ms3dBindTest, FormWithoutCallerState) {
  glEnable(GL_CULL_FACE);
  // The one-argument form ignores "#cull #nl", so the caller's culling and lighting survive.
  EXPECT_TRUE(model_.BindMaterial(0));
  EXPECT_TRUE(On(GL_CULL_FACE));  // culling and lighting are not touched
  EXPECT_TRUE(On(GL_LIGHTING));
  model_.BackMaterial(&model_.materials[0], false);
  glEnable(GL_BLEND);
  EXPECT_FALSE(model_.BindMaterial(2));  // transparency 0, not blended
  glDisable(GL_BLEND);
  // Without caller state, material 1 still enables its own blending, and index -1 still disables
  // texturing.
  EXPECT_TRUE(model_.BindMaterial(1));
  EXPECT_TRUE(On(GL_BLEND));
  model_.BackMaterial(&model_.materials[1], false);
  EXPECT_TRUE(model_.BindMaterial(-1));
  EXPECT_FALSE(On(GL_TEXTURE_2D));
}

TEST_F(Ms3dBindTest, ShaderCallbacks) {
  // The counter is static because captureless lambdas convert to plain function pointers and
  // cannot capture a local variable.
  static int calls;
  calls = 0;
  auto mine = [](ms3d_group_t*) { calls += 1; };
  auto global = [](ms3d_group_t*) { calls += 100; };
  TAV_Ms3d_AssignCustomShaderProgramBeg(global);
  model_.UserShaderProgramBeg(&model_.groups[0]);
  EXPECT_EQ(calls, 100);
  // Once group 0 has its own begin callback, it runs instead of the global one: 100 + 1 = 101. No
  // end callback was assigned, so the count stays 101.
  model_.AssignUserShaderProgramBeg(0, mine);
  model_.UserShaderProgramBeg(&model_.groups[0]);
  EXPECT_EQ(calls, 101);
  model_.UserShaderProgramEnd(&model_.groups[0]);
  EXPECT_EQ(calls, 101);
  // The global callback is cleared so it does not run in later tests.
  TAV_Ms3d_AssignCustomShaderProgramBeg(nullptr);
}

}  // namespace
