// The post-process chain: screen-space steps over the frame in textureframe, each drawing full-screen
// quads through its program into a ping-pong texture and back, so that every step leaves its result
// in textureframe with the screen framebuffer bound. The frame loop calls the steps in a fixed order
// with an orthographic screen projection. Every step's targets are checked once (again when the
// screen targets are remade); a step whose framebuffer is incomplete is switched off with a log line.
// Leans on the screen framebuffers and textures of the start-up, the program binders, the options
// and the sun, ray and rain values of the frame.
#include "postprocess.h"

#include <GL/glew.h>

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "init.h"
#include "loading.h"
#include "menu.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"

float avgluminance = 0.5f;
float hdrbrightness = 0.8f;
float timer = 0.0f;

namespace {

const char* const kStepName[PP_STEP_COUNT] = {"anti-aliasing", "ambient occlusion", "bloom",
                                              "after-effects", "god rays", "motion blur",
                                              "rain on glass", "tone mapping"};

// The targets the last check saw, and its verdict per step.
struct TargetSet {
  GLuint screen, small, frame, background, bloom, depth, blur, scratch, rays, rain, ao;
  bool operator==(const TargetSet& o) const {
    return screen == o.screen && small == o.small && frame == o.frame && background == o.background &&
           bloom == o.bloom && depth == o.depth && blur == o.blur && scratch == o.scratch &&
           rays == o.rays && rain == o.rain && ao == o.ao;
  }
};
TargetSet s_checked = {};
bool s_have_check = false;
bool s_step_on[PP_STEP_COUNT] = {};

// The frame and background textures trade places as the steps run, so the pair is kept in one order.
TargetSet CurrentTargets() {
  const GLuint a = textureframe < backgroundtexture ? textureframe : backgroundtexture;
  const GLuint b = textureframe < backgroundtexture ? backgroundtexture : textureframe;
  return {sFBO, fFBO, a, b, texturebloom, texturez, blur2, texturerefl, textureblow, rainglasstex, ssao_texture};
}

void Attach(GLuint texture) {
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
}

// The status of the framebuffer with the texture as its colour; 0 when there is nothing to check.
GLenum StatusWith(GLuint fbo, GLuint texture) {
  if (!fbo || !texture) return 0;
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
  Attach(texture);
  return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
}

// First failing status of the pairs (GL_FRAMEBUFFER_COMPLETE_EXT when all are complete).
GLenum FirstFailure(std::initializer_list<std::pair<GLuint, GLuint>> pairs) {
  for (const auto& p : pairs) {
    const GLenum status = StatusWith(p.first, p.second);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) return status;
  }
  return GL_FRAMEBUFFER_COMPLETE_EXT;
}

void CheckTargets() {
  const TargetSet t = CurrentTargets();
  s_checked = t;
  s_have_check = true;
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
  const bool fbo = glBindFramebufferEXT && glFramebufferTexture2DEXT && glCheckFramebufferStatusEXT;
  GLenum status[PP_STEP_COUNT];
  for (GLenum& s : status) s = 0;
  if (fbo) {
    const GLenum base = FirstFailure({{t.screen, t.frame}, {t.screen, t.background}});
    for (GLenum& s : status) s = base;
    if (base == GL_FRAMEBUFFER_COMPLETE_EXT) {
      status[PP_STEP_SSAO] = t.ao ? base : 0;
      status[PP_STEP_BLOOM] = FirstFailure({{t.small, t.blur}, {t.small, t.scratch}});
      status[PP_STEP_AFTER_EFFECTS] = FirstFailure({{t.screen, t.bloom}});
      status[PP_STEP_GOD_RAYS] = t.rays && t.depth ? base : 0;
      status[PP_STEP_MOTION_BLUR] = t.depth ? base : 0;
    }
    // The pair in the check is ordered by id: the screen draws into textureframe, whichever it is.
    if (t.screen && textureframe) {
      glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, t.screen);
      Attach(textureframe);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(bound));
  }
  // The rain copy reads whatever framebuffer is bound: it needs only its texture.
  status[PP_STEP_RAIN_GLASS] = t.rain ? GL_FRAMEBUFFER_COMPLETE_EXT : 0;
  for (int i = 0; i < PP_STEP_COUNT; i++) {
    s_step_on[i] = status[i] == GL_FRAMEBUFFER_COMPLETE_EXT;
    if (s_step_on[i]) continue;
    char line[160];
    snprintf(line, sizeof line, "post-process: %s switched off, its render target is %s (status 0x%x)",
             kStepName[i], status[i] ? "incomplete" : "missing", static_cast<unsigned>(status[i]));
    AddToLog(line);
  }
}

