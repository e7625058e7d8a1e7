// Instruments drawn in a real OpenGL context: every face draws without an OpenGL error, the
// cockpit panel lands in its own texture and leaves the frame target bound, and the hidden HUD
// draws nothing into the frame; the attitude masks clear only around their instrument.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dlc.h"
#include "gl_env.h"
#include "hud.h"
#include "loading.h"
#include "map.h"
#include "menu.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "physic_world.h"
#include "profiles.h"
#include "missions.h"
#include "missions_run.h"
#include "terrain.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"
#include "tav_gl.h"
#include "vehicles.h"

namespace {

constexpr int kSize = 64;

GLuint MakeTarget() {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  return t;
}

// Sum of the colour bytes of a texture.
long Brightness(GLuint texture) {
  std::vector<unsigned char> pixels(kSize * kSize * 4);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  long sum = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
  return sum;
}

class HudGl : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    scwidth = scheight = kSize;
    glGenFramebuffersEXT(1, &fbo);
    textureframe = MakeTarget();
    cockpittex = MakeTarget();
    texturemenu = MakeTarget();
    backgroundtexture = MakeTarget();
    glGenRenderbuffersEXT(1, &depth);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, kSize, kSize);
    sFBO = fbo;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth);
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize, 0, kSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override {
    if (IsSkipped()) return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    GLuint textures[] = {textureframe, cockpittex, texturemenu, backgroundtexture};
    glDeleteTextures(4, textures);
    glDeleteRenderbuffersEXT(1, &depth);
    glDeleteFramebuffersEXT(1, &fbo);
    textureframe = cockpittex = texturemenu = backgroundtexture = 0;
    sFBO = 0;
  }
  GLuint AttachedColour() {
    GLint name = 0;
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
    return static_cast<GLuint>(name);
  }
  GLuint fbo = 0, depth = 0;
};

// A helicopter body moving at `velocity` for the panel's readouts, the player's helicopter for as
// long as it lives; the HUD goes back to its default place with it.
class PanelHelicopter {
 public:
  explicit PanelHelicopter(const btVector3& velocity = btVector3(0, 0, 0))
      : body_(tavtest::MakeBox(world_, btVector3(1, 1, 2), 10.0f, tavtest::At(100, 60, 100))),
        saved_(g_helicopter.body) {
    if (Ready()) body_->body->setLinearVelocity(velocity);
    g_helicopter.body = body_.get();
    g_heli_dlc.active = false;
  }
  ~PanelHelicopter() {
    g_helicopter.body = saved_;
    hudposition = 0;
  }
  PanelHelicopter(const PanelHelicopter&) = delete;
  PanelHelicopter& operator=(const PanelHelicopter&) = delete;
  bool Ready() const { return body_ && body_->body; }

 private:
  tavtest::PhysicWorld world_;
  std::unique_ptr<TAV_PhysicRigid> body_;
  TAV_PhysicRigid* saved_;
};

TEST_F(HudGl, EveryFaceDrawsCleanly) {
  DrawAngMeter2(10, -5, 30);
  DrawSpeedMeter2(0.01f, -0.002f, 0.012f);
  DrawAltiMeter(12.5f);
  DrawCompass(-45);
  DrawTurnCockpit(50, 9);
  DrawTrnMeter2(20);
  DrawSpeedMeter(0.01f, 0.0f, 0.01f);
  DrawAutohoverIcon();
  DrawTrnMeter(-30, 7);
  DrawAngMeter(-3, 4, 180);
  DrawTimMeter(123, 18, 43, 7);
  DrawClock(18, 43, 7);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  EXPECT_EQ(textureframe, AttachedColour());
  EXPECT_GT(Brightness(textureframe), 0);
}

TEST_F(HudGl, PanelGoesToItsTextureAndHiddenHudDrawsNothing) {
  PanelHelicopter heli(btVector3(0, 0, 20));
  ASSERT_TRUE(heli.Ready());

  hudposition = 2;
  remrotspeed = 77.0f;
  DrawCockpitCircles(true, 0, 0, 0);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  EXPECT_EQ(textureframe, AttachedColour());
  EXPECT_GT(Brightness(cockpittex), 0);
  EXPECT_EQ(0, Brightness(textureframe));
  EXPECT_FLOAT_EQ(0.0f, remrotspeed);  // the heading of this panel frame

  // Without the panel request the cockpit texture keeps its picture; the HUD draws into the frame.
  glBindTexture(GL_TEXTURE_2D, cockpittex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               std::vector<unsigned char>(kSize * kSize * 4, 0).data());
  hudposition = 0;
  DrawCockpitCircles(false, 0, 0, 0);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  EXPECT_EQ(0, Brightness(cockpittex));
  EXPECT_GT(Brightness(textureframe), 0);
}

