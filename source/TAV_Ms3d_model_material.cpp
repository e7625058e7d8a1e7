// Material and group comments (the engine's small keyword language for content authors) and the
// fixed-function OpenGL state a material sets before its group is drawn and removes afterwards,
// with the per-material shader callbacks. Leans on the line tokenizer, the texture upload colour
// key and OpenGL.
#include <GL/glew.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "TAV_Ms3d_model.h"
#include "TAV_Ms3d_model_internal.h"
#include "tav_gl.h"
#include "tav_string.h"

// ---------------------------------------------------------------------------------------------
// Name tables
// ---------------------------------------------------------------------------------------------

int TAV_Ms3d_GetTexturingType(const char* word) {
  // The position in this list is the code returned, so "#MODULATE" gives 1 and "#COMBINE" gives 5;
  // case is ignored, and a null or unknown word gives -1, which the parser below takes as leaving
  // the field unchanged.
  static const char* const names[] = {"#REPLACE", "#MODULATE", "#DECAL",
                                      "#BLEND",   "#ADD",      "#COMBINE"};
  if (!word) return -1;
  for (int i = 0; i < 6; i++)
    if (strcasecmp(word, names[i]) == 0) return i;
  return -1;
}

// Looks a GL blend name up in the table, ignoring case, and returns its value as int16_t; a null
// or unknown word gives -1.
int16_t TAV_Ms3d_GetBlendType(const char* word) {
  static const struct {
    const char* name;
    int value;
  } table[] = {{"GL_BLEND", 0x0BE2},
               {"GL_BLEND_SRC", 0x0BE1},
               {"GL_BLEND_DST", 0x0BE0},
               {"GL_ZERO", 0},
               {"GL_ONE", 1},
               {"GL_SRC_COLOR", 0x0300},
               {"GL_SRC_ALPHA", 0x0302},
               {"GL_ONE_MINUS_SRC_ALPHA", 0x0303},
               {"GL_DST_ALPHA", 0x0304},
               {"GL_ONE_MINUS_DST_ALPHA", 0x0305},
               {"GL_DST_COLOR", 0x0306},
               {"GL_ONE_MINUS_DST_COLOR", 0x0307},
               {"GL_SRC_ALPHA_SATURATE", 0x0308},
               {"GL_CONSTANT_COLOR", 0x8001},
               {"GL_ONE_MINUS_CONSTANT_COLOR", 0x8002},
               {"GL_CONSTANT_ALPHA", 0x8003},
               {"GL_ONE_MINUS_CONSTANT_ALPHA", 0x8004}};
  if (!word) return -1;
  for (const auto& e : table)
    if (strcasecmp(word, e.name) == 0) return static_cast<int16_t>(e.value);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Comment parsers
// ---------------------------------------------------------------------------------------------

static bool Is(const char* word, const char* keyword) { return strcasecmp(word, keyword) == 0; }

// An empty word leaves the slot as it was. Otherwise the old string is released with delete[], so
// the slot must hold a new[] string or null.
static void StoreName(char*& slot, const char* word) {
  if (!word[0]) return;
  delete[] slot;
  slot = tav_ms3d::CopyString(word);
}

// Splits the comment into words and checks each one against the keywords, ignoring case. Argument
// words are checked too; they match nothing. The path parameter is not used. The result has bit
// unit-2 set for each named texture unit, so "#TextureUnit3 a.png #TextureUnit5 b.png" gives 2|8 =
// 10. Flags are only ever added here, never cleared.
int TAV_Ms3d_CreateMatrialFlag(ms3d_material_t* m, const char* comment, const char*) {
  if (!m || !comment) return 0;
  char** words = nullptr;
  int count = TAV_ExtractArgLine(comment, &words);
  int result = 0;
  for (int i = 0; i < count; i++) {
    const char* w = words[i];
    // Arguments are the following words; a keyword without them is ignored.
    auto arg = [&](int k) -> const char* { return i + k < count ? words[i + k] : nullptr; };
    if (Is(w, "#cull")) {
      m->comment_flags |= TAV_MS3D_MAT_CULL;
    } else if (Is(w, "#env")) {
      m->comment_flags |= TAV_MS3D_MAT_ENV;
    } else if (Is(w, "#mask")) {
      m->comment_flags |= TAV_MS3D_MAT_MASK;
      // A mask material is also marked transparent, so the blend step of BindMaterial takes it.
      m->transparent = 1;
    } else if (Is(w, "#ForceAlpha")) {
      // The keyword needs all three colour words. Each is parsed with atoi and keeps only its low
      // byte, so "300" becomes 44.
      if (arg(3)) {
        m->comment_flags |= TAV_MS3D_MAT_FORCEALPHA;
        for (int k = 0; k < 3; k++)
          m->force_alpha_color[k] = static_cast<uint8_t>(atoi(arg(k + 1)) & 0xFF);
      }
    } else if (Is(w, "#nl")) {
      m->comment_flags |= TAV_MS3D_MAT_NOLIGHT;
    } else if (Is(w, "#AlphaRef")) {
      // atof gives 0 for a word that is not a number.
      if (arg(1)) m->alpha_ref = static_cast<float>(atof(arg(1)));
    } else if (Is(w, "#Blend_sFactor") || Is(w, "#Blend_dFactor")) {
      if (arg(1)) {
        // An unknown name gives -1 and leaves the factor as it was.
        int16_t v = TAV_Ms3d_GetBlendType(arg(1));
        if (v >= 0) (Is(w, "#Blend_sFactor") ? m->blend_sfactor : m->blend_dfactor) = v;
      }
    } else if (Is(w, "#TexturingType0") || Is(w, "#TexturingType1") ||
               Is(w, "#TexturingType2")) {
      if (arg(1)) {
        int v = TAV_Ms3d_GetTexturingType(arg(1));
        // Index 14 is the digit that follows "#TexturingType", so the keyword itself chooses the
        // slot.
        if (v >= 0) m->texturing_type[w[14] - '0'] = static_cast<int16_t>(v);
      }
    } else if (Is(w, "#TexturingCoord0") || Is(w, "#TexturingCoord1")) {
      if (arg(1)) {
        int16_t v = static_cast<int16_t>(atoi(arg(1)));
        // The digit follows "#TexturingCoord" at index 15; a negative value is ignored.
        if (v >= 0) m->texturing_coord[w[15] - '0'] = v;
      }
    } else if (Is(w, "#TextureUnit2") || Is(w, "#TextureUnit3") || Is(w, "#TextureUnit4") ||
               Is(w, "#TextureUnit5")) {
      const char* name = arg(1);
      if (name && name[0]) {
        // The unit digit follows "#TextureUnit" at index 12, giving 2 to 5.
        int unit = w[12] - '0';
        char*& slot = unit == 2   ? m->texture_unit2
                      : unit == 3 ? m->texture_unit3
                      : unit == 4 ? m->texture_unit4
                                  : m->texture_unit5;
        StoreName(slot, name);
        result |= 1 << (unit - 2);
      }
    }
  }
  // The word array is released with the same count it was built with.
  TAV_FreeArgLine(words, count);
  return result;
}

// Matching is a plain substring search, so "#cf" or "#ns" anywhere in the comment sets the flag,
// even inside a longer word.
void TAV_Ms3d_CreateGroupFlag(ms3d_group_t* group) {
  if (!group || !group->comment) return;
  if (strstr(group->comment, "#cf")) group->comment_flags |= TAV_MS3D_GROUP_NOCOLLISION;
  if (strstr(group->comment, "#ns")) group->comment_flags |= TAV_MS3D_GROUP_NOSHADOW;
}

// ---------------------------------------------------------------------------------------------
// Binding
// ---------------------------------------------------------------------------------------------

namespace {

// Ambient and diffuse of a material (or of the default material when m is null), under the
// module's colour override.
void MaterialColours(const ms3d_material_t* m, float ambient[4], float diffuse[4]) {
  // There are four cases. With no override the material's colours are used, or greys of 0.2 and
  // 0.8 with alpha 1 when there is no material. Override alone gives the override colour as
  // ambient and half of it as diffuse. Override with multiply scales the material's colours, or
  // those default greys, and diffuse is halved. Example: override (1,0,0,1) without multiply gives
  // ambient (1,0,0,1) and diffuse (0.5,0,0,0.5).
  const float* c = g_ms3d_data.color_rgba;
  if (!g_ms3d_data.color_override) {
    if (m) {
      memcpy(ambient, m->ambient, sizeof(float) * 4);
      memcpy(diffuse, m->diffuse, sizeof(float) * 4);
    } else {
      const float a[4] = {0.2f, 0.2f, 0.2f, 1}, d[4] = {0.8f, 0.8f, 0.8f, 1};
      memcpy(ambient, a, sizeof(a));
      memcpy(diffuse, d, sizeof(d));
    }
  } else if (!g_ms3d_data.color_multiply) {
    for (int i = 0; i < 4; i++) {
      ambient[i] = c[i];
      diffuse[i] = c[i] * 0.5f;
    }
  } else if (m) {
    for (int i = 0; i < 4; i++) {
      ambient[i] = c[i] * m->ambient[i];
      diffuse[i] = c[i] * m->diffuse[i] * 0.5f;
    }
  } else {
    for (int i = 0; i < 3; i++) {
      ambient[i] = c[i] * 0.2f;
      diffuse[i] = c[i] * 0.8f * 0.5f;
    }
    ambient[3] = c[3];
    diffuse[3] = c[3] * 0.5f;
  }
}

// The RGB follows the same override rules, taken from ambient. The alpha is the material's
// transparency, which the reader also copied into each colour's alpha.
void BlendedColour(const ms3d_material_t& m) {
  const float* c = g_ms3d_data.color_rgba;
  float rgb[3];
  for (int i = 0; i < 3; i++) {
    if (!g_ms3d_data.color_override) rgb[i] = m.ambient[i];
    else if (!g_ms3d_data.color_multiply) rgb[i] = c[i];
    else rgb[i] = c[i] * m.ambient[i];
  }
  glColor4f(rgb[0], rgb[1], rgb[2], m.transparency);
}

void SetMaterialColours(const float ambient[4], const float diffuse[4]) {
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
}

// Only the active unit's texture matrix changes. The matrix mode goes back to model-view, and the
// active unit is left as the caller set it.
void LoadScaledTextureMatrix(const float* matrix, float factor) {
  glMatrixMode(GL_TEXTURE);
  glLoadMatrixf(matrix);
  glScalef(factor, factor, factor);
  glMatrixMode(GL_MODELVIEW);
}

// Unit 2's texture matrix as a cube-map material found it. Lit programs read a shadow transform
// there; when the module was never given the matrix to put back (it is then all zero), the reset
// puts this one back instead of a zero matrix.
float s_unit2_matrix_before_cube[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool ModelViewMatrixGiven() {
  for (float v : g_ms3d_data.model_view_matrix)
    if (v != 0.0f) return true;
  return false;
}

}  // namespace

// The texture step of binding (shared by both forms).
static void BindMaterialTextures(TAV_Ms3d_model* model, const ms3d_material_t& m) {
  // How the textured switch works here: 0 turns off 2D texturing and binds nothing. 2 skips unit
  // 1, both the extra UV set and the alpha map. 3 binds texture 0 on unit 0 in place of the
  // material's texture.
  const uint8_t textured = g_ms3d_data.textured;
  if (textured == 0) {
    glDisable(GL_TEXTURE_2D);
    return;
  }
  // A second UV set uses unit 1. In env mode it is added through the combine mode; otherwise it is
  // modulated.
  if (model->extra_uv_sets != 0 && textured != 2) {
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    if (g_ms3d_data.env_mode) {
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    } else {
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glBindTexture(GL_TEXTURE_2D, m.texture_unit1_id);
  }
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  // A mask material uses an alpha test against its alpha_ref, which defaults to 0.6. It also skips
  // the alpha map step below.
  if (m.comment_flags & TAV_MS3D_MAT_MASK) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, m.alpha_ref);
  }
  glBindTexture(GL_TEXTURE_2D, textured == 3 ? 0 : m.texture_id);
  // Mode 1 is set by the reader when the file's mode byte has its top bit set. It turns on
  // sphere-map coordinate generation on unit 0.
  if (m.mode == 1) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
  } else if (m.mode == 2) {
    // Mode 2 is set by SetCubeMap. Unit 2's matrix is saved before it is replaced, so BackMaterial
    // can restore it.
    glActiveTexture(GL_TEXTURE2);
    glGetFloatv(GL_TEXTURE_MATRIX, s_unit2_matrix_before_cube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m.cube_map_id);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    glEnable(GL_TEXTURE_CUBE_MAP);
    LoadScaledTextureMatrix(g_ms3d_data.cube_map_matrix, m.cube_factor);
    // Unit 0 is made active again so the later steps bind there.
    glActiveTexture(GL_TEXTURE0);
  }
  // The alpha map goes on unit 1 and is sphere-mapped when the material has "#env".
  if (textured != 2 && m.alphamap_id != 0 && !(m.comment_flags & TAV_MS3D_MAT_MASK)) {
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m.alphamap_id);
    if (m.comment_flags & TAV_MS3D_MAT_ENV) {
      glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
      glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
      glEnable(GL_TEXTURE_GEN_S);
      glEnable(GL_TEXTURE_GEN_T);
    }
    glActiveTexture(GL_TEXTURE0);
  }
}

