// The post-process chain with a real context (under Xvfb): run in the frame loop's order for each
// option set it leaves no GL error, the screen framebuffer complete and bound, and a picture that
// keeps its blacks and whites; the steps' own edge cases; a step whose target is incomplete is
// switched off with a log line while the rest of the chain still reaches the frame.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gl_env.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "postprocess.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "screen_targets.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "tav_gl.h"
#include "test_util.h"

namespace {

using tavtest::TextureBrightness;

constexpr int kW = 320, kH = 240;

std::string LogPath() { return tavtest::TempDir() + "/TUVO/debug.txt"; }

// Clears colour attachment 0 of the framebuffer to the grey level g.
void Fill(GLuint fbo, GLuint texture, float g) {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
  glClearColor(g, g, g, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(1, 1, 1, 1);
}

struct Options {
  const char* name;
  int aa;
  bool bloom, dof, blur, ssao;
  int details;
  bool cinematic;
  float rays, rain;
  bool ssaoDebug, edit;
};

void Apply(const Options& o) {
  antialias = o.aa;
  showbloom = o.bloom;
  showdof = o.dof;
  showmotionblur = o.blur;
  ssao_enabled = o.ssao;
  GFXDETAILS = o.details;
  cinematicmode = o.cinematic;
  raysvis = o.rays;
  raindensity = o.rain;
  ssao_debug = o.ssaoDebug;
  editmode = o.edit;
}

const Options kOptionSets[] = {
    {"lowest", -1, false, false, false, false, 0, false, 0, 0, false, false},
    {"default", 0, true, false, true, false, 1, false, 0, 0, false, false},
    {"highest", 8, true, true, true, true, 2, false, 0.5f, 0.5f, false, false},
    {"fly-by", 8, true, true, false, true, 2, true, 0.5f, 0, false, false},
    {"edit mode", 0, true, false, true, true, 2, false, 0, 0, false, true},
};

class PostProcessGl : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    ASSERT_TRUE(tavtest::MakeScreenTargets(kW, kH));
    graphicsisintel = false;
    LoadShaders();
    // Noon over a clear sky.
    mnoznik = 0;
    skyboxchange = 0;
    ef_con = 1.3f;
    col_r = col_g = col_b = 1.0f;
    sunvis = 0;
    g_rt = 1.0f;
    Fill(fFBO, ssao_texture, 1.0f);  // nothing occluded
    Fill(fFBO, textureblow, 0.0f);   // no rays
    DrawScene();
  }
  void TearDown() override {
    Apply(kOptionSets[1]);
    RemoveShaders();
    tavtest::FreeScreenTargets();
  }

  // Left half black, right half white, over a depth half way into the scene.
  static void DrawScene() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kW, 0, kH, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(0, 0, 0, 1);
    glRectf(0, 0, kW / 2.0f, kH);
    glColor4f(1, 1, 1, 1);
    glRectf(kW / 2.0f, 0, kW, kH);
    // The chain runs with the depth test off, as the frame loop leaves it.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
  }

  static void RunChain() { tavtest::RunPostProcessChain(); }

  static void ExpectCompleteScreen() {
    GLint bound = -1, colour = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), sFBO);
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &colour);
    EXPECT_EQ(static_cast<GLuint>(colour), textureframe);
    EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
  }
};

TEST_F(PostProcessGl, EachOptionSetLeavesACompleteFrameWithoutGlErrors) {
  for (const Options& o : kOptionSets) {
    SCOPED_TRACE(o.name);
    Apply(o);
    DrawScene();
    while (glGetError() != GL_NO_ERROR) {
    }
    PP_MotionBlur();
    PP_RainGlass();
    RunChain();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ExpectCompleteScreen();
    EXPECT_NE(textureframe, backgroundtexture);
    // The picture keeps its contrast: no grey veil over the blacks, no dimming of the whites
    // (beyond the fly-by's TV look).
    EXPECT_LT(TextureBrightness(textureframe, 0.2f, 0.5f), 3 * 20);
    EXPECT_GT(TextureBrightness(textureframe, 0.8f, 0.5f), 3 * (o.cinematic ? 150 : 225));
    for (int s = 0; s < PP_STEP_COUNT; s++) EXPECT_TRUE(PostProcessStepOn(static_cast<PostProcessStep>(s)));
  }
}

// Anti-aliasing: -1 leaves the frame untouched; 0 and 8 soften the edge between the halves.
TEST_F(PostProcessGl, AntiAliasingOffLeavesTheFrameAsItIs) {
  for (int aa : {-1, 0, 8}) {
    SCOPED_TRACE(aa);
    antialias = aa;
    DrawScene();
    glBindTexture(GL_TEXTURE_2D, textureframe);
    const float edge = (kW / 2.0f - 0.5f) / (kW - 1);
    const int before = TextureBrightness(textureframe, edge, 0.5f);
    PP_AA();
    const int after = TextureBrightness(textureframe, edge, 0.5f);
    if (aa < 0)
      EXPECT_EQ(after, before);
    else
      EXPECT_GT(after, before) << "the black side of the edge takes some of the white";
  }
}

