// The engine's OpenGL layer: the process-wide texture upload settings and the upload primitives,
// the reference-counted texture cache with the file-name based loaders, GLSL program builders
// (from source files or a packed gzip shader file), 2-D drawing helpers and small render states.
// Leans on GLEW/GLU (compatibility profile), the image surfaces and dispatch (tav_image) and the
// window layer (tav) for the swap interval.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>

struct TAV_surface;

// ---------------------------------------------------------------------------------------------
// Texture upload settings. Callers set what they need before a load and restore the standard
// state afterwards; nothing resets them.

extern bool tav_global_mipmap;             // code 0
extern bool tav_global_alpha;              // code 1: colour-key alpha
extern bool tav_global_stretch;            // code 2: size clamp
extern bool tav_global_texture_2d;         // code 3: texturing (cache loads nothing when off)
extern bool tav_global_texture_suffix;     // code 4
extern bool tav_global_texture_extension;  // code 5
extern int tav_global_filter_min;
extern int tav_global_filter_mag;
extern int tav_global_wrap;
extern int tav_global_env;
extern unsigned char tav_global_alpha_r, tav_global_alpha_g, tav_global_alpha_b;
extern int tav_global_stretch_w, tav_global_stretch_h;
extern int tav_global_anisotropy;
extern int tav_global_anisotropy_max;
// Compressed textures are stored decoded (8 bits a channel): a software renderer decodes a DXT
// block for every texel it filters, several times the cost of reading plain texels.
extern bool tav_global_decode_compressed;

// Cube-map face targets, +X, -X, +Y, -Y, +Z, -Z.
extern const GLenum tav_cube_map_directions[6];

void TAV_Enable(int code);
void TAV_Disable(int code);
bool TAV_IsEnable(int code);
void TAV_SetFilter(int filter);
void TAV_SetFilter(int min, int mag);
void TAV_GetFilter(int& min, int& mag);
void TAV_SetWrap(int wrap);
void TAV_SetEnv(int mode);
void TAV_SetStretch(int w, int h);
void TAV_SetAlphaRGB(unsigned char r, unsigned char g, unsigned char b);
bool TAV_CmpAlphaRGB(unsigned char r, unsigned char g, unsigned char b);
void TAV_GetAlphaRGB(unsigned char& r, unsigned char& g, unsigned char& b);
bool TAV_InitAnisotropy();
void TAV_SetAnisotropy(int level);
int TAV_GetAnisotrophy();
int TAV_GetAnisotropyMax();
void TAV_SetDecodeCompressed(bool on);
unsigned int TAV_LoadTextureCubeMap(const char* name, const char* extension);
unsigned int TAV_LoadTextureBumpMap(const char* name);

// Sets GL_UNPACK_ALIGNMENT and GL_PACK_ALIGNMENT to 1 for its lifetime and restores the previous
// values afterwards: the engine's pixel rows are packed, GL's default row alignment is 4.
class TAV_PackedRows {
 public:
  TAV_PackedRows();
  ~TAV_PackedRows();
  TAV_PackedRows(const TAV_PackedRows&) = delete;
  TAV_PackedRows& operator=(const TAV_PackedRows&) = delete;

 private:
  GLint unpack_;
  GLint pack_;
};

// ---------------------------------------------------------------------------------------------
// Upload primitives. Pixel buffers returned here are plain heap blocks: release them with free().

unsigned int TAV_GenTexture(int width, int height, int format, void* pixels);
unsigned int TAV_GenTexture(TAV_surface* surface);
unsigned int TAV_GenTextureDDS(TAV_surface* surface);
// A new RGBA texture whose first `first_channels` channels are those of texture `first` and the
// rest the first channels of texture `second`, level by level in `first`'s mip chain (a second
// texture without a level of that size is rescaled; a texture 0 gives zeros), with the current
// wrap and filters: one read of the packed texture serves two maps sampled at the same place.
unsigned int TAV_PackTextureChannels(unsigned int first, int first_channels, unsigned int second);
unsigned char* TAV_PrepareImage(TAV_surface* surface, int& width, int& height, int& format,
                                bool flipX, bool flipY);
unsigned char* TAV_PrepareImage(TAV_surface* surface, int& width, int& height, int& format);
bool TAV_PrepareNewSize(TAV_surface* surface, int& width, int& height, int& new_width,
                        int& new_height);
unsigned char* TAV_CopySurfaceToData(TAV_surface* surface, int width, int height);
unsigned int TAV_CreateTexture(int width, int height, int type);

// ---------------------------------------------------------------------------------------------
// Texture cache, keyed by the exact file name.

struct t_data {
  char* name;         // owned copy of the key
  unsigned int id;    // GL texture name, 0 when the file could not be decoded
  int32_t refcount;   // holders, at least 1 while in the cache
};

class tav_texture_manager {
 public:
  tav_texture_manager();
  ~tav_texture_manager();
  tav_texture_manager(const tav_texture_manager&) = delete;
  tav_texture_manager& operator=(const tav_texture_manager&) = delete;