// Used when there is no valid material. Depth writes go on; alpha test, coordinate generation and
// 2D texturing go off. The default greys are set under the override, with black specular and
// emission and zero shininess.
static void BindDefaultMaterial() {
  glDepthMask(GL_TRUE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_2D);
  float ambient[4], diffuse[4];
  MaterialColours(nullptr, ambient, diffuse);
  SetMaterialColours(ambient, diffuse);
  const float black[4] = {0, 0, 0, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
}

// Colours of a real material up to the texture step.
static void BindMaterialColours(TAV_Ms3d_model* model, const ms3d_material_t& m) {
  float ambient[4], diffuse[4];
  MaterialColours(&m, ambient, diffuse);
  SetMaterialColours(ambient, diffuse);
  // When diffuse_alpha_color is non-zero, it replaces the vertex colour with the diffuse RGB and
  // that alpha.
  if (model->diffuse_alpha_color != 0)
    glColor4f(m.diffuse[0], m.diffuse[1], m.diffuse[2], model->diffuse_alpha_color);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m.emissive);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
}

// The texture-upload colour key of "#ForceAlpha" (code 1 of the upload switches).
static void ColourKey(bool on, const ms3d_material_t* m) {
  // Off clears upload switch 1. On sets the switch and the key colour from the material's three
  // bytes, so m must not be null when on is true.
  if (!on) {
    TAV_Disable(1);
    return;
  }
  TAV_Enable(1);
  TAV_SetAlphaRGB(m->force_alpha_color[0], m->force_alpha_color[1], m->force_alpha_color[2]);
}