// Ambient occlusion and god rays need the highest detail level; bloom needs its option.
TEST_F(PostProcessGl, StepsFollowTheirOptionsAndDetailLevel) {
  Fill(fFBO, ssao_texture, 0.5f);     // everything half occluded
  Fill(fFBO, textureblow, 1.0f);      // rays everywhere
  const struct {
    int details;
    bool ssao;
    float rays;
    bool darker, brighter;
  } cases[] = {
      {1, true, 0, false, false},   // detail 1: no combine
      {2, false, 0, false, false},  // option off
      {2, true, 0, true, false},
      {1, false, 1, false, false},  // detail 1: no rays
      {2, false, 1, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.details << " " << c.ssao << " " << c.rays);
    GFXDETAILS = c.details;
    ssao_enabled = c.ssao;
    raysvis = c.rays;
    DrawScene();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    PP_SSAO();
    PP_GodRays();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    const int white = TextureBrightness(textureframe, 0.8f, 0.5f);
    const int black = TextureBrightness(textureframe, 0.2f, 0.5f);
    EXPECT_EQ(white < 3 * 250, c.darker) << white;
    EXPECT_EQ(black > 3 * 10, c.brighter) << black;
  }
}

TEST_F(PostProcessGl, BloomBrightensTheDarkSideOfABrightEdgeOnlyWhenOn) {
  for (bool on : {false, true}) {
    showbloom = on;
    DrawScene();
    const float near = (kW / 2.0f - 4.0f) / (kW - 1);
    glEnable(GL_BLEND);
    PP_MaxBloom();
    glDisable(GL_BLEND);
    EXPECT_EQ(TextureBrightness(textureframe, near, 0.5f) > 0, on);
    ExpectCompleteScreen();
  }
}

// The fly-by's TV-noise phase runs from -0.3 to 1.3 and jumps back by 1.6.
TEST_F(PostProcessGl, FlyByNoisePhaseWraps) {
  cinematicmode = true;
  showdof = false;
  timer = 1.2985f;
  g_rt = 1.0f;
  PP_AfterEffects();
  EXPECT_NEAR(timer, 1.2995f, 1e-5);
  PP_AfterEffects();
  EXPECT_NEAR(timer, 1.3005f - 1.6f, 1e-5);
  cinematicmode = false;
}

// Rain on the glass copies the frame; without rain the copy keeps what it held.
TEST_F(PostProcessGl, RainGlassCopiesTheFrameOnlyInRain) {
  Fill(sFBO, rainglasstex, 0.0f);
  DrawScene();
  raindensity = 0;
  PP_RainGlass();
  EXPECT_EQ(TextureBrightness(rainglasstex, 0.8f, 0.5f), 0);
  raindensity = 0.3f;
  PP_RainGlass();
  EXPECT_EQ(TextureBrightness(rainglasstex, 0.8f, 0.5f), 3 * 255);
  EXPECT_EQ(TextureBrightness(rainglasstex, 0.2f, 0.5f), 0);
}

// Tone mapping leaves the frame in textureframe, with a white point above the whites.
TEST_F(PostProcessGl, ToneMappingKeepsThePicture) {
  DrawScene();
  PP_HDR();
  while (glGetError() != GL_NO_ERROR) {
  }
  PP_ToneMapping();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_GT(TextureBrightness(textureframe, 0.8f, 0.5f), TextureBrightness(textureframe, 0.2f, 0.5f) + 300);
  ExpectCompleteScreen();
}

// The frame loop's light-orb overlay over a frame without point lights leaves it as it was (the
// orbs picture is bright everywhere in colour; only its alpha holds the orbs); with a light it adds.
TEST_F(PostProcessGl, LightOrbOverlayAddsNothingWithoutLights) {
  TAV_InitTextureManager();
  const GLuint orbs = TAV_LoadTexture("gfx/orbs.png");
  ASSERT_NE(orbs, 0u);
  for (float light : {0.0f, 0.5f}) {
    SCOPED_TRACE(light);
    Fill(fFBO, blur2, light);  // the light picture
    DrawScene();
    const int before = TextureBrightness(textureframe, 0.25f, 0.5f);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    useOrbsd(0.4f, 0.23f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, blur2);
    glActiveTexture(GL_TEXTURE0);
    DrawBQuad(static_cast<int>(orbs), 0, 1, 0, 1, 0, kW, 0, kH);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    if (light > 0)
      EXPECT_GT(TextureBrightness(textureframe, 0.25f, 0.5f), before + 3 * 50);
    else
      EXPECT_EQ(TextureBrightness(textureframe, 0.25f, 0.5f), before);
  }
  TAV_RemoveTexture(orbs);
  TAV_FreeTextureManager();
}

