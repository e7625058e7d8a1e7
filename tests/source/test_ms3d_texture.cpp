// Tests of the model's material textures and of unload and clone: texture names resolved beside
// the model, cache references through load, free, clone and replacement (one per owned texture,
// the cache empty once every model is gone), the "#mask" combined texture read back, the surface
// stage with an injected wait, and the clone's deep copy and its refusals. Models come from the
// test builder, images from libpng through the image kit; runs under the shared GL window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_texture.h"
#include "gl_env.h"
#include "image_kit.h"
#include "ms3d_builder.h"
#include "ms3d_fixture.h"
#include "tav_gl.h"
#include "test_util.h"

namespace {

// A width x height RGB PNG of one colour.
bool WritePng(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  // Each pixel adds three bytes with no padding between rows, so a 4x4 image gives 48 bytes.
  std::vector<uint8_t> rows;
  for (int i = 0; i < w * h; i++) rows.insert(rows.end(), {r, g, b});
  // The 2 and 8 passed to EncodePNG are PNG colour type 2 (RGB, no alpha) at 8 bits per channel,
  // which matches the three bytes per pixel built above.
  return tavtest::WriteFile(path, tavtest::EncodePNG(w, h, 2, 8, rows));
}

// The builder's quad with its material's texture names and comment.
ms3dtest::Model QuadWith(const std::string& texture, const std::string& alphamap = "",
                         const std::string& comment = "") {
  ms3dtest::Model m = ms3dtest::Quad();
  m.materials[0].texture = texture;
  m.materials[0].alphamap = alphamap;
  // The comment block is written only when a comment is given; the entry attaches that text to
  // material 0, and "#mask" is the text the mask tests use.
  if (!comment.empty()) {
    m.comments = true;
    m.material_comments = {{0, comment, {}}};
  }
  return m;
}

int RefCount(const std::string& name) {
  // Returns 0 both when no manager exists and when the name is not cached, so 0 means released or
  // never loaded. The name is looked up exactly as given: a full path for a model loaded with a
  // folder, a bare name otherwise.
  if (!TAV_TextureManager) return 0;
  const t_data* e = TAV_TextureManager->find(name.c_str());
  return e ? e->refcount : 0;
}

// Also 0 when no manager exists, so "empty cache" checks pass whether the manager is absent or
// merely empty.
size_t CacheSize() { return TAV_TextureManager ? TAV_TextureManager->size() : 0; }

// Id 0 counts as no texture without asking GL.
bool IsTexture(unsigned id) { return id != 0 && glIsTexture(id) == GL_TRUE; }

// The RGBA bytes of a 2-D texture's level 0.
std::vector<uint8_t> ReadTexture(unsigned id, int w, int h) {
  // Four bytes per texel because glGetTexImage is asked for RGBA unsigned bytes; a 4x4 texture
  // needs 64 bytes, texel i at out[4*i] to out[4*i+3]. The caller must pass the texture's real
  // level-0 size.
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  TAV_PackedRows rows;
  glBindTexture(GL_TEXTURE_2D, id);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  // Unbinding leaves no texture bound for later GL calls in the test.
  glBindTexture(GL_TEXTURE_2D, 0);
  return out;
}

// Collects, in call order, each millisecond count passed to the surface-delay hook; the surface
// test clears it before installing the hook.
std::vector<unsigned> g_waits;
void RecordWait(unsigned ms) { g_waits.push_back(ms); }

class ModelTextureTest : public ms3dtest::GlModelTest {
 protected:
  void SetUp() override {
    ms3dtest::GlModelTest::SetUp();
    // Returns early when the base fixture has skipped, so nothing is written without a GL window.
    if (IsSkipped()) return;
    // mkdir must return 0, so a leftover folder from an earlier run fails the test.
    ASSERT_EQ(0, mkdir((dir_ + "a").c_str(), 0755));
    // The colours are distinct, so read-back texels show which file a texture came from:
    // 200,100,50 for the colour map and 77 for the alpha map.
    ASSERT_TRUE(WritePng(dir_ + "a/tex.png", 4, 4, 200, 100, 50));
    ASSERT_TRUE(WritePng(dir_ + "a/other.png", 4, 4, 10, 20, 30));
    ASSERT_TRUE(WritePng(dir_ + "a/alpha.png", 4, 4, 77, 77, 77));
  }
  void TearDown() override {
    // Both member models are unloaded so their cache references are returned before the base
    // teardown. Unload(0) is harmless on a model that never loaded.
    a_.Unload(0);
    b_.Unload(0);
    // Clears the hook so later tests do not record into g_waits.
    tav_ms3d::SetSurfaceDelay(nullptr);
    ms3dtest::GlModelTest::TearDown();
  }
  // Writes the model as dir/a/b.ms3d and loads it into `m`.
  void LoadModel(TAV_Ms3d_model& m, const ms3dtest::Model& file) {
    // Every load uses the same path, so loading b_ overwrites the file a_ came from; a_ keeps what
    // it already loaded.
    ASSERT_TRUE(ms3dtest::Write(path(), file));
    ASSERT_TRUE(m.Load(path().c_str(), false));
  }
  // Material texture names resolve relative to this file's folder, dir_/a.
  std::string path() const { return dir_ + "a/b.ms3d"; }
  std::string tex() const { return dir_ + "a/tex.png"; }
  std::string other() const { return dir_ + "a/other.png"; }