bool Ready(PostProcessStep step) {
  if (!s_have_check || !(s_checked == CurrentTargets())) CheckTargets();
  return s_step_on[step];
}

float W() { return static_cast<float>(scwidth); }
float H() { return static_cast<float>(scheight); }

// The texture (-1: the one bound on unit 0) over the whole screen.
void Quad(int texture) {
  glColor4f(1, 1, 1, 1);
  DrawBQuad(texture, 0, 1, 0, 1, 0, W(), 0, H());
}
void Quad(GLuint texture) { Quad(static_cast<int>(texture)); }

// The texture over the small target (the viewport stays at screen size; the rest is clipped).
void SmallQuad(GLuint texture) {
  glColor4f(1, 1, 1, 1);
  DrawBQuad(static_cast<int>(texture), 0, 1, 0, 1, 0, static_cast<float>(rozmx), 0,
            static_cast<float>(rozmy));
}

void Unit(int unit, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

// Screen-size textures that a pass reads only at texel centres (its own pixel and whole-texel
// neighbours) are sampled nearest while it draws: there the filtered fetch returns the texel
// itself, and the software sampler's nearest fetch costs a fraction of the filtered one. Their
// filters are put back afterwards, as is the texture bound on the active unit.
class TexelReads {
 public:
  TexelReads(std::initializer_list<GLuint> textures) {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (GLuint t : textures) {
      if (!t || count_ >= kMax) continue;
      Saved& s = saved_[count_++];
      s.texture = t;
      glBindTexture(GL_TEXTURE_2D, t);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &s.min);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &s.mag);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  }
  ~TexelReads() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (int i = 0; i < count_; i++) {
      glBindTexture(GL_TEXTURE_2D, saved_[i].texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, saved_[i].min);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, saved_[i].mag);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  }
  TexelReads(const TexelReads&) = delete;
  TexelReads& operator=(const TexelReads&) = delete;

 private:
  static constexpr int kMax = 3;
  struct Saved {
    GLuint texture;
    GLint min, mag;
  };
  Saved saved_[kMax] = {};
  int count_ = 0;
};

// The screen framebuffer composing the frame.
void BindFrame() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  Attach(textureframe);
}

// A step that replaces the whole picture: it writes every pixel opaque, so blending would only cost
// a read of the target.
class Replacing {
 public:
  Replacing() : blend_(glIsEnabled(GL_BLEND)) { glDisable(GL_BLEND); }
  ~Replacing() {
    if (blend_) glEnable(GL_BLEND);
  }
  Replacing(const Replacing&) = delete;
  Replacing& operator=(const Replacing&) = delete;

 private:
  GLboolean blend_;
};

// The picture a step drew into backgroundtexture becomes the frame: the two screen textures trade
// places instead of the picture being copied back, a full-screen pass saved.
void TakeBackground() {
  const unsigned int frame = textureframe;
  textureframe = backgroundtexture;
  backgroundtexture = frame;
  Attach(textureframe);
}