// A bloom target that cannot be drawn into switches the bloom off with one log line; the other
// steps still run and the frame still reaches the screen framebuffer. A fresh target set is
// checked again.
TEST_F(PostProcessGl, AnIncompleteTargetSwitchesItsStepOff) {
  Apply(kOptionSets[2]);
  DrawScene();
  RunChain();  // checked with the good targets
  remove(LogPath().c_str());
  GLuint empty = 0;
  glGenTextures(1, &empty);  // no image: incomplete as a colour attachment
  glBindTexture(GL_TEXTURE_2D, empty);
  const GLuint kept = blur2;
  blur2 = empty;
  DrawScene();
  while (glGetError() != GL_NO_ERROR) {
  }
  RunChain();
  RunChain();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(PostProcessStepOn(PP_STEP_BLOOM));
  EXPECT_TRUE(PostProcessStepOn(PP_STEP_AA));
  EXPECT_TRUE(PostProcessStepOn(PP_STEP_AFTER_EFFECTS));
  ExpectCompleteScreen();
  EXPECT_GT(TextureBrightness(textureframe, 0.8f, 0.5f), 3 * 200);
  const std::string log = tavtest::ReadText(LogPath());
  const std::string line = "post-process: bloom switched off";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";
  EXPECT_EQ(log.find("anti-aliasing switched off"), std::string::npos) << log;
  blur2 = kept;
  EXPECT_TRUE(PostProcessStepOn(PP_STEP_BLOOM));
  glDeleteTextures(1, &empty);
}

// A fresh check of the targets leaves the screen framebuffer drawing into the frame, also when the
// frame is the higher-numbered texture of the pair (the steps trade the two).
TEST_F(PostProcessGl, TheTargetCheckLeavesTheFrameAttached) {
  std::swap(textureframe, backgroundtexture);
  ASSERT_GT(textureframe, backgroundtexture);
  std::swap(blur2, texturerefl);  // a changed target set: checked again on the next use
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
  EXPECT_TRUE(PostProcessStepOn(PP_STEP_RAIN_GLASS));
  ExpectCompleteScreen();
  std::swap(blur2, texturerefl);
  std::swap(textureframe, backgroundtexture);
}

// Without a screen framebuffer every step but the rain copy is off and draws nothing.
TEST_F(PostProcessGl, NoScreenFramebufferSwitchesEveryStepOff) {
  const GLuint kept = sFBO;
  sFBO = 0;
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  Apply(kOptionSets[2]);
  while (glGetError() != GL_NO_ERROR) {
  }
  RunChain();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (int s = 0; s < PP_STEP_COUNT; s++)
    EXPECT_EQ(PostProcessStepOn(static_cast<PostProcessStep>(s)), s == PP_STEP_RAIN_GLASS) << s;
  sFBO = kept;
}

// The colour grading's soft copy as nine taps and the centre, fetched one by one: the picture the
// single-fetch program must give.
const char kTenTapGrading[] = R"(
uniform sampler2D blurtexture;
uniform float con;
uniform vec3 col;
uniform float saturation;
uniform float modyf;
uniform vec2 toffset[24];
vec3 Soft(sampler2D t, vec2 uv) {
  vec3 c = vec3(0.0);
  c += texture2D(t, uv + toffset[0]).rgb + texture2D(t, uv + toffset[1]).rgb + texture2D(t, uv + toffset[2]).rgb;
  c += texture2D(t, uv + toffset[5]).rgb + texture2D(t, uv + toffset[6]).rgb + texture2D(t, uv + toffset[7]).rgb;
  c += texture2D(t, uv + toffset[10]).rgb + texture2D(t, uv + toffset[11]).rgb + texture2D(t, uv + toffset[12]).rgb;
  return c / 9.0;
}
void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = mix(texture2D(blurtexture, uv).rgb, Soft(blurtexture, uv), 0.5);
  c = (c - 0.5) * max(0.9 + 0.1 * con, 1.0) + 0.5;
  c *= mix(vec3(1.0), col / max(max(col.r, col.g), max(col.b, 0.001)), 0.5);
  float grey = dot(c, vec3(0.3, 0.59, 0.11));
  c = mix(vec3(grey), c, 1.0 - saturation);
  gl_FragColor = vec4(c * (0.35 + 0.65 * clamp(modyf + 0.2, 0.0, 1.0)), 1.0);
}
)";

// The picture of the pass just drawn as RGB bytes, with the frame attached again afterwards.
std::vector<unsigned char> DrawnPicture() {
  glUseProgram(0);
  std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
  return rgb;
}