// The HUD's attitude masks clear their mask and ball textures only around the instrument: the
// frame's picture does not depend on what the two held elsewhere.
TEST_F(HudGl, AttitudeMasksClearOnlyAroundTheInstrument) {
  PanelHelicopter heli(btVector3(2, 1, 15));
  ASSERT_TRUE(heli.Ready());
  LoadShaders();
  ASSERT_TRUE(g_model_defaultdisk.Load("models/disk.ms3d", false));  // the masks' disk
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);  // the program loader leaves the window's bound
  hudposition = 0;
  std::vector<unsigned char> frames[2];
  for (int k = 0; k < 2; k++) {
    // What the mask and ball textures hold before: black, then white.
    for (GLuint t : {texturemenu, backgroundtexture, textureframe}) {
      glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, t, 0);
      const float v = t == textureframe ? 0.0f : static_cast<float>(k);
      glClearColor(v, v, v, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
    DrawCockpitCircles(false, 0, 0, 0);
    frames[k].resize(kSize * kSize * 4);
    glBindTexture(GL_TEXTURE_2D, textureframe);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, frames[k].data());
  }
  EXPECT_TRUE(frames[0] == frames[1]);
  EXPECT_GT(Brightness(textureframe), 0);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  RemoveShaders();
  g_model_defaultdisk.Unload(0);
}

TEST_F(HudGl, FlyByEndsIntoAFadeFromTheLastPicture) {
  mblur = MakeTarget();
  czyfreefly = true;
  stats[10] = 1;
  g_mission_in_progress = false;
  cinematicmode = true;
  lektorsound = false;
  cinematictime = 1300.5f;
  g_rt = 1.0f;
  but_esc = false;
  RenderEndingStuff();  // 1298.7 left: the voice starts, the fly-by goes on
  EXPECT_TRUE(lektorsound);
  EXPECT_TRUE(cinematicmode);
  EXPECT_NEAR(1298.7f, cinematictime, 1e-3);
  cinematictime = 1.0f;
  RenderEndingStuff();
  EXPECT_FALSE(cinematicmode);
  EXPECT_FLOAT_EQ(0.0f, cinematictime);
  EXPECT_EQ(2, g_game_fade_status);
  EXPECT_FLOAT_EQ(1.0f, g_game_fade);
  EXPECT_EQ(mblur, g_game_fade_texture);
  EXPECT_EQ(GAME_FADE_ACTION_NONE, g_game_fade_action);
  EXPECT_FLOAT_EQ(mapstartgx, cam.x);
  EXPECT_FLOAT_EQ(mapstartgz, cam.z);
  EXPECT_FLOAT_EQ(mapstartgr, cam.yaw);
  EXPECT_TRUE(but_esc);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  g_game_fade_status = 0;
  g_game_fade = 0.0f;
  g_game_fade_texture = 0;
  glDeleteTextures(1, &mblur);
  mblur = 0;
  czyfreefly = false;
  stats[10] = 0;
  but_esc = false;
}

}  // namespace

TEST_F(HudGl, OverlayStageDrawsTextured) {
  // The post-processing stage ends with texturing off; the overlays' quads and glyphs need it.
  cinematicmode = false;
  czyfreefly = true;
  stats[10] = 1;
  g_mission_in_progress = false;
  glDisable(GL_TEXTURE_2D);
  RenderEndingStuff();
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(HudGl, RoundMaskTakesColourFromUnitZeroAndAlphaFromUnitOne) {
  LoadShaders();
  ASSERT_NE(0u, MaskProgram());
  // Colour: white everywhere; mask: the left half white, the right half black.
  std::vector<unsigned char> white(kSize * kSize * 4, 255), half(kSize * kSize * 4, 0);
  for (int y = 0; y < kSize; y++)
    for (int x = 0; x < kSize / 2; x++)
      for (int c = 0; c < 4; c++) half[(y * kSize + x) * 4 + c] = 255;
  glBindTexture(GL_TEXTURE_2D, backgroundtexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  glBindTexture(GL_TEXTURE_2D, texturemenu);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, half.data());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  useAlphaminimap();
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, texturemenu);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, backgroundtexture);
  DrawBQuad(-1, 0, 1, 0, 1, 0, kSize, 0, kSize);
  glUseProgram(0);
  glDisable(GL_BLEND);
  std::vector<unsigned char> out(kSize * kSize * 4);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  EXPECT_GT(out[(kSize / 2 * kSize + kSize / 4) * 4], 200);      // inside the mask: the colour
  EXPECT_LT(out[(kSize / 2 * kSize + 3 * kSize / 4) * 4], 20);   // outside: the frame stays black
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  RemoveShaders();
}