  unsigned int load(const char* name, bool flipX, bool flipY);
  unsigned int load(const char* name, TAV_surface* surface, bool flipX, bool flipY);
  bool remove(unsigned int id);
  bool clone(const char* name);

  // Records an entry (copy of name, id, one holder) for a texture the caller made itself, so the
  // cache owns it from then on. False for a null name or a name already cached.
  bool insert(const char* name, unsigned int id);

  // Read access to the entries, in array order.
  size_t size() const { return count_; }
  const t_data* at(size_t index) const { return index < count_ ? &entries_[index] : nullptr; }
  const t_data* find(const char* name) const;

 private:
  t_data* find_entry(const char* name);
  bool append(const char* name, unsigned int id);
  void free_entry(t_data& entry);

  t_data* entries_;
  size_t count_;
  size_t capacity_;
};

extern tav_texture_manager* TAV_TextureManager;
extern char* tav_texture_suffix;
extern char* tav_texture_extension;

bool TAV_InitTextureManager();
void TAV_FreeTextureManager();
unsigned int TAV_LoadTexture(const char* name, bool flipX, bool flipY);
unsigned int TAV_LoadTexture(const char* name);
unsigned int TAV_GenerateTexture(const char* name, TAV_surface* surface);
unsigned int TAV_GenerateTexture(const char* name, TAV_surface* surface, bool flipX, bool flipY);
bool TAV_CloneTexture(const char* name);
void TAV_RemoveTexture(unsigned int id);
unsigned int TAV_CheckTexture(const char* name, bool flipX, bool flipY);
unsigned int TAV_CheckTexture(const char* name, TAV_surface* surface, bool flipX, bool flipY);
unsigned int TAV_LoadTextureAlpha(const char* colourFile, const char* alphaFile);
unsigned int TAV_GenMixedTexture(const char* first, const char* second, const char* mask,
                                 bool flipX, bool flipY);
void TAV_SetTextureSuffix(const char* suffix);
void TAV_SetTextureExtension(const char* extension);
void TAV_FreeTextureSuffix();
void TAV_FreeTextureExtension();

// ---------------------------------------------------------------------------------------------
// GLSL programs. The log callback is called once per compiled shader with the file it came from;
// the pre-link callback after every shader is attached, before linking.

typedef void (*TAV_ShaderLogCallback)(unsigned int shader, const char* file);
typedef void (*TAV_ShaderPreLinkCallback)(unsigned int program);

unsigned int TAV_LoadFragmentShader(const char* fragmentFile, TAV_ShaderLogCallback log);
unsigned int TAV_LoadGeometryShader(const char* geometryFile, TAV_ShaderLogCallback log);
unsigned int TAV_LoadFragmentVertexShader(const char* fragmentFile, const char* vertexFile,
                                          TAV_ShaderLogCallback log);
unsigned int TAV_LoadFragmentGeometryVertexShader(const char* fragmentFile,
                                                  const char* geometryFile,
                                                  const char* vertexFile,
                                                  TAV_ShaderPreLinkCallback preLink,
                                                  TAV_ShaderLogCallback log);
unsigned int TAV_LoadFragmentTessellationGeometryVertexShader(
    const char* fragmentFile, const char* tessControlFile, const char* tessEvaluationFile,
    const char* geometryFile, const char* vertexFile, TAV_ShaderPreLinkCallback preLink,
    TAV_ShaderLogCallback log);
unsigned int TAV_LoadShaderProgram(const char* packedFile, TAV_ShaderLogCallback log);
bool TAV_GenerateShaderFile(const char* fragmentFile, const char* vertexFile,
                            const char* geometryFile, const char* packedFile, short inputType,
                            short outputType);
bool TAV_GenerateShaderFile(const char* fragmentFile, const char* vertexFile,
                            const char* packedFile);
bool TAV_GenerateShaderFile(const char* fragmentFile, const char* packedFile);

// ---------------------------------------------------------------------------------------------
// 2-D drawing and render states.

void TAV_Beg2dMode();
void TAV_End2dMode();
void TAV_BegEnvMode();
void TAV_EndEnvMode();
void TAV_SimpleFront(float x, float y, float z, float w, float h, float d, float s, float t);
void TAV_SimpleFront_Rev(float x, float y, float z, float w, float h, float d, float s, float t);
void TAV_CreateQuadL(unsigned int, unsigned int, float x, float y, float z, float w, float h,
                     float d, float s, float t);
void TAV_CreateQuad(unsigned int, unsigned int, float x, float y, float z, float w, float h,
                    float d, float s, float t);
void TAV_CreateQuad_Rev(unsigned int, unsigned int, float x, float y, float z, float w, float h,
                        float d, float s, float t);
void TAV_CreateQuad(unsigned int, unsigned int, float x, float y, float z, float w, float h,
                    float d);
void TAV_CreateQuad2d(unsigned int, unsigned int, float x, float y, float w, float h);
float TAV_GetGlMouseX(int x, int width, float scale);
float TAV_GetGlMouseY(int y, int height, float scale);
int TAV_GetVSync();
bool TAV_SetVSync(int interval);
void TAV_WireFrame(bool on);
void TAV_WireFrame();