  TAV_Ms3d_model a_, b_;
};

// ---------------------------------------------------------------------------------------------
// Loading and freeing
// ---------------------------------------------------------------------------------------------

TEST_F(ModelTextureTest, NamesResolveBesideTheModel) {
  LoadModel(a_, QuadWith("tex.png"));
  a_.LoadTextures();
  // The cache is keyed by the full resolved path, while the material keeps the name as written.
  const t_data* e = TAV_TextureManager->find(tex().c_str());
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(1, e->refcount);
  EXPECT_EQ(e->id, a_.materials[0].texture_id);
  EXPECT_EQ(1, a_.materials[0].texture_owned[TAV_MS3D_SLOT_TEXTURE]);
  EXPECT_STREQ("tex.png", a_.materials[0].texture);  // the stored name stays as written

  // A model path without a folder loads the bare name.
  char cwd[1024];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
  // With the working directory in dir_/a, "b.ms3d" has no folder, so its texture is cached under
  // the bare "tex.png". That key differs from a_'s full-path key, hence a count of 1, not 2.
  ASSERT_EQ(0, chdir((dir_ + "a").c_str()));
  ASSERT_TRUE(b_.Load("b.ms3d", false));
  b_.LoadTextures();
  EXPECT_EQ(1, RefCount("tex.png"));
  EXPECT_NE(0u, b_.materials[0].texture_id);
  // Restores the process working directory for the tests that follow.
  ASSERT_EQ(0, chdir(cwd));
}

TEST_F(ModelTextureTest, LoadingTwiceKeepsOneReferenceAndFreeEmptiesTheCache) {
  LoadModel(a_, QuadWith("tex.png", "alpha.png"));
  a_.LoadTextures();
  const unsigned colour = a_.materials[0].texture_id, alpha = a_.materials[0].alphamap_id;
  // A second load finds the same files and adds no reference; both ids and both counts stay as
  // they were.
  a_.LoadTextures();
  EXPECT_EQ(colour, a_.materials[0].texture_id);
  EXPECT_EQ(alpha, a_.materials[0].alphamap_id);
  EXPECT_EQ(1, RefCount(tex()));
  EXPECT_EQ(1, RefCount(dir_ + "a/alpha.png"));
  // Freeing drops each count from 1 to 0, which empties the cache and deletes the GL texture.
  a_.FreeTextures();
  EXPECT_EQ(0u, a_.materials[0].texture_id);
  EXPECT_EQ(0u, a_.materials[0].alphamap_id);
  EXPECT_EQ(0u, CacheSize());
  EXPECT_FALSE(IsTexture(colour));
}

TEST_F(ModelTextureTest, StopSwitchesLoadNothing) {
  LoadModel(a_, QuadWith("tex.png"));
  // The global switch makes LoadTextures return without loading. It is cleared before the checks
  // so later calls load normally.
  TAV_Ms3d_ForceReturn(true);
  a_.LoadTextures();
  TAV_Ms3d_ForceReturn(false);
  EXPECT_EQ(0u, a_.materials[0].texture_id);
  // The per-model abort flag stops loading on its own as well; the cache is still empty
  // afterwards.
  a_.abort_textures = 1;
  a_.LoadTextures();
  EXPECT_EQ(0u, CacheSize());
}

TEST_F(ModelTextureTest, MissingAndEmptySlotsHoldNothing) {
  // A missing file leaves the slot at id 0 and not owned.
  LoadModel(a_, QuadWith("missing.png"));
  a_.LoadTextures();
  EXPECT_EQ(0u, a_.materials[0].texture_id);
  EXPECT_EQ(0, a_.materials[0].texture_owned[TAV_MS3D_SLOT_TEXTURE]);
  // Cloning a model with empty slots adds no cache entries, and unloading both releases nothing.
  ASSERT_TRUE(b_.Clone(&a_));
  EXPECT_EQ(0u, CacheSize());
  a_.Unload(0);
  b_.Unload(0);
  EXPECT_EQ(0u, CacheSize());
}

// ---------------------------------------------------------------------------------------------
// References through clone and replacement
// ---------------------------------------------------------------------------------------------

TEST_F(ModelTextureTest, CloneSharesTexturesThatOutliveTheSource) {
  LoadModel(a_, QuadWith("tex.png", "alpha.png"));
  a_.LoadTextures();
  const unsigned id = a_.materials[0].texture_id;
  // The clone adds one reference per owned texture, so the colour and alpha counts go from 1 to 2.
  // The stored name is copied as written.
  ASSERT_TRUE(b_.Clone(&a_));
  EXPECT_EQ(id, b_.materials[0].texture_id);
  EXPECT_EQ(2, RefCount(tex()));
  EXPECT_EQ(2, RefCount(dir_ + "a/alpha.png"));
  EXPECT_STREQ("tex.png", b_.materials[0].texture);

  // After the source unloads, the clone's reference keeps the GL texture alive.
  ASSERT_TRUE(a_.Unload(0));
  EXPECT_EQ(1, RefCount(tex()));
  EXPECT_TRUE(IsTexture(id));
  // Reloading the clone's textures finds the same files and keeps one reference.
  b_.LoadTextures();
  EXPECT_EQ(id, b_.materials[0].texture_id);
  EXPECT_EQ(1, RefCount(tex()));
  ASSERT_TRUE(b_.Unload(0));
  EXPECT_EQ(0u, CacheSize());
  EXPECT_FALSE(IsTexture(id));
}

// Replacing by path releases the old texture at once and stores the new name relative to the
// model's folder: "other.png".
TEST_F(ModelTextureTest, ReplacementByPathIsWhatTheCloneShares) {
  LoadModel(a_, QuadWith("tex.png"));
  a_.LoadTextures();
  a_.ReplaceTexture(&a_.materials[0], other().c_str());
  EXPECT_EQ(0, RefCount(tex()));  // the old colour texture went back to the cache
  EXPECT_EQ(1, RefCount(other()));
  EXPECT_STREQ("other.png", a_.materials[0].texture);
  const unsigned id = a_.materials[0].texture_id;

  // A replacement whose file does not exist leaves both the id and the name untouched.
  a_.ReplaceTexture(&a_.materials[0], (dir_ + "a/none.png").c_str());  // fails: nothing changes
  EXPECT_EQ(id, a_.materials[0].texture_id);
  EXPECT_STREQ("other.png", a_.materials[0].texture);

  ASSERT_TRUE(b_.Clone(&a_));
  EXPECT_EQ(id, b_.materials[0].texture_id);
  EXPECT_EQ(2, RefCount(other()));
  EXPECT_EQ(0, RefCount(tex()));
  ASSERT_TRUE(a_.Unload(0));
  EXPECT_TRUE(IsTexture(id));
  // The clone resolves "other.png" beside its copied model path and gets the same cached id.
  b_.LoadTextures();  // the slot's name is the replacement's
  EXPECT_EQ(id, b_.materials[0].texture_id);
  ASSERT_TRUE(b_.Unload(0));
  EXPECT_EQ(0u, CacheSize());
}

// A replacement from another folder is named by a climb out of the model's folder, so loading
// the textures again brings back that same image.
TEST_F(ModelTextureTest, ReplacementFromAnotherFolderKeepsATrueName) {
  // The relative name is worked out from an absolute model path. From folder dir_/a, the file
  // dir_/c/far.png becomes "../c/far.png".
  ASSERT_EQ('/', dir_[0]);
  ASSERT_EQ(0, mkdir((dir_ + "c").c_str(), 0755));
  ASSERT_TRUE(WritePng(dir_ + "c/far.png", 4, 4, 1, 2, 3));
  LoadModel(a_, QuadWith("tex.png"));
  a_.LoadTextures();
  a_.ReplaceTexture(&a_.materials[0], (dir_ + "c/far.png").c_str());
  EXPECT_STREQ("../c/far.png", a_.materials[0].texture);
  a_.LoadTextures();
  const unsigned id = a_.materials[0].texture_id;
  ASSERT_TRUE(IsTexture(id));
  // The first texel reads 1,2,3, far.png's colour, so the reload resolved the climbed name to that
  // image and not to tex.png.
  const std::vector<uint8_t> px = ReadTexture(id, 4, 4);
  EXPECT_EQ(1, px[0]);
  EXPECT_EQ(2, px[1]);
  EXPECT_EQ(3, px[2]);
  // One entry is left: tex.png went at the replacement, and of far.png's two loads only the
  // reloaded one is still held.
  EXPECT_EQ(1u, CacheSize());  // the first load of far.png went back when it was reloaded
  ASSERT_TRUE(a_.Unload(0));
  EXPECT_EQ(0u, CacheSize());
}

TEST_F(ModelTextureTest, ReplacementByIdIsNeverReleasedByTheModels) {
  GLuint foreign = 0;
  // The name is bound once because glIsTexture reports false for a name that was generated but
  // never bound.
  glGenTextures(1, &foreign);
  glBindTexture(GL_TEXTURE_2D, foreign);
  glBindTexture(GL_TEXTURE_2D, 0);
  LoadModel(a_, QuadWith("tex.png"));
  a_.LoadTextures();
  a_.ReplaceTexture(&a_.materials[0], 0u);  // id 0 changes nothing
  EXPECT_EQ(1, RefCount(tex()));
  // A texture given by id replaces tex.png, which is released (cache now empty). The slot is
  // marked not owned, so no model ever deletes it.
  a_.ReplaceTexture(&a_.materials[0], foreign);
  EXPECT_EQ(foreign, a_.materials[0].texture_id);
  EXPECT_EQ(0, a_.materials[0].texture_owned[TAV_MS3D_SLOT_TEXTURE]);
  EXPECT_EQ(0u, CacheSize());
  // The clone copies both the id and the not-owned flag.
  ASSERT_TRUE(b_.Clone(&a_));
  EXPECT_EQ(foreign, b_.materials[0].texture_id);
  EXPECT_EQ(0, b_.materials[0].texture_owned[TAV_MS3D_SLOT_TEXTURE]);
  // FreeTextures clears the id even for a texture it does not own, but the GL texture survives
  // both unloads; the test deletes it itself.
  a_.FreeTextures();
  EXPECT_EQ(0u, a_.materials[0].texture_id);
  a_.Unload(0);
  b_.Unload(0);
  EXPECT_TRUE(IsTexture(foreign));
  EXPECT_EQ(0u, CacheSize());
  glDeleteTextures(1, &foreign);
}

TEST_F(ModelTextureTest, MaskTextureCombinesColourAndAlphaAndIsShared) {
  // The "#mask" comment turns the colour slot into one combined texture, separate from the alpha
  // map's own id.
  LoadModel(a_, QuadWith("tex.png", "alpha.png", "#mask"));
  a_.LoadTextures();
  const unsigned id = a_.materials[0].texture_id;
  ASSERT_NE(0u, id);
  EXPECT_NE(0u, a_.materials[0].alphamap_id);
  EXPECT_NE(id, a_.materials[0].alphamap_id);
  // Each texel's RGB comes from tex.png and its alpha from alpha.png. All of alpha.png's channels
  // are 77, so this does not show which channel supplies the alpha.
  std::vector<uint8_t> texels = ReadTexture(id, 4, 4);
  for (size_t i = 0; i < texels.size(); i += 4) {
    ASSERT_EQ(200, texels[i]);
    ASSERT_EQ(100, texels[i + 1]);
    ASSERT_EQ(50, texels[i + 2]);
    ASSERT_EQ(77, texels[i + 3]);
  }
  a_.LoadTextures();  // a reload keeps the same combined texture
  EXPECT_EQ(id, a_.materials[0].texture_id);

  // The clone shares the combined texture. It outlives the source with identical texels and is
  // deleted only at the last unload.
  ASSERT_TRUE(b_.Clone(&a_));
  EXPECT_EQ(id, b_.materials[0].texture_id);
  ASSERT_TRUE(a_.Unload(0));
  ASSERT_TRUE(IsTexture(id));
  EXPECT_EQ(texels, ReadTexture(id, 4, 4));
  ASSERT_TRUE(b_.Unload(0));
  EXPECT_FALSE(IsTexture(id));
  EXPECT_EQ(0u, CacheSize());
}

TEST_F(ModelTextureTest, MaskWithoutAlphaMapLoadsNoColourTexture) {
  // With "#mask" but no alpha map, nothing is loaded, not even tex.png on its own.
  LoadModel(a_, QuadWith("tex.png", "", "#mask"));
  a_.LoadTextures();
  EXPECT_EQ(0u, a_.materials[0].texture_id);
  EXPECT_EQ(0u, CacheSize());
}

// ---------------------------------------------------------------------------------------------
// Surface stage
// ---------------------------------------------------------------------------------------------

TEST_F(ModelTextureTest, SurfacesWaitPerSlotAndBecomeCachedTextures) {
  g_waits.clear();
  // With the hook installed, each wait is recorded rather than timed.
  tav_ms3d::SetSurfaceDelay(RecordWait);
  LoadModel(a_, QuadWith("tex.png", "alpha.png"));
  a_.LoadSurfaces();
  // One wait of 1000 per slot that has a file: the colour and alpha slots give two entries.
  EXPECT_EQ((std::vector<unsigned>{1000, 1000}), g_waits);
  // State 1 means surfaces are held but not yet uploaded, so nothing is cached.
  EXPECT_EQ(1, a_.surface_state);
  ASSERT_NE(nullptr, a_.materials[0].surfaces[TAV_MS3D_SLOT_TEXTURE]);
  EXPECT_EQ(0u, CacheSize());

  // Generating turns the surfaces into cached textures, frees the surface pointers and moves the
  // state to 2.
  a_.DynamicGenerateTextures();
  EXPECT_EQ(2, a_.surface_state);
  EXPECT_EQ(nullptr, a_.materials[0].surfaces[TAV_MS3D_SLOT_TEXTURE]);
  EXPECT_NE(0u, a_.materials[0].texture_id);
  EXPECT_EQ(1, RefCount(tex()));

  // A second round replaces the textures without piling up references.
  a_.LoadSurfaces();
  // A second round releases the previous textures as it replaces them, so each count stays at 1.
  a_.GenerateTextures();
  EXPECT_EQ(1, RefCount(tex()));
  EXPECT_EQ(1, RefCount(dir_ + "a/alpha.png"));
  a_.LoadSurfaces();
  // Freeing surfaces that were never generated discards them and returns the state to 0.
  a_.FreeSurfaces();
  EXPECT_EQ(0, a_.surface_state);
  EXPECT_EQ(nullptr, a_.materials[0].surfaces[TAV_MS3D_SLOT_ALPHAMAP]);
  ASSERT_TRUE(a_.Unload(0));
  EXPECT_EQ(0u, CacheSize());
}

TEST_F(ModelTextureTest, ReplacedSurfaceBecomesItsOwnTexture) {
  tav_ms3d::SetSurfaceDelay(RecordWait);
  LoadModel(a_, QuadWith("tex.png"));
  a_.LoadTextures();
  // Only the colour slot is reloaded, as a surface, which puts the model back in state 1.
  a_.ReplaceSurface(&a_.materials[0], other().c_str());
  EXPECT_EQ(1, a_.surface_state);
  a_.DynamicGenerateTextures();
  // After generation, the slot holds other.png's cache entry and tex.png has been released.
  EXPECT_EQ(1, RefCount(other()));
  EXPECT_EQ(0, RefCount(tex()));
  EXPECT_EQ(TAV_TextureManager->find(other().c_str())->id, a_.materials[0].texture_id);
  ASSERT_TRUE(a_.Unload(0));
  EXPECT_EQ(0u, CacheSize());
}

// ---------------------------------------------------------------------------------------------
// Unload and clone
// ---------------------------------------------------------------------------------------------

TEST_F(ModelTextureTest, UnloadWaitsOnTheBusyByte) {
  TAV_Ms3d_model m;
  // Unloading an empty model succeeds, and does so again a second time.
  EXPECT_TRUE(m.Unload(0));  // cleared: harmless, twice
  EXPECT_TRUE(m.Unload(0));
  LoadModel(m, QuadWith("tex.png"));
  m.LoadTextures();
  // While busy is set, Unload refuses with argument 0 or 2 and leaves the vertices and texture
  // references in place.
  m.busy = 1;
  EXPECT_FALSE(m.Unload(0));
  EXPECT_FALSE(m.Unload(2));
  EXPECT_EQ(1, RefCount(tex()));
  EXPECT_NE(nullptr, m.vertices);
  m.busy = 0;
  // Once busy is cleared, the same call frees the geometry, resets ready_state and returns the
  // texture to the cache.
  EXPECT_TRUE(m.Unload(2));
  EXPECT_EQ(nullptr, m.vertices);
  EXPECT_EQ(0, m.ready_state);
  EXPECT_EQ(0u, CacheSize());
}

TEST_F(ModelTextureTest, CloneRefusesItselfAndEmptiesForANeverLoadedSource) {
  LoadModel(a_, QuadWith("tex.png"));
  a_.LoadTextures();
  // Cloning from itself or from null is refused without touching the target's data or references.
  EXPECT_FALSE(a_.Clone(&a_));
  EXPECT_FALSE(a_.Clone(nullptr));
  EXPECT_NE(nullptr, a_.vertices);
  EXPECT_EQ(1, RefCount(tex()));

  // Cloning into a loaded model releases what it held first.
  LoadModel(b_, QuadWith("other.png"));
  b_.LoadTextures();
  EXPECT_EQ(1, RefCount(other()));
  // Cloning into the loaded b_ first releases its other.png reference, then references tex.png,
  // which reaches 2.
  ASSERT_TRUE(b_.Clone(&a_));
  EXPECT_EQ(0, RefCount(other()));
  EXPECT_EQ(2, RefCount(tex()));

  TAV_Ms3d_model never;
  // A never-loaded source makes Clone fail, but only after b_ is emptied, so its tex.png reference
  // is returned (2 to 1).
  EXPECT_FALSE(b_.Clone(&never));
  EXPECT_EQ(nullptr, b_.vertices);
  EXPECT_EQ(nullptr, b_.materials);
  EXPECT_EQ(0, b_.num_groups);
  EXPECT_EQ(0, b_.ready_state);
  EXPECT_EQ(1, RefCount(tex()));
}

TEST_F(ModelTextureTest, CloneIsADeepCopyInTheSourcesPose) {
  // Runs once with buffers and once with client arrays; ready_state is 2 and 1 in these two modes.
  for (bool buffers : {true, false}) {
    SCOPED_TRACE(buffers ? "buffers" : "client arrays");
    TAV_Ms3d_Init(buffers);
    ms3dtest::Model file = ms3dtest::SkinnedChain();
    file.comments = true;
    file.model_comment = std::string("chain");
    LoadModel(a_, file);
    a_.SetFrame(5);
    ASSERT_TRUE(b_.Clone(&a_));
    EXPECT_EQ(a_.ready_state, b_.ready_state);
    EXPECT_EQ(buffers ? 2 : 1, b_.ready_state);
    ASSERT_EQ(a_.num_vertices, b_.num_vertices);
    EXPECT_NE(a_.vertices, b_.vertices);
    // Deep copy: the arrays are separate allocations with identical bytes. The clone's groups
    // point at the clone's own materials and at the clone itself.
    EXPECT_EQ(0, memcmp(a_.vertices, b_.vertices, sizeof(ms3d_vertex_t) * a_.num_vertices));
    EXPECT_NE(a_.groups[0].triangle_indices, b_.groups[0].triangle_indices);
    EXPECT_EQ(&b_.materials[0], b_.groups[0].material);
    EXPECT_EQ(&b_, b_.groups[0].model);
    EXPECT_STREQ("chain", b_.comment);
    EXPECT_STREQ(a_.file_path, b_.file_path);
    ASSERT_EQ(2, b_.num_joints);
    EXPECT_EQ(1, b_.owns_keyframes);
    for (int j = 0; j < 2; j++) {
      const ms3d_JointKeyFrame_t* ka = a_.joints[j].keyframes;
      const ms3d_JointKeyFrame_t* kb = b_.joints[j].keyframes;
      ASSERT_NE(ka, kb);
      ASSERT_EQ(ka->num_position_keys, kb->num_position_keys);
      ASSERT_EQ(ka->num_rotation_keys, kb->num_rotation_keys);
      if (ka->num_position_keys > 0) {
        EXPECT_NE(ka->position_keys, kb->position_keys);
        EXPECT_EQ(0, memcmp(ka->position_keys, kb->position_keys,
                            sizeof(ms3d_JointKey_t) * ka->num_position_keys));
        // Tangents are compared as six floats per position key.
        EXPECT_EQ(0, memcmp(ka->tangents, kb->tangents, sizeof(float) * 6 * ka->num_position_keys));
      }
      if (ka->num_rotation_keys > 0) {
        EXPECT_EQ(0, memcmp(ka->rotation_keys, kb->rotation_keys,
                            sizeof(ms3d_JointKey_t) * ka->num_rotation_keys));
      }
      // The pose matrices match because the clone is taken after SetFrame(5) on the source.
      EXPECT_EQ(0, memcmp(a_.joints[j].matrix_global, b_.joints[j].matrix_global,
                          sizeof(a_.joints[j].matrix_global)));
      EXPECT_EQ(0, memcmp(a_.joints[j].matrix_global_skeleton, b_.joints[j].matrix_global_skeleton,
                          sizeof(a_.joints[j].matrix_global_skeleton)));
    }
    EXPECT_EQ(a_.current_frame, b_.current_frame);
    EXPECT_EQ(0, b_.weight_animation);

    // A clone of the clone lives on after both are gone.
    TAV_Ms3d_model c;
    // c owns its own copies of the keys, so it can still pose after a_ and b_ are unloaded.
    ASSERT_TRUE(c.Clone(&b_));
    a_.Unload(0);
    b_.Unload(0);
    c.SetFrame(10);
    EXPECT_STREQ("root", c.joints[0].name);
    EXPECT_EQ(2u, c.num_triangles);
    c.Unload(0);
  }
}

TEST_F(ModelTextureTest, CloneOfABorrowerBorrowsTheSameKeys) {
  LoadModel(a_, ms3dtest::SkinnedChain());
  LoadModel(b_, ms3dtest::SkinnedChain());
  // An immediate switch makes b_ borrow a_'s key records, so owns_keyframes is 0.
  ASSERT_TRUE(b_.SetJointAnimation(&a_, true, 0, 0, 20));
  ASSERT_EQ(0, b_.owns_keyframes);
  TAV_Ms3d_model c;
  // A clone of a borrower borrows the same records rather than copying them.
  ASSERT_TRUE(c.Clone(&b_));
  EXPECT_EQ(0, c.owns_keyframes);
  EXPECT_EQ(a_.joints[0].keyframes, c.joints[0].keyframes);
  c.Unload(0);
  b_.Unload(0);
  // Unloading both borrowers leaves a_'s three position keys in place.
  ASSERT_NE(nullptr, a_.joints[0].keyframes);
  EXPECT_EQ(3, a_.joints[0].keyframes->num_position_keys);
  a_.SetFrame(5);  // the owner's records are intact
}

TEST_F(ModelTextureTest, CloneCopiesLevelsOfDetailAndLinks) {
  // A file named b_lod0.ms3d beside b.ms3d becomes the model's one level of detail, and
  // LoadTextures also loads that level's texture, other.png.
  ASSERT_TRUE(ms3dtest::Write(dir_ + "a/b_lod0.ms3d", QuadWith("other.png")));
  LoadModel(a_, QuadWith("tex.png"));
  ASSERT_EQ(1, a_.num_lods);
  a_.LoadTextures();
  EXPECT_EQ(1, RefCount(other()));
  TAV_Ms3d_model linked;
  // Two link slots are created; only slot 1 is set, so slot 0 stays null.
  ASSERT_TRUE(a_.InitLinks(2));
  a_.link_joints[1] = 0;
  a_.link_models[1] = &linked;

  // The clone gets its own level-of-detail array, which adds a reference to other.png (2). The
  // links are copied as the same model pointers and joint indices.
  ASSERT_TRUE(b_.Clone(&a_));
  ASSERT_EQ(1, b_.num_lods);
  EXPECT_EQ(1, b_.has_lods);
  EXPECT_NE(a_.lods, b_.lods);
  EXPECT_EQ(2, RefCount(other()));
  ASSERT_EQ(2, b_.num_links);
  EXPECT_EQ(&linked, b_.link_models[1]);
  EXPECT_EQ(0, b_.link_joints[1]);
  EXPECT_EQ(nullptr, b_.link_models[0]);
  a_.Unload(0);
  b_.Unload(0);
  EXPECT_EQ(0u, CacheSize());
}

}  // namespace