// How far two pictures of the same size lie apart: the largest and the mean byte difference.
struct PictureDifference {
  int worst = 0;
  double mean = 0.0;
};

PictureDifference Difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  PictureDifference r;
  double sum = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); i++) {
    const int d = std::abs(a[i] - b[i]);
    r.worst = std::max(r.worst, d);
    sum += d;
  }
  r.mean = a.empty() ? 0.0 : sum / static_cast<double>(a.size());
  return r;
}

// The lens orbs' pictures, loaded through the texture manager, and freed again.
bool LoadOrbPictures() {
  TAV_InitTextureManager();
  gTexture[46] = TAV_LoadTexture("gfx/lorbs.png");
  gTexture[47] = TAV_LoadTexture("gfx/corbs.png");
  return gTexture[46] != 0 && gTexture[47] != 0;
}

void FreeOrbPictures() {
  TAV_RemoveTexture(gTexture[46]);
  TAV_RemoveTexture(gTexture[47]);
  gTexture[46] = gTexture[47] = 0;
  TAV_FreeTextureManager();
}

// The after-effects' grading of the frame into backgroundtexture, read back as RGB bytes.
std::vector<unsigned char> GradeFrame() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, backgroundtexture, 0);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  useDof();
  DrawBQuad(static_cast<int>(textureframe), 0, 1, 0, 1, 0, kW, 0, kH);
  return DrawnPicture();
}

// The grading fetches the frame once where it fetched it ten times. Over a smooth picture the
// result is the ten-tap one within a step of rounding; over noise (every texel unlike its
// neighbours, the worst case) the software sampler's finite filter weights part the two by a few
// steps at most, on average well under two, against the soft copy's own effect of about a tenth
// of a texel's difference to its neighbour. Anti-aliasing off (spread a thousandth of a pixel) and
// on (a fifth).
TEST_F(PostProcessGl, ColourGradingFetchesOnceForTheTenTapPicture) {
  const std::string path = tavtest::TempDir() + "/tentap.frag";
  ASSERT_TRUE(tavtest::WriteFile(path, std::string(kTenTapGrading)));
  const GLuint reference = LoadFragmentShader(path.c_str());
  const GLuint single = fx_dof;
  for (bool noisy : {false, true}) {
    std::vector<unsigned char> picture(static_cast<size_t>(kW) * kH * 3);
    srand(3);
    for (size_t i = 0; i < picture.size(); i++) {
      const size_t x = i / 3 % kW, y = i / 3 / kW;
      const double wave = 127.0 + 120.0 * std::sin(0.05 * x + (i % 3)) * std::cos(0.07 * y);
      picture[i] = static_cast<unsigned char>(noisy ? rand() % 256 : static_cast<int>(wave));
    }
    glBindTexture(GL_TEXTURE_2D, textureframe);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, picture.data());
    for (int aa : {-1, 0}) {
      SCOPED_TRACE(std::string(noisy ? "noise" : "smooth") + ", anti-aliasing " + std::to_string(aa));
      antialias = aa;
      const std::vector<unsigned char> fast = GradeFrame();
      fx_dof = reference;
      InitShaders();
      const std::vector<unsigned char> slow = GradeFrame();
      fx_dof = single;
      InitShaders();
      const PictureDifference d = Difference(fast, slow);
      EXPECT_LE(d.worst, noisy && aa == 0 ? 10 : 2);
      EXPECT_LT(d.mean, noisy ? 2.0 : 0.5);
    }
  }
  glDeleteProgram(reference);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

// The lens orbs of the bloom step open only with the sky (the far end of the depth) at the screen
// centre. Below it the step leaves the very picture it leaves without the sun, and the orbs
// program itself adds nothing there; with sky at the centre the orbs brighten the frame.
TEST_F(PostProcessGl, LensOrbsShowOnlyWithSkyAtTheCentre) {
  ASSERT_TRUE(LoadOrbPictures());
  showbloom = true;
  auto scene_at = [](float depth) {
    DrawScene();
    glClearDepth(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
  };
  auto bloom_with_sun = [&](float depth, float sun) {
    scene_at(depth);
    sunvis = sun;
    glEnable(GL_BLEND);
    PP_MaxBloom();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    sunvis = 0;
    return DrawnPicture();
  };
  for (float depth : {0.5f, 0.998f, 1.0f}) {
    SCOPED_TRACE(depth);
    const std::vector<unsigned char> without = bloom_with_sun(depth, 0.0f);
    const std::vector<unsigned char> with = bloom_with_sun(depth, 0.3f);
    EXPECT_EQ(with == without, depth < 0.999f);
    if (depth >= 0.999f) continue;
    scene_at(depth);
    const std::vector<unsigned char> scene = DrawnPicture();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, gTexture[47]);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, texturez);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gTexture[46]);
    glActiveTexture(GL_TEXTURE0);
    useTorbs(0.3f);
    DrawBQuad(static_cast<int>(blur2), 0, 1, 0, 1, 0, kW, 0, kH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    EXPECT_TRUE(DrawnPicture() == scene) << "the orbs program adds light below the sky";
  }
  FreeOrbPictures();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// Uploads RGB bytes of a wavy, speckled picture (seeded) into the texture, whatever its size.