TEST_F(HudGl, PanelLeavesTheFramesDepthAttached) {
  PanelHelicopter heli;
  ASSERT_TRUE(heli.Ready());
  hudposition = 2;
  DrawCockpitCircles(true, 0, 0, 0);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  GLint type = 0, name = 0, stencil = 0;
  glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                           GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &type);
  glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                           GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
  glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT,
                                           GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &stencil);
  EXPECT_EQ(GL_RENDERBUFFER_EXT, type);
  EXPECT_EQ(static_cast<GLint>(depth), name);
  EXPECT_EQ(GL_NONE, stencil);
}

// The panel clears the frame's depth only when the depth test would read it; without the test the
// depth stays as the scene left it (the next scene clears it). Its smaller levels are the
// reduction of the finished panel.
TEST_F(HudGl, PanelClearsTheDepthOnlyUnderTheDepthTestAndBuildsItsLevels) {
  PanelHelicopter heli;
  ASSERT_TRUE(heli.Ready());
  hudposition = 2;
  // The panel texture as the game makes it: levels kept up by the driver on every upload.
  glBindTexture(GL_TEXTURE_2D, cockpittex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               std::vector<unsigned char>(kSize * kSize * 4, 0).data());
  // With the test on the depth is cleared (and the panel's layers may write theirs, at 0.5).
  const struct {
    bool depth_test, kept;
  } kCases[] = {{false, true}, {true, false}, {false, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.depth_test ? "depth test on" : "depth test off");
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    if (c.depth_test) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    DrawCockpitCircles(true, 0, 0, 0);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    float depth = -1.0f;
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    if (c.kept)
      EXPECT_NEAR(0.25f, depth, 1e-3f);
    else
      EXPECT_GT(depth, 0.45f);

    std::vector<unsigned char> level0(kSize * kSize * 4), level1(kSize * kSize);
    glBindTexture(GL_TEXTURE_2D, cockpittex);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, level0.data());
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1.data());
    EXPECT_GT(Brightness(cockpittex), 0);
    int worst = 0;
    for (int y = 0; y < kSize / 2; y++)
      for (int x = 0; x < kSize / 2; x++)
        for (int ch = 0; ch < 4; ch++) {
          int sum = 0;
          for (int k = 0; k < 4; k++)
            sum += level0[((2 * y + k / 2) * kSize + 2 * x + k % 2) * 4 + ch];
          worst = std::max(worst, std::abs(sum / 4 - level1[(y * kSize / 2 + x) * 4 + ch]));
        }
    EXPECT_LE(worst, 1);
  }
}

// On foot the heading and clock meter shows too, though the scene left face culling, its depth
// test, alpha test and a transparent colour set and no minimap was drawn before it.
TEST_F(HudGl, ClockMeterShowsOnFootWhateverStateTheSceneLeft) {
  cinematicmode = false;
  czyfreefly = true;
  stats[10] = 1;
  g_pause = false;
  g_mission_in_progress = false;
  g_player_active = true;
  alignas(16) static unsigned char fake_hinge[64];
  btHingeConstraint* saved = g_helicopter.up_rotor_joint;
  g_helicopter.up_rotor_joint = reinterpret_cast<btHingeConstraint*>(fake_hinge);
  glClearDepth(0.0);  // the scene nearer than any overlay
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.5f);
  glEnable(GL_CULL_FACE);
  glColor4f(1, 1, 1, 0);  // as the scene and a screen pass may leave them
  RenderEndingStuff();
  EXPECT_GT(Brightness(textureframe), 0);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_CULL_FACE);
  glColor4f(1, 1, 1, 1);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  g_helicopter.up_rotor_joint = saved;
  g_player_active = false;
  czyfreefly = false;
  stats[10] = 0;
  glDisable(GL_DEPTH_TEST);
}