// The colour key is set first, then the blend function from the material's factors, then the
// vertex colour with the transparency as its alpha.
static void EnableBlending(const ms3d_material_t& m) {
  if (m.comment_flags & TAV_MS3D_MAT_FORCEALPHA) ColourKey(true, &m);
  glEnable(GL_BLEND);
  glBlendFunc(static_cast<GLenum>(static_cast<int>(m.blend_sfactor)),
              static_cast<GLenum>(static_cast<int>(m.blend_dfactor)));
  BlendedColour(m);
}

// Blending is turned off and the vertex colour reset to white unless the caller already had
// blending on and the module blend switch is on. Returns false only when the blend step runs,
// force_blend is off, the material is not transparent and its transparency is exactly 0. Example:
// transparency 0.5 blends and returns true; 1 returns true without blending.
bool TAV_Ms3d_model::BindMaterial(int material, bool blendWasOn, bool lightingWasOn) {
  bool result = true;
  if (!(blendWasOn && g_ms3d_data.blend)) {
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
  }
  if (material < 0 || material >= num_materials || !materials) {
    BindDefaultMaterial();
    return true;
  }
  const ms3d_material_t& m = materials[material];
  BindMaterialColours(this, m);
  if (m.comment_flags & TAV_MS3D_MAT_CULL) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  // Lighting is turned back on only if the caller had it on.
  if (m.comment_flags & TAV_MS3D_MAT_NOLIGHT) glDisable(GL_LIGHTING);
  else if (lightingWasOn) glEnable(GL_LIGHTING);
  BindMaterialTextures(this, m);
  if ((!blendWasOn || g_ms3d_data.force_blend) && g_ms3d_data.blend) {
    if (m.transparent || g_ms3d_data.force_blend) EnableBlending(m);
    else if (m.transparency == 0.0f) result = false;
  }
  return result;
}