void FillPattern(GLuint texture, unsigned seed) {
  GLint w = 0, h = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  srand(seed);
  for (size_t i = 0; i < rgb.size(); i++) {
    const size_t x = i / 3 % w, y = i / 3 / w;
    const double wave = 127.0 + 120.0 * std::sin(0.05 * x + (i % 3) + seed) * std::cos(0.07 * y);
    rgb[i] = static_cast<unsigned char>(rand() % 8 == 0 ? rand() % 256 : static_cast<int>(wave));
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
}

// A scene depth with near, middle and far (sky) bands and steps between them.
void FillDepth() {
  std::vector<float> z(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++)
      z[static_cast<size_t>(y) * kW + x] = y > kH * 2 / 3 ? 1.0f : (x / 40 % 2 ? 0.9995f : 0.5f + 0.001f * y);
  glBindTexture(GL_TEXTURE_2D, texturez);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_DEPTH_COMPONENT, GL_FLOAT, z.data());
}

}  // namespace

// The anti-aliasing pass that multiplies by the ambient occlusion and the lens blur that adds the
// god rays draw what the separate passes draw, up to the rounding between passes.
TEST_F(PostProcessGl, MergedPassesDrawWhatTheSeparatePassesDraw) {
  const GLuint merged[3] = {fx_final_ao, fx_gaa_ao, fx_bokeh_rays};
  for (GLuint program : merged) {
    ASSERT_NE(program, 0u);
    ASSERT_NE(program, FallbackProgram());
  }
  GFXDETAILS = 2;
  ssao_enabled = true;
  ssao_debug = false;
  showbloom = true;
  showdof = true;
  showmotionblur = false;
  cinematicmode = false;
  editmode = false;
  raysvis = 0.7f;
  FillPattern(ssao_texture, 5);
  FillPattern(textureblow, 6);
  FillDepth();
  auto chain = [&](bool merging) {
    fx_final_ao = merging ? merged[0] : FallbackProgram();
    fx_gaa_ao = merging ? merged[1] : FallbackProgram();
    fx_bokeh_rays = merging ? merged[2] : FallbackProgram();
    FillPattern(textureframe, 4);
    RunChain();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    return DrawnPicture();
  };
  for (int aa : {0, 8}) {
    SCOPED_TRACE(aa);
    antialias = aa;
    const std::vector<unsigned char> one = chain(true);
    const std::vector<unsigned char> two = chain(false);
    const PictureDifference d = Difference(one, two);
    EXPECT_LE(d.worst, 3);
    EXPECT_LT(d.mean, 0.5);
  }
  fx_final_ao = merged[0];
  fx_gaa_ao = merged[1];
  fx_bokeh_rays = merged[2];
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The window copy reads the frame texel for texel: sampled nearest it draws through the tone
// program exactly what the filtered read drew, and the frame keeps its filters.
TEST_F(PostProcessGl, TexelForTexelCopyDrawsWhatTheFilteredCopyDraws) {
  FillPattern(textureframe, 7);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  auto tone_copy = [](bool texels) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, backgroundtexture, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    useTone();
    if (texels)
      DrawScreenTexels(textureframe, kW, kH);
    else
      DrawBQuad(static_cast<int>(textureframe), 0, 1, 0, 1, 0, kW, 0, kH);
    return DrawnPicture();
  };
  const std::vector<unsigned char> filtered = tone_copy(false);
  const std::vector<unsigned char> texels = tone_copy(true);
  EXPECT_TRUE(texels == filtered);
  GLint min_filter = 0, mag_filter = 0;
  glBindTexture(GL_TEXTURE_2D, textureframe);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
  EXPECT_EQ(min_filter, GL_LINEAR);
  EXPECT_EQ(mag_filter, GL_LINEAR);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without anti-aliasing the grading's soft-copy offset is a two-thousandth of a pixel: the
// after-effects step reads the frame texel for texel and draws what the filtered fetch drew, up to
// a step of the sampler's finite filter weights, and the frame keeps its filters.
TEST_F(PostProcessGl, GradingWithoutAntiAliasingReadsTheFrameTexelForTexel) {
  antialias = -1;
  showdof = false;
  FillPattern(textureframe, 11);
  const std::vector<unsigned char> filtered = GradeFrame();
  PP_AfterEffects();
  const std::vector<unsigned char> texels = DrawnPicture();
  const PictureDifference d = Difference(texels, filtered);
  EXPECT_LE(d.worst, 2);
  EXPECT_LT(d.mean, 0.5);
  ExpectCompleteScreen();
  for (GLuint t : {textureframe, backgroundtexture}) {
    GLint min_filter = 0, mag_filter = 0;
    glBindTexture(GL_TEXTURE_2D, t);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
    EXPECT_EQ(min_filter, GL_LINEAR);
    EXPECT_EQ(mag_filter, GL_LINEAR);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The window copy's frame picture, stretched once into a screen-size texture read texel for
// texel, darkens the copy exactly as the stretched picture read through its filter did; the
// screen-size texture is kept while the picture and the screen stay, remade for another picture.
TEST_F(PostProcessGl, ScreenSizeFramePictureDarkensTheCopyAsTheStretchedPicture) {
  FillPattern(textureframe, 5);
  // A small picture with an uneven alpha, filtered and repeating as the loaded frame picture is.
  const int pw = 37, ph = 23;
  std::vector<unsigned char> rgba(static_cast<size_t>(pw) * ph * 4);
  srand(9);
  for (unsigned char& c : rgba) c = static_cast<unsigned char>(rand() % 256);
  GLuint picture = 0;
  glGenTextures(1, &picture);
  glBindTexture(GL_TEXTURE_2D, picture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pw, ph, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  auto tone_copy = [](GLuint frame_picture) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, backgroundtexture, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    useTone();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, frame_picture);
    glActiveTexture(GL_TEXTURE0);
    DrawScreenTexels(textureframe, kW, kH);
    return DrawnPicture();
  };
  const std::vector<unsigned char> stretched = tone_copy(picture);
  const GLuint screen_size = PP_ScreenFramePicture(picture);
  ASSERT_NE(screen_size, 0u);
  EXPECT_EQ(PP_ScreenFramePicture(picture), screen_size);
  const std::vector<unsigned char> texels = tone_copy(screen_size);
  const PictureDifference d = Difference(texels, stretched);
  EXPECT_LE(d.worst, 1);
  EXPECT_LT(d.mean, 0.01);
  // Another picture is stretched anew.
  GLuint other = 0;
  glGenTextures(1, &other);
  glBindTexture(GL_TEXTURE_2D, other);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  std::fill(rgba.begin(), rgba.end(), 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pw, ph, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  const std::vector<unsigned char> unframed = tone_copy(other);
  EXPECT_TRUE(tone_copy(PP_ScreenFramePicture(other)) == unframed);
  EXPECT_FALSE(unframed == stretched);
  PP_FreeScreenFramePicture();
  glDeleteTextures(1, &other);
  glDeleteTextures(1, &picture);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// The camera motion blur as it was first written, each pixel taken through the two matrices one
// after the other: the picture the program with the step worked out once must give.
const char kTwoMatrixMotion[] = R"(
uniform sampler2D tex;
uniform sampler2D tex2;
uniform float power;
uniform mat4 PrevMatrix;
uniform mat4 InvMatrix;
void main() {
  vec2 uv = gl_TexCoord[0].st;
  float depth = texture2D(tex2, uv).r;
  vec4 here = vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
  vec4 world = InvMatrix * here;
  world /= world.w;
  vec4 before = PrevMatrix * world;
  before /= before.w;
  vec2 motion = clamp((here.xy - before.xy) * 0.5 * power, -0.05, 0.05) * 0.25;
  vec3 c = texture2D(tex, uv).rgb;
  c += texture2D(tex, uv - motion).rgb;
  c += texture2D(tex, uv - 2.0 * motion).rgb;
  c += texture2D(tex, uv - 3.0 * motion).rgb;
  gl_FragColor = vec4(c * 0.25, 1.0);
}
)";

// The model-view of a rigid move (turns in degrees about x and y, then a shift).
dMatrix RigidView(float ax, float ay, float tx, float ty, float tz) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glRotatef(ax, 1, 0, 0);
  glRotatef(ay, 0, 1, 0);
  glTranslatef(tx, ty, tz);
  dMatrix m;
  glGetFloatv(GL_MODELVIEW_MATRIX, &m.front.x);
  glPopMatrix();
  return m;
}

}  // namespace

// The motion blur's step back to the previous view, worked out once per frame as an affine map of
// (u, v, depth), draws what the two matrix products per pixel drew, up to rounding: for a still
// camera, a small turn and a turn with a shift large enough that the step is clamped.
TEST_F(PostProcessGl, MotionBlurDrawsWhatTheTwoMatrixProgramDrew) {
  const std::string path = tavtest::TempDir() + "/twomatrix.frag";
  ASSERT_TRUE(tavtest::WriteFile(path, std::string(kTwoMatrixMotion)));
  const GLuint reference = LoadFragmentShader(path.c_str());
  ASSERT_NE(reference, FallbackProgram());
  FillPattern(textureframe, 7);
  FillDepth();
  struct Move {
    float ax, ay, tx, ty, tz;
  } const moves[] = {{0, 0, 0, 0, 0}, {0.3f, -0.5f, 0.01f, 0, 0.02f}, {2.0f, 3.0f, 0.3f, -0.2f, 0.5f}};
  auto blur = [](GLuint program, const dMatrix& previous, const dMatrix& inverse) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, backgroundtexture, 0);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texturez);
    glActiveTexture(GL_TEXTURE0);
    if (program == fx_motion) {
      g_pmatrix = previous;
      g_mmatrix = inverse;
      useMotion();
    } else {
      glUseProgram(program);
      glUniform1i(glGetUniformLocation(program, "tex"), 0);
      glUniform1i(glGetUniformLocation(program, "tex2"), 1);
      glUniform1f(glGetUniformLocation(program, "power"), 0.5f);
      glUniformMatrix4fv(glGetUniformLocation(program, "PrevMatrix"), 1, GL_FALSE, &previous.front.x);
      glUniformMatrix4fv(glGetUniformLocation(program, "InvMatrix"), 1, GL_FALSE, &inverse.front.x);
    }
    DrawBQuad(static_cast<int>(textureframe), 0, 1, 0, 1, 0, kW, 0, kH);
    return DrawnPicture();
  };
  const dMatrix now = RigidView(10, 20, 1, 2, 3);
  // The inverse of the view: the opposite moves in the opposite order.
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(-1, -2, -3);
  glRotatef(-20, 0, 1, 0);
  glRotatef(-10, 1, 0, 0);
  dMatrix inverse;
  glGetFloatv(GL_MODELVIEW_MATRIX, &inverse.front.x);
  glPopMatrix();
  for (const Move& m : moves) {
    SCOPED_TRACE(m.ay);
    const dMatrix previous = RigidView(10 + m.ax, 20 + m.ay, 1 + m.tx, 2 + m.ty, 3 + m.tz);
    const std::vector<unsigned char> once = blur(fx_motion, previous, inverse);
    const std::vector<unsigned char> twice = blur(reference, previous, inverse);
    const std::vector<unsigned char> still = blur(fx_motion, now, inverse);
    const PictureDifference d = Difference(once, twice);
    size_t moved = 0;
    for (size_t i = 0; i < once.size(); i++) moved += once[i] != still[i];
    EXPECT_LE(d.worst, 2);
    EXPECT_LT(d.mean, 0.1);
    // The moves do blur the picture (the first is the still camera itself).
    EXPECT_EQ(moved > once.size() / 4, m.ay != 0.0f);
  }
  glDeleteProgram(reference);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// With the sky at the centre the lens orbs show, and their pass adds the bloom itself: over a