// Motion blur into backgroundtexture and back (the projection is already the screen's).
void MotionBlurPasses() {
  Replacing replacing;
  glEnable(GL_TEXTURE_2D);
  Attach(backgroundtexture);
  Unit(1, texturez);
  Unit(0, textureframe);
  useMotion();
  {
    // The depth is read at each pixel's own texel; the colour taps along the motion stay filtered.
    TexelReads texels{texturez};
    Quad(-1);
  }
  glUseProgram(0);
  TakeBackground();
}

// The lens orbs open only while the scene depth at the screen centre is at the far end (sky there):
// their shader takes that depth from one filtered fetch at the centre, which lies within the 2 x 2
// texels read here. When all of them are nearer, the orbs add exactly nothing. Read while the
// screen framebuffer is still bound, before the bloom's switch of target waits for the scene anyway.
bool CentreMayShowSky() {
  if (scwidth < 2 || scheight < 2) return true;
  float z[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // a failed read leaves the orbs on
  glReadPixels((scwidth - 1) / 2, (scheight - 1) / 2, 2, 2, GL_DEPTH_COMPONENT, GL_FLOAT, z);
  for (float d : z)
    if (d >= 0.999f) return true;
  return false;
}

bool MotionBlurWanted() { return showmotionblur && !editmode && Ready(PP_STEP_MOTION_BLUR); }

// A merged program is usable when it was built (not the stand-in for a failed build).
bool Built(unsigned int program) { return program && program != FallbackProgram(); }

bool AoCombineWanted() {
  return ssao_enabled && GFXDETAILS > 1 && !ssao_debug && Ready(PP_STEP_SSAO);
}

bool GodRaysWanted() { return GFXDETAILS > 1 && raysvis > 0.0f && Ready(PP_STEP_GOD_RAYS); }

// Set by a pass that did a later step's work in the same full-screen draw; that step then only
// clears it. Whole steps called alone (without the merging pass before them) still do their work.
bool s_ao_merged = false;
bool s_rays_merged = false;

// The alpha the god rays' alpha must pass, as the alpha test would judge their own pass (below 0
// when the test is off).
float AlphaTestCut() {
  if (!glIsEnabled(GL_ALPHA_TEST)) return -1.0f;
  GLfloat ref = 0.0f;
  glGetFloatv(GL_ALPHA_TEST_REF, &ref);
  return ref;
}

}  // namespace

bool PostProcessStepOn(PostProcessStep step) {
  return step >= 0 && step < PP_STEP_COUNT && Ready(step);
}

void PP_AA() {
  s_ao_merged = false;
  if (antialias < 0 || !Ready(PP_STEP_AA)) return;
  Replacing replacing;
  glEnable(GL_TEXTURE_2D);
  // The last anti-aliasing pass multiplies by the ambient occlusion itself when it can: its result
  // lies within 0..1, so the product is the combine step's up to the rounding between passes.
  const bool ao = AoCombineWanted();
  const bool ao_in_edge_pass = ao && antialias == 0 && !graphicsisintel && Built(fx_final_ao);
  const bool ao_in_depth_pass = ao && antialias > 0 && Built(fx_gaa_ao);
  if (ao_in_edge_pass || ao_in_depth_pass) Unit(2, ssao_texture);
  glActiveTexture(GL_TEXTURE0);
  Attach(backgroundtexture);
  // useFinal changes nothing on an Intel renderer: the copy is plain there.
  if (ao_in_edge_pass)
    useFinalAO(W(), H());
  else
    useFinal(W(), H());
  {
    // The edge pass reads the frame at its pixel and the four next to it.
    TexelReads texels{textureframe};
    Quad(textureframe);
  }
  glUseProgram(0);
  if (antialias == 0) {
    s_ao_merged = ao_in_edge_pass;
    TakeBackground();
    return;
  }
  Attach(textureframe);
  Unit(1, texturez);
  glActiveTexture(GL_TEXTURE0);
  if (ao_in_depth_pass)
    useGAAAO();
  else
    useGAA();
  {
    // As does the depth-aware pass, colour and depth alike.
    TexelReads texels{backgroundtexture, texturez};
    Quad(backgroundtexture);
  }
  glUseProgram(0);
  s_ao_merged = ao_in_depth_pass;
}