// This short form skips the blend reset, culling and lighting. It blends a transparent material
// whenever the module blend switch is on, and returns false for a transparency of exactly 0 under
// that switch.
bool TAV_Ms3d_model::BindMaterial(int material) {
  if (material < 0 || material >= num_materials || !materials) {
    BindDefaultMaterial();
    return true;
  }
  const ms3d_material_t& m = materials[material];
  BindMaterialColours(this, m);
  BindMaterialTextures(this, m);
  if (g_ms3d_data.blend) {
    if (m.transparent) EnableBlending(m);
    else if (m.transparency == 0.0f) return false;
  }
  return true;
}

// Undoes BindMaterial for m; a null m does nothing. For mode 2, unit 2's matrix is set to the
// module's model-view matrix when one was given; otherwise it gets the matrix saved at bind time.
void TAV_Ms3d_model::BackMaterial(ms3d_material_t* m, bool blendWasOn) {
  if (!m) return;
  if (m->mode == 1) {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
  } else if (m->mode == 2) {
    glActiveTexture(GL_TEXTURE2);
    LoadScaledTextureMatrix(
        ModelViewMatrixGiven() ? g_ms3d_data.model_view_matrix : s_unit2_matrix_before_cube, 1.0f);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_CUBE_MAP);
  }
  if (m->comment_flags & TAV_MS3D_MAT_ENV) {
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
  }
  // 2D texturing is turned off on units 5 down to 1. Unit 0 is left active and enabled.
  const GLenum units[5] = {GL_TEXTURE5, GL_TEXTURE4, GL_TEXTURE3, GL_TEXTURE2, GL_TEXTURE1};
  for (GLenum unit : units) {
    glActiveTexture(unit);
    glDisable(GL_TEXTURE_2D);
  }
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  if (m->comment_flags & TAV_MS3D_MAT_MASK) glDisable(GL_ALPHA_TEST);
  // Blending is undone only under the condition on which the full BindMaterial turned it on. The
  // colour key is released last.
  if ((blendWasOn && !g_ms3d_data.force_blend) || !g_ms3d_data.blend ||
      (!m->transparent && !g_ms3d_data.force_blend))
    return;
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  if (m->comment_flags & TAV_MS3D_MAT_FORCEALPHA) ColourKey(false, m);
}