// speckled frame whose bright parts clip at white it draws what the bloom's own additive pass and
// the orbs pass drew, up to the rounding of the frame between them.
TEST_F(PostProcessGl, OrbsPassAddingTheBloomDrawsWhatTheTwoPassesDrew) {
  ASSERT_NE(fx_torbs_bloom, 0u);
  ASSERT_NE(fx_torbs_bloom, FallbackProgram());
  ASSERT_TRUE(LoadOrbPictures());
  showbloom = true;
  const GLuint merged = fx_torbs_bloom;
  auto bloom = [&](bool merging, float sun) {
    fx_torbs_bloom = merging ? merged : FallbackProgram();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    glClear(GL_DEPTH_BUFFER_BIT);  // sky everywhere
    FillPattern(textureframe, 8);
    sunvis = sun;
    glEnable(GL_BLEND);
    PP_MaxBloom();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    sunvis = 0;
    return DrawnPicture();
  };
  const std::vector<unsigned char> plain = bloom(true, 0.0f);
  const std::vector<unsigned char> one = bloom(true, 0.8f);
  const std::vector<unsigned char> two = bloom(false, 0.8f);
  fx_torbs_bloom = merged;
  const PictureDifference d = Difference(one, two);
  int white = 0;
  size_t lit = 0;
  for (size_t i = 0; i < one.size(); i++) {
    lit += one[i] > plain[i];
    white += one[i] == 255;
  }
  EXPECT_LE(d.worst, 2);
  EXPECT_LT(d.mean, 0.2);
  // The orbs do show, and the frame does clip.
  EXPECT_GT(lit, one.size() / 10);
  EXPECT_GT(white, 100);
  FreeOrbPictures();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// The minifying and magnifying filters of the screen textures and the scene depth.
std::vector<GLint> Filters() {
  std::vector<GLint> f;
  for (GLuint t : {std::min(textureframe, backgroundtexture), std::max(textureframe, backgroundtexture), texturez}) {
    GLint min_filter = 0, mag_filter = 0;
    glBindTexture(GL_TEXTURE_2D, t);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
    f.push_back(min_filter);
    f.push_back(mag_filter);
  }
  return f;
}

}  // namespace