void PP_Chain() {
  PP_AA();
  PP_HDR();
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  PP_SSAO();
  PP_MaxBloom();
  PP_AfterEffects();
  PP_GodRays();
}

void PP_HDR() {
  avgluminance = 0.5f;
  hdrbrightness = 0.8f;
}

void PP_SSAO() {
  if (s_ao_merged) {
    s_ao_merged = false;
    return;
  }
  if (!ssao_enabled || GFXDETAILS <= 1 || !Ready(PP_STEP_SSAO)) return;
  glEnable(GL_TEXTURE_2D);
  if (ssao_debug) {
    Quad(ssao_texture);
    return;
  }
  Replacing replacing;
  Attach(backgroundtexture);
  Unit(1, textureframe);
  Unit(0, ssao_texture);
  useCombination();
  Quad(-1);
  glUseProgram(0);
  TakeBackground();
}

void PP_MaxBloom() {
  if (!showbloom || !Ready(PP_STEP_BLOOM)) return;
  glEnable(GL_TEXTURE_2D);
  glViewport(0, 0, scwidth, scheight);
  // The orbs scale with the sun's visibility and open only with sky at the centre.
  const bool orbs = sunvis > 0.0f && CentreMayShowSky();
  // The bright pass into the small target.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
  Attach(blur2);
  Unit(1, texturez);
  Unit(0, textureframe);
  useToglow(0.7f);
  SmallQuad(textureframe);
  // Two blur rounds, across then down, the second wider.
  for (float offset : {3.0f, 10.0f}) {
    Attach(texturerefl);
    useBlur1(offset, 1.0f);
    SmallQuad(blur2);
    Attach(blur2);
    useBlur2(offset, 1.0f);
    SmallQuad(texturerefl);
  }
  glUseProgram(0);
  // Added onto the frame, then the lens orbs where the sun shows. The orbs pass fetches the bloom
  // for its glow anyway and adds it too when it can: one full-screen pass instead of two.
  BindFrame();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnable(GL_ALPHA_TEST);
  const bool bloom_in_orbs = orbs && Built(fx_torbs_bloom);
  if (!bloom_in_orbs) Quad(blur2);
  if (orbs) {
    Unit(3, gTexture[47]);
    Unit(2, texturez);
    Unit(1, gTexture[46]);
    glActiveTexture(GL_TEXTURE0);
    if (bloom_in_orbs)
      useTorbsBloom(sunvis);
    else
      useTorbs(sunvis);
    Quad(blur2);
    glUseProgram(0);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void PP_AfterEffects() {
  s_rays_merged = false;
  if (!Ready(PP_STEP_AFTER_EFFECTS)) return;
  Replacing replacing;
  glEnable(GL_TEXTURE_2D);
  // Only the colour is cleared: the screen framebuffer's depth is the scene depth texture that the
  // later steps read.
  if (cinematicmode) {
    Attach(texturebloom);
    glClear(GL_COLOR_BUFFER_BIT);
    useDof();
    Quad(textureframe);
    Attach(backgroundtexture);
    glClear(GL_COLOR_BUFFER_BIT);
    timer += 0.001f * g_rt;
    if (timer > 1.3f) timer -= 1.6f;
    useTv(timer);
    Quad(texturebloom);
  } else {
    Attach(backgroundtexture);
    useDof();
    // Without anti-aliasing the soft copy's offset is a two-thousandth of a pixel: the filtered
    // fetch gives the centre texel but for a step of the sampler's finite weights at edges, and
    // the nearest fetch gives it for a quarter of the software sampler's work.
    if (antialias < 0) {
      glColor4f(1, 1, 1, 1);  // as the filtered quad leaves it
      DrawScreenTexels(textureframe, W(), H());
    } else {
      Quad(textureframe);
    }
  }
  glUseProgram(0);
  if (!showdof) {
    TakeBackground();
    return;
  }
  Attach(textureframe);
  Unit(1, texturez);
  // The lens blur adds the god rays itself when it can: its result lies within 0..1, so adding
  // before the one clamp of its write equals the rays' own additive pass up to rounding.
  const bool rays = GodRaysWanted() && Built(fx_bokeh_rays);
  if (rays) {
    Unit(2, textureblow);
    glActiveTexture(GL_TEXTURE0);
    useBokehRays(0.4f * raysvis, AlphaTestCut());
  } else {
    glActiveTexture(GL_TEXTURE0);
    useBokeh();
  }
  {
    // The lens blur reads the graded picture and the depth at texel centres only.
    TexelReads texels{backgroundtexture, texturez};
    Quad(backgroundtexture);
  }
  glUseProgram(0);
  s_rays_merged = rays;
}

void PP_GodRays() {
  if (s_rays_merged) {
    s_rays_merged = false;
    return;
  }
  if (!GodRaysWanted()) return;
  glEnable(GL_TEXTURE_2D);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  Unit(1, texturez);
  Unit(0, textureblow);
  useAlphaRays(0.4f * raysvis);
  Quad(-1);
  glUseProgram(0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void PP_MotionBlur() {
  if (!MotionBlurWanted()) return;
  glDisable(GL_DEPTH_TEST);
  PushScreenOrtho();
  MotionBlurPasses();
  PopScreenOrtho();
  glEnable(GL_DEPTH_TEST);
}

void PP_MotionBlur2() {
  if (!MotionBlurWanted()) return;
  MotionBlurPasses();
}

void PP_RainGlass() {
  if (raindensity <= 0.0f || !Ready(PP_STEP_RAIN_GLASS)) return;
  glBindTexture(GL_TEXTURE_2D, rainglasstex);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
}

namespace {
GLuint s_frame_picture = 0, s_frame_picture_source = 0;
int s_frame_picture_w = 0, s_frame_picture_h = 0;
}  // namespace

unsigned int PP_ScreenFramePicture(unsigned int picture) {
  if (!picture || scwidth <= 0 || scheight <= 0 || !glGenFramebuffersEXT || !glFramebufferTexture2DEXT)
    return 0;
  if (s_frame_picture && s_frame_picture_source == picture && s_frame_picture_w == scwidth &&
      s_frame_picture_h == scheight)
    return s_frame_picture;
  PP_FreeScreenFramePicture();
  glGenTextures(1, &s_frame_picture);
  glBindTexture(GL_TEXTURE_2D, s_frame_picture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, scwidth, scheight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLuint fbo = 0;
  glGenFramebuffersEXT(1, &fbo);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
  Attach(s_frame_picture);
  if (glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &fbo);
    PP_FreeScreenFramePicture();
    return 0;
  }
  // The picture as the copy's own filtered fetch over the screen gives it, texel for texel.
  glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
  glViewport(0, 0, scwidth, scheight);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glUseProgram(0);
  PushScreenOrtho();
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  Quad(picture);
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  PopScreenOrtho();
  glUseProgram(static_cast<GLuint>(program));
  glPopAttrib();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDeleteFramebuffersEXT(1, &fbo);
  s_frame_picture_source = picture;
  s_frame_picture_w = scwidth;
  s_frame_picture_h = scheight;
  return s_frame_picture;
}

void PP_FreeScreenFramePicture() {
  if (s_frame_picture) glDeleteTextures(1, &s_frame_picture);
  s_frame_picture = s_frame_picture_source = 0;
  s_frame_picture_w = s_frame_picture_h = 0;
}

void PP_ToneMapping() {
  if (!Ready(PP_STEP_TONE_MAPPING)) return;
  Replacing replacing;
  glEnable(GL_TEXTURE_2D);
  Attach(backgroundtexture);
  useTone();
  Quad(textureframe);
  glUseProgram(0);
  TakeBackground();
}