// Any non-zero alpha makes BindMaterialColours set the vertex colour; 0 turns this off.
void TAV_Ms3d_model::SetDiffuseAlphaColor(float alpha) { diffuse_alpha_color = alpha; }
float TAV_Ms3d_model::GetDiffuseAlphaColor() { return diffuse_alpha_color; }

// An invalid material does nothing. Mode 2 replaces sphere mode 1, and factor scales the cube-map
// texture matrix at bind time.
void TAV_Ms3d_model::SetCubeMap(unsigned cubeTexture, int material, float factor) {
  ms3d_material_t* m = GetMaterial(material);
  if (!m) return;
  m->mode = 2;
  m->cube_map_id = cubeTexture;
  m->cube_factor = factor;
}

// The material's own begin callback comes first. The module-wide one runs only when the group has
// no material or its material has none.
void TAV_Ms3d_model::UserShaderProgramBeg(ms3d_group_t* g) {
  if (!g) return;
  if (g->material && g->material->shader_begin) g->material->shader_begin(g);
  else if (g_ms3d_data.custom_shader_begin) g_ms3d_data.custom_shader_begin(g);
}

// The end callback is chosen by the same rule as in UserShaderProgramBeg, so each group gets the
// end that matches its begin.
void TAV_Ms3d_model::UserShaderProgramEnd(ms3d_group_t* g) {
  if (!g) return;
  if (g->material && g->material->shader_end) g->material->shader_end(g);
  else if (g_ms3d_data.custom_shader_end) g_ms3d_data.custom_shader_end(g);
}