// The anti-aliasing passes read their inputs at texel centres only, sampled nearest: they draw
// what the same programs drew through the filtered fetches, up to a step of rounding, and the
// screen textures keep their filters.
TEST_F(PostProcessGl, AntiAliasingReadsTexelsAsTheFilteredFetchesDid) {
  ssao_enabled = false;
  FillDepth();
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  auto filtered = [](int aa) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, backgroundtexture, 0);
    useFinal(kW, kH);
    DrawBQuad(static_cast<int>(textureframe), 0, 1, 0, 1, 0, kW, 0, kH);
    if (aa == 0) return DrawnPicture();
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texturez);
    glActiveTexture(GL_TEXTURE0);
    useGAA();
    DrawBQuad(static_cast<int>(backgroundtexture), 0, 1, 0, 1, 0, kW, 0, kH);
    return DrawnPicture();
  };
  for (int aa : {0, 8}) {
    SCOPED_TRACE(aa);
    antialias = aa;
    FillPattern(textureframe, 9);
    const std::vector<unsigned char> reference = filtered(aa);
    FillPattern(textureframe, 9);
    const std::vector<GLint> filters = Filters();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
    PP_AA();
    const std::vector<unsigned char> texels = DrawnPicture();
    const PictureDifference d = Difference(texels, reference);
    EXPECT_LE(d.worst, 1);
    EXPECT_LT(d.mean, 0.05);
    EXPECT_EQ(Filters(), filters);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// The lens blur as first written: four filtered taps r texels out around the centre.
const char kFilteredLensBlur[] = R"(
uniform sampler2D btexture;
uniform sampler2D dtexture;
uniform vec2 texel;
uniform float focalLength;
uniform float fstop;
void main() {
  vec2 uv = gl_TexCoord[0].st;
  float z = texture2D(dtexture, uv).r;
  float r = clamp((z - 0.995) * 100.0 * focalLength / fstop, 0.0, 2.0);
  vec3 c = texture2D(btexture, uv).rgb;
  c += texture2D(btexture, uv + vec2(r, 0.0) * texel).rgb;
  c += texture2D(btexture, uv - vec2(r, 0.0) * texel).rgb;
  c += texture2D(btexture, uv + vec2(0.0, r) * texel).rgb;
  c += texture2D(btexture, uv - vec2(0.0, r) * texel).rgb;
  gl_FragColor = vec4(c * 0.2, 1.0);
}
)";

}  // namespace