TEST_F(HudGl, CrashInFreeFlightShowsTheRestartHintInTheMessageBox) {
  cinematicmode = false;
  czyfreefly = true;
  stats[10] = 1;
  g_pause = false;
  g_mission_in_progress = false;
  btHingeConstraint* saved = g_helicopter.up_rotor_joint;
  g_helicopter.up_rotor_joint = nullptr;  // the wreck
  const unsigned before = g_dialog_label.shown;
  RenderEndingStuff();
  EXPECT_GT(g_dialog_label.shown, before);
  EXPECT_NE(strstr(g_dialog_label.wrapped, "ESCAPE"), nullptr);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  g_helicopter.up_rotor_joint = saved;
}

namespace {

// RGBA bytes of a texture's first level.
std::vector<unsigned char> Pixels(GLuint texture) {
  std::vector<unsigned char> pixels(kSize * kSize * 4);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// A half-transparent, wavy picture with an opaque and a clear band.
GLuint PanelPicture() {
  std::vector<unsigned char> rgba(kSize * kSize * 4);
  for (int y = 0; y < kSize; y++)
    for (int x = 0; x < kSize; x++) {
      unsigned char* p = &rgba[(static_cast<size_t>(y) * kSize + x) * 4];
      p[0] = static_cast<unsigned char>(4 * x);
      p[1] = static_cast<unsigned char>(255 - 3 * y);
      p[2] = static_cast<unsigned char>((x * y) % 256);
      p[3] = static_cast<unsigned char>(y < 8 ? 255 : (y < 16 ? 0 : 128 + x));
    }
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return t;
}

}  // namespace

// The panel's background copied from the kept picture is, pixel for pixel, the clear with the
// background and the panel's static layers blended over it; a new clear colour, blend state or
// alpha test composes it anew. The static layers show in it: the instruments leave them out.
TEST_F(HudGl, KeptPanelBackgroundIsTheClearWithThePictureOverIt) {
  TAV_Ms3d_Init(true);  // the disk drawn from buffer objects, as in the game
  ASSERT_TRUE(g_model_defaultdisk.Load("models/disk.ms3d", false));  // the attitude backing's disk
  const GLuint saved = gTexture[80], saved_ball = gTexture[70];
  gTexture[80] = PanelPicture();
  gTexture[70] = PanelPicture();
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  auto composed = [&](float clear, bool layers) {
    glClearColor(clear, clear * 0.5f, 0, 1);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, backgroundtexture, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawBQuad(static_cast<int>(gTexture[80]), 0, 1, 1, 0, 0, kSize, kSize, 0);
    if (layers) DrawPanelStaticLayers();
    glColor4f(1, 1, 1, 1);
    return Pixels(backgroundtexture);
  };
  auto kept = [&](float clear) {
    glClearColor(clear, clear * 0.5f, 0, 1);
    DrawPanelBackground(cockpittex);
    glColor4f(1, 1, 1, 1);
    EXPECT_EQ(cockpittex, AttachedColour());
    return Pixels(cockpittex);
  };
  FreePanelBackground();
  const struct {
    float clear;
    bool blend;
    float alpha_ref;  // the alpha test's GL_GREATER reference, negative for no alpha test
  } kSteps[] = {{0.0f, true, -1},  {0.0f, true, -1},  {1.0f, true, -1},  {1.0f, true, -1},  {0.0f, true, -1},
                {0.0f, false, -1}, {0.0f, true, 0.1f}, {0.0f, true, 0.5f}, {0.0f, true, -1}};
  for (const auto& step : kSteps) {
    SCOPED_TRACE(testing::Message() << "clear " << step.clear << " blend " << step.blend << " alpha "
                                    << step.alpha_ref);
    if (step.blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    if (step.alpha_ref >= 0) {
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(GL_GREATER, step.alpha_ref);
    } else {
      glDisable(GL_ALPHA_TEST);
    }
    const std::vector<unsigned char> expected = composed(step.clear, true);
    // Whatever the panel held before is replaced.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, cockpittex, 0);
    glClearColor(0.3f, 0.6f, 0.9f, 0.2f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(kept(step.clear) == expected);
  }
  glDisable(GL_ALPHA_TEST);
  glAlphaFunc(GL_ALWAYS, 0);
  EXPECT_TRUE(composed(0.0f, true) != composed(1.0f, true));  // the clear shows through the picture
  EXPECT_TRUE(composed(0.0f, true) != composed(0.0f, false));  // the static layers are in it
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
  FreePanelBackground();
  glDeleteTextures(1, &gTexture[80]);
  glDeleteTextures(1, &gTexture[70]);
  gTexture[80] = saved;
  gTexture[70] = saved_ball;
  g_model_defaultdisk.Unload(0);
  TAV_Ms3d_Init(false);
  glClearColor(0, 0, 0, 1);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// The minimap drawn straight into the frame through a stencil disk leaves the frame as the masked
// copy of its own picture leaves it (with an unlike picture left in the map's own target), and it
// leaves the stencil test and the scissor off, the frame bound and the clear colour black.
TEST_F(HudGl, MinimapThroughTheStencilShowsWhatTheMaskedCopyShowed) {
  LoadShaders();
  ASSERT_TRUE(g_model_defaultdisk.Load("models/disk.ms3d", false));  // the map's disk
  const GLuint saved_map = minimaptex, saved_overlay = gTexture[125], saved_target = gt_map_target,
               saved_arrow = gt_map_arrow, saved_shadow = textureshadow, saved_ring = gTexture[106];
  const bool saved_shown = g_map, saved_mission = g_mission_in_progress, saved_foot = g_player_active;
  std::vector<unsigned char> opaque(kSize * kSize * 4);
  for (size_t i = 0; i < opaque.size(); i++)
    opaque[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : (i * 37 + i / 256 * 11) % 256);
  glGenTextures(1, &minimaptex);
  glBindTexture(GL_TEXTURE_2D, minimaptex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, opaque.data());
  gTexture[125] = PanelPicture();
  gt_map_target = PanelPicture();
  gt_map_arrow = PanelPicture();
  textureshadow = MakeTarget();
  // The ring round the map, drawn after the cut, clear here so that the cut's own edge shows.
  const unsigned char clear_texel[4] = {0, 0, 0, 0};
  glGenTextures(1, &gTexture[106]);
  glBindTexture(GL_TEXTURE_2D, gTexture[106]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear_texel);
  g_map = true;
  g_mission_in_progress = false;
  g_player_active = false;
  GLuint depth_stencil = 0;
  glGenRenderbuffersEXT(1, &depth_stencil);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth_stencil);
  glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, kSize, kSize);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  auto draw = [&](bool stencil) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 stencil ? depth_stencil : depth);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 stencil ? depth_stencil : 0);
    // An unlike picture left in the map's own target, and the same frame under the map.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureshadow, 0);
    glClearColor(0.9f, 0.1f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    RenderMap();
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(textureframe, AttachedColour());
    // The clear colour the map leaves is the one the cockpit panel's background is composed over.
    GLfloat clear[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(0.0f, clear[0]);
    EXPECT_EQ(0.0f, clear[1]);
    EXPECT_EQ(0.0f, clear[2]);
    EXPECT_EQ(1.0f, clear[3]);
    const std::vector<unsigned char> rgba = Pixels(textureframe);
    std::vector<unsigned char> rgb;
    for (size_t i = 0; i < rgba.size(); i++)
      if (i % 4 != 3) rgb.push_back(rgba[i]);
    return rgb;
  };
  const std::vector<unsigned char> masked = draw(false);
  const std::vector<unsigned char> stencilled = draw(true);
  EXPECT_TRUE(stencilled == masked);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth);
  glDeleteRenderbuffersEXT(1, &depth_stencil);
  GLuint made[] = {minimaptex, gTexture[125], gt_map_target, gt_map_arrow, textureshadow, gTexture[106]};
  glDeleteTextures(6, made);
  gTexture[106] = saved_ring;
  minimaptex = saved_map;
  gTexture[125] = saved_overlay;
  gt_map_target = saved_target;
  gt_map_arrow = saved_arrow;
  textureshadow = saved_shadow;
  g_map = saved_shown;
  g_mission_in_progress = saved_mission;
  g_player_active = saved_foot;
  glDisable(GL_BLEND);
  glClearColor(0, 0, 0, 1);
  g_model_defaultdisk.Unload(0);
  RemoveShaders();
}