// The after-effects' lens blur reads whole texels and mixes its ring by the radius itself: over a
// speckled picture and near, middle and far depths it draws what the filtered taps drew, up to a
// step of rounding, and the textures keep their filters.
TEST_F(PostProcessGl, LensBlurOfWholeTexelsDrawsWhatTheFilteredTapsDrew) {
  const std::string path = tavtest::TempDir() + "/filteredbokeh.frag";
  ASSERT_TRUE(tavtest::WriteFile(path, std::string(kFilteredLensBlur)));
  const GLuint reference = LoadFragmentShader(path.c_str());
  ASSERT_NE(reference, FallbackProgram());
  showdof = true;
  cinematicmode = false;
  raysvis = 0;
  antialias = 0;
  FillDepth();
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  // The grading and the first lens blur, one pass after the other.
  FillPattern(textureframe, 10);
  const std::vector<unsigned char> graded = GradeFrame();
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, textureframe, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, texturez);
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(reference);
  glUniform1i(glGetUniformLocation(reference, "btexture"), 0);
  glUniform1i(glGetUniformLocation(reference, "dtexture"), 1);
  glUniform2f(glGetUniformLocation(reference, "texel"), 1.0f / kW, 1.0f / kH);
  glUniform1f(glGetUniformLocation(reference, "focalLength"), 2.0f);
  glUniform1f(glGetUniformLocation(reference, "fstop"), 1.0f);
  DrawBQuad(static_cast<int>(backgroundtexture), 0, 1, 0, 1, 0, kW, 0, kH);
  const std::vector<unsigned char> filtered = DrawnPicture();
  FillPattern(textureframe, 10);
  const std::vector<GLint> filters = Filters();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  PP_AfterEffects();
  const std::vector<unsigned char> texels = DrawnPicture();
  const PictureDifference d = Difference(texels, filtered);
  EXPECT_LE(d.worst, 1);
  EXPECT_LT(d.mean, 0.1);
  EXPECT_EQ(Filters(), filters);
  // The blur does show where the depth is far.
  EXPECT_GT(Difference(texels, graded).mean, 1.0);
  glDeleteProgram(reference);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
