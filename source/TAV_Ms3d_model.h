// The engine's model: one MilkShape 3D model (vertices, triangles, groups, materials, skeleton with
// keys), its bounding data, animation and transition state, per-group render arrays and buffer
// objects, level-of-detail, element and linked sub-models, plus the model module's process-wide
// switches and the material comment language. Leans on the math library for joint matrices, the
// text utilities for comments and paths, the texture cache for material textures and OpenGL.
#pragma once

#include <cstddef>
#include <cstdint>

class dVector;
class dMatrix;
struct TAV_surface;
class TAV_Ms3d_model;
class TAV_Ms3d_joint_animation;
struct ms3d_group_t;

// Callback run around the drawing of one group (shader programs of the application).
typedef void (*TAV_Ms3d_GroupCallback)(ms3d_group_t* group);

// ---------------------------------------------------------------------------------------------
// Sub-records
// ---------------------------------------------------------------------------------------------

struct ms3d_vertex_t {
  uint8_t flags;
  float position[3];          // rest position, model space
  int8_t bone;                // joint that moves the vertex, -1 none
  uint8_t reference_count;
  int8_t extra_bones[3];      // three more joints, -1 none
  uint8_t weights[3];         // percent weights of bone, extra_bones[0], extra_bones[1]
  uint32_t extra;             // extra value of vertex extra sub-versions 2 and 3
  uint32_t extra2;            // second extra value of vertex extra sub-version 3
};

struct ms3d_triangle_t {
  uint16_t flags;
  int32_t vertex_indices[3];
  float normals[3][3];        // per corner
  float s[3], t[3];           // first texture-coordinate set, per corner
  float s1[3], t1[3];         // second set (models with extra_uv_sets 1)
  uint8_t smoothing_group;
  uint8_t group_index;
  uint8_t lit;                // faces the light (stencil shadows)
  int32_t neighbours[3];      // triangle sharing each edge, -1 none (stencil shadows)
  float plane[4];             // plane of the triangle (stencil shadows)
};

struct ms3d_material_t;

struct ms3d_group_t {
  char* name;                 // owned
  uint8_t flags;
  uint32_t* indices;          // draw index per corner
  int32_t* triangle_indices;  // model triangle index of each of the group's triangles, owned
  uint32_t num_triangles;
  int32_t material_index;     // -1 none
  TAV_Ms3d_model* model;      // the model that holds the group
  float* positions;           // 3 floats per corner
  float* normals;             // 3 floats per corner
  float* tangents;            // 3 floats per corner
  float* uv0;                 // 2 floats per corner
  float* uv1;                 // 2 floats per corner
  ms3d_material_t* material;  // null when material_index is out of range
  float* bone_ids;            // 4 floats per corner (GPU skinning)
  float* bone_weights;        // 4 floats per corner (GPU skinning)
  uint32_t num_corners;       // three per triangle
  uint32_t normal_buffer, position_buffer, uv0_buffer, uv1_buffer, tangent_buffer, index_buffer,
      bone_id_buffer, bone_weight_buffer;
  uint8_t visible;
  int32_t comment_flags;      // 0x01 "#cf", 0x02 "#ns"
  char* comment;              // owned, null when none
};

// Texture slot numbers, in the memory order of the three slot arrays of a material.
enum {
  TAV_MS3D_SLOT_TEXTURE = 0,
  TAV_MS3D_SLOT_ALPHAMAP = 1,
  TAV_MS3D_SLOT_UNIT1 = 2,
  TAV_MS3D_SLOT_UNIT3 = 3,
  TAV_MS3D_SLOT_UNIT2 = 4,
  TAV_MS3D_SLOT_UNIT4 = 5,
  TAV_MS3D_SLOT_UNIT5 = 6,
  TAV_MS3D_SLOTS = 7
};

// Material comment flags.
enum {
  TAV_MS3D_MAT_ENV = 0x01,
  TAV_MS3D_MAT_MASK = 0x02,
  TAV_MS3D_MAT_CULL = 0x04,
  TAV_MS3D_MAT_NOLIGHT = 0x08,
  TAV_MS3D_MAT_NOSHADOW = 0x10,
  TAV_MS3D_MAT_FORCEALPHA = 0x20
};

// Group comment flags.
enum { TAV_MS3D_GROUP_NOCOLLISION = 0x01, TAV_MS3D_GROUP_NOSHADOW = 0x02 };

struct ms3d_material_t {
  char* name;                 // owned
  float ambient[4], diffuse[4], specular[4], emissive[4];
  float shininess;
  float transparency;         // 1 opaque
  uint8_t force_alpha_color[3];
  uint8_t mode;               // 0 plain, 1 sphere map, 2 cube map
  uint32_t comment_flags;
  // The seven slots: file names (owned, null when empty), GL names, surfaces.
  char* texture;
  char* alphamap;
  char* texture_unit1;
  char* texture_unit3;
  char* texture_unit2;
  char* texture_unit4;
  char* texture_unit5;
  uint32_t texture_id;
  uint32_t alphamap_id;
  uint32_t texture_unit1_id;
  uint32_t texture_unit3_id;
  uint32_t texture_unit2_id;
  uint32_t texture_unit4_id;
  uint32_t texture_unit5_id;
  uint32_t cube_map_id;
  TAV_surface* surfaces[TAV_MS3D_SLOTS];
  uint8_t surface_state[TAV_MS3D_SLOTS];
  uint8_t texture_owned[TAV_MS3D_SLOTS + 1];  // the seven slots, then the cube map
  TAV_Ms3d_GroupCallback shader_begin;
  TAV_Ms3d_GroupCallback shader_end;
  uint8_t transparent;
  int16_t blend_sfactor, blend_dfactor;
  float alpha_ref;
  float cube_factor;
  int16_t texturing_type[3];
  int16_t texturing_coord[3];
  float texturing_factor[3];
  char* comment;              // owned, null when none

  // Slot access in memory order (TAV_MS3D_SLOT_...): the file name and the GL name of a slot.
  char*& SlotName(int slot);
  uint32_t& SlotId(int slot);
};

struct ms3d_JointKey_t {
  float time;                 // frames
  float value[3];
};

struct ms3d_JointKeyFrame_t {
  float* tangents;            // six floats per position key: incoming xyz, outgoing xyz
  ms3d_JointKey_t* rotation_keys;
  ms3d_JointKey_t* position_keys;
  uint16_t num_rotation_keys;
  uint16_t num_position_keys;
};

struct ms3d_joint_t {
  uint8_t flags;
  char* name;                 // owned
  char* parent_name;          // owned
  float rotation[3];          // rest rotation relative to the parent, Euler angles (radians)
  float position[3];          // rest position relative to the parent
  float current_rotation[3];  // pose last evaluated (transitions)
  float current_position[3];
  ms3d_JointKeyFrame_t* keyframes;  // owned when the model's owns_keyframes is set
  float color[3];
  int32_t parent;             // -1 for a root
  float matrix_local_skeleton[3][4];
  float matrix_global_skeleton[3][4];
  float matrix_local[3][4];
  float matrix_global[3][4];
  char* comment;              // owned, null when none
};

// One triangle of a stencil shadow mesh.
struct ms3d_shadow_record_t {
  int32_t vertex_indices[3];
  float normals[3][3];
};

struct float3_t {
  float x, y, z;
};
struct float4_t {
  float x, y, z, w;
};

// ---------------------------------------------------------------------------------------------
// The model
// ---------------------------------------------------------------------------------------------

class TAV_Ms3d_model {
 public:
  TAV_Ms3d_model();
  virtual ~TAV_Ms3d_model();
  // A model owns its arrays; Clone is the copy.
  TAV_Ms3d_model(const TAV_Ms3d_model&) = delete;
  TAV_Ms3d_model& operator=(const TAV_Ms3d_model&) = delete;

  // --- record, bounding data, paths
  void Clear();
  void CalculateSizeData();
  void Center();
  void LoadedForce();
  uint8_t Thread();
  uint8_t Loaded();
  uint8_t LoadedSurface();
  // New string (delete[]): the folder of modelPath followed by name; null when name is empty.
  static char* GetFilePath(const char* name, const char* modelPath);
  static void PrepareFilePath(char*& out, const char* name, const char* modelPath);

  // --- MS3D reader and writer, packed format
  bool BaseLoad(const char* path, bool threaded);
  bool Save(const char* path);
  bool Export_G3d(const char* path);
  bool Import_G3d(const char* path, bool threaded);

  // --- unload and clone
  bool Unload(unsigned tries);
  void BaseUnload();
  void DeleteJointKeyFrame();
  void DeleteMaterials();
  void DeleteGroups();
  void DeleteJoints();
  bool Clone(TAV_Ms3d_model* source);

  // --- materials
  bool BindMaterial(int material, bool blendWasOn, bool lightingWasOn);
  bool BindMaterial(int material);
  void BackMaterial(ms3d_material_t* material, bool blendWasOn);
  void SetDiffuseAlphaColor(float alpha);
  float GetDiffuseAlphaColor();
  void SetCubeMap(unsigned cubeTexture, int material, float factor);
  void UserShaderProgramBeg(ms3d_group_t* group);
  void UserShaderProgramEnd(ms3d_group_t* group);

  // --- material textures
  void LoadTextures();
  void FreeTextures();
  void LoadSurfaces();
  void FreeSurfaces();
  void GenerateTextures();
  void DynamicGenerateTextures();
  void BaseLoadTextures();
  void BaseFreeTextures();
  void BaseLoadSurfaces();
  void BaseGenerateTextures();
  void BaseDynamicGenerateTextures();
  void BaseFreeSurfaces();
  void ReplaceTexture(ms3d_material_t* material, const char* path);
  void ReplaceTexture(ms3d_material_t* material, unsigned id);
  void ReplaceSurface(ms3d_material_t* material, const char* path);

  // --- render arrays and buffer objects
  void ArrayBuffer();
  void BuildVBO();
  void FreeArrayBuffer();
  void CalculateTangentAndBinormal(ms3d_triangle_t* triangle, int group, unsigned corner);
  void ArrayBufferTexCoord1(bool force);
  void SaveLightMapData(const char* path);
  bool LoadLightMapData(const char* path);

  // --- drawing
  void Render();
  void BaseRender();
  void RenderGeometry();
  void BaseRenderGeometry();
  void RenderGeometryGroup(int group);
  void BaseRenderGeometryGroup(int group);
  void RenderGroup(int group);
  void BaseRenderGroup(int group);
  void Render(int level);
  void RenderGeometry(int level);
  void RenderGroup(int group, int level);
  void RenderAnim();
  void BindBufferBeg(int group);
  void BindBufferVertBeg(int group);
  void BindBufferNormalBeg(int group);
  void BindBufferTexcoordBeg(int group);
  void BindBufferEnd();
  void BaseBindBufferBeg(int group);
  void BaseBindBufferVertBeg(int group);
  void BaseBindBufferNormalBeg(int group);
  void BaseBindBufferTexcoordBeg(int group);
  void BaseBindBufferEnd();
  void RenderBufferGeometry(int group);
  void RenderNormals(float scale);
  void RenderTangents(float scale);
  void RenderJoints();
  void RenderJointsSkeleton();

  // --- stencil shadow volumes
  void GenerateShadowVolume();
  float3_t CalculateNormal(const float* a, const float* b, const float* c);
  bool LoadShadowDataCache(const char* path);
  bool SaveShadowDataCache(const char* path);
  void ArrayShadowBuffer();
  void FreeArrayShadowBuffer();
  void CalcVisiblePlane(float* light);
  void CalcVisiblePlaneAnim(float* light);
  void UpdateStencilShadowData();
  void UpdateAnimationStencilShadowData();
  void RenderShadow(bool caps);
  void RenderShadowAnim(bool caps);
  void RenderShadowVolume();

  // --- queries
  uint16_t GetNumGroups() const;
  uint16_t GetNumMaterials() const;
  uint16_t GetNumJoints() const;
  uint32_t GetNumTriangles() const;
  uint32_t GetNumVertices() const;
  ms3d_group_t* GetGroup(int i);
  ms3d_material_t* GetMaterial(int i);
  ms3d_joint_t* GetJoint(int i);
  ms3d_triangle_t* GetTriangle(unsigned int i);
  ms3d_vertex_t* GetVertex(int i);
  int GetGroupNumTriangles(int group);
  int GetGroupNumTriangles(ms3d_group_t* group);
  int GetGroupTriangleIndex(int group, unsigned int k);
  int GetGroupTriangleIndex(ms3d_group_t* group, unsigned int k);
  int GetTriangleVertexIndex(unsigned int triangle, int corner);
  int GetTriangleVertexIndex(ms3d_triangle_t* triangle, int corner);
  int GetGroupMaterialIndex(int group);
  int GetGroupMaterialIndex(ms3d_group_t* group);
  int GetGroupNumVertices(int group);
  int GetGroupNumVertices(ms3d_group_t* group);
  char* GetGroupName(int group);
  char* GetGroupName(ms3d_group_t* group);
  char* GetMaterialName(int material);
  char* GetMaterialName(ms3d_material_t* material);
  char* GetJointName(int joint);
  char* GetJointName(ms3d_joint_t* joint);
  char* GetMaterialComment(int material);
  char* GetMaterialComment(ms3d_material_t* material);
  char* GetJointComment(int joint);
  char* GetJointComment(ms3d_joint_t* joint);
  int GetJointParent(int joint);
  void GetVertexPosition(unsigned int vertex, float* out);
  void GetVertexPosition(ms3d_vertex_t* vertex, float* out);
  float GetJointSize() const;
  int GetTransparencyMode() const;
  float GetAlphaRef() const;
  int FindGroupByName(char const* name);
  int FindMaterialByName(char const* name);
  int FindJointByName(char const* name);
  int FindGroupByComment(char const* text);
  int FindMaterialByComment(char const* text);
  int FindJointByComment(char const* text);
  bool GetJointPosition(int joint, float* out);
  bool GetJointStaticPosition(int joint, float* out);
  int GetJointPositionByName(char const* name, float* out);
  int GetJointPositionByComment(char const* text, float* out);
  int GetJointStaticPositionByName(char const* name, float* out);
  int GetJointStaticPositionByComment(char const* text, float* out);
  int GetJointDataPrefixByName(char const* prefix, char const* format);
  int GetJointDataPrefixByComment(char const* prefix, char const* format);
  int GetJointVertexNum(const char* jointName, char minWeight);
  int GetJointVertex(const char* jointName, char minWeight, float** out);
  void BuilidVertexBox(float (*corners)[3]);
  void AssignUserShaderProgramBeg(int material, TAV_Ms3d_GroupCallback callback);
  void AssignUserShaderProgramEnd(int material, TAV_Ms3d_GroupCallback callback);

  // --- skeleton and keyframe animation
  void SetupJoints();
  void SetupTangents();
  void SetJointAngle(int joint, float* angles);
  void EvaluateJoint(int joint, float frame);
  void SetFrame(float frame);
  void RestartAnimation();
  void StartAnimation(float start);
  void StartAnimation(float start, float end);
  void StartAnimation(float current, float begin, float end);
  void UpdateAnimation(float speed, float step);
  void UpdateAnimation(float speed);
  bool GetDoneAnimation(bool evenWhenLooping);
  float GetFrame();
  float GetCurrentFrame() const;
  float GetBegFrame();
  float GetEndFrame();
  int GetTotalFrames() const;
  float GetAnimationFps() const;
  unsigned GetLastTimeAnimation();
  void SetLastTimeAnimation(int ms);
  bool GetLoopAnimation();
  void SetLoopAnimation(bool loop);
  char GetDirectAnimation();
  void SetDirectAnimation(char direction);
  bool IsAnimation();
  bool IsRagDoll();
  void GetJointMatrixGlobal(int joint, float m[4][4]);
  void GetJointMatrixGlobalSkeleton(int joint, float m[4][4]);
  void GetJointMatrixLocal(int joint, float m[4][4]);
  void GetJointMatrixLocalSkeleton(int joint, float m[4][4]);
  void SetJointMatrixGlobal(int joint, float m[4][4]);
  void SetJointMatrixLocal(int joint, float m[4][4]);

  // --- skinning
  void TransformVertexNW(ms3d_vertex_t const* vertex, float* out) const;
  void TransformNormalNW(ms3d_vertex_t const* vertex, float const* normal, float* out) const;
  void TransformVertex(ms3d_vertex_t const* vertex, float* out) const;
  void TransformNormal(ms3d_vertex_t const* vertex, float const* normal, float* out) const;
  void FillJointIndicesAndWeights(ms3d_vertex_t const* vertex, int* joints, int* weights) const;
  void UpdateAnimationData();
  void UpdateAnimationData(TAV_Ms3d_model* pose);
  void CalculateJointsMatrix();
  float* GetJointsMatrix();
  void SetWeightAnimation(bool on);
  bool GetWeightAnimation();
  void SetUpdateAnimationMode(bool on);
  bool GetUpdateAnimationMode();

  // --- transitions and joint-animation sets
  bool SetJointAnimation(TAV_Ms3d_model* source, bool immediate, float start, float begin,
                         float end);
  bool SetJointAnimation(TAV_Ms3d_joint_animation* source, bool immediate, float start,
                         float begin, float end);
  void ResetJointAnimation();
  void InitTransition(TAV_Ms3d_model* skeleton, int keys);
  void SetKeyFrame(int k);
  void CopyKeyFrame(TAV_Ms3d_model* source, int sourceKey, int k);
  void CopyKeyFrame(TAV_Ms3d_joint_animation* source, int sourceKey, int k);
  void CopyKeyFrame(ms3d_JointKeyFrame_t* pose, int k);
  bool SaveAnimation(char const* path);

  // --- sub-models and loading
  bool Load(char const* path, bool deferBuffers);
  bool InitLods(int n);
  void DeleteLods();
  int GetNumLods();
  TAV_Ms3d_model* GetLod(int i);
  bool InitElements(int n);
  void DeleteElements();
  int GetNumElements();
  TAV_Ms3d_model* GetElement(int i);
  bool InitLinks(int n);
  void DeleteLinks();
  int GetNumLinks();
  bool Link(int slot, char const* jointName, TAV_Ms3d_model* model);
  bool Link(int slot, int joint, TAV_Ms3d_model* model);
  bool UnLink(int slot);
  TAV_Ms3d_model* GetLink(int slot);
  int GetLinkJointNum(int slot);

  // --- mesh deformation and comment arguments
  void ChangeGeometry(TAV_Ms3d_model* source);
  void ChangeGeometry(dVector centre, dVector direction, float offset, float scale, float radius);
  bool IsArgumentByComment(const char* keyword, const char* value);
  void GetMinMaxBox2d(dMatrix matrix, int& minX, int& minY, int& maxX, int& maxY);

  // --- fields, in the record's order
  uint8_t extra_uv_sets = 0;
  uint8_t has_lods = 0;
  uint8_t use_buffers = 0;
  uint8_t rag_doll = 0;
  uint8_t animated = 0;
  int32_t depth_mask_mode = 0;
  uint32_t last_time = 0;
  float begin_frame = 0;
  float end_frame = 0;
  float center[3] = {0, 0, 0};
  float radius = 0;
  float radius_origin = 0;
  float box_min[3] = {0, 0, 0};
  float box_max[3] = {0, 0, 0};
  uint8_t abort_textures = 0;
  float diffuse_alpha_color = 0;
  uint8_t direction = 0;
  uint8_t weight_animation = 0;
  uint8_t ping_pong_back = 0;
  uint8_t done_state = 0;
  int32_t num_lods = 0;
  TAV_Ms3d_model* lods = nullptr;        // array of num_lods, owned
  int32_t num_elements = 0;
  TAV_Ms3d_model* elements = nullptr;    // array of num_elements, owned
  int32_t num_links = 0;
  int32_t* link_joints = nullptr;
  TAV_Ms3d_model** link_models = nullptr;  // not owned
  ms3d_vertex_t* vertices = nullptr;
  ms3d_triangle_t* triangles = nullptr;
  ms3d_group_t* groups = nullptr;
  ms3d_material_t* materials = nullptr;
  ms3d_joint_t* joints = nullptr;
  float shadow_light[4] = {0, 0, 0, 0};
  ms3d_shadow_record_t* shadow_records = nullptr;
  uint32_t shadow_normal_buffer = 0;
  uint32_t shadow_position_buffer = 0;
  uint32_t shadow_index_buffer = 0;
  int32_t shadow_record_count = 0;
  uint32_t silhouette_buffer = 0;
  uint32_t cap_buffer = 0;
  int32_t silhouette_vertex_count = 0;
  int32_t cap_vertex_count = 0;
  uint32_t num_vertices = 0;
  uint32_t num_triangles = 0;
  uint16_t num_groups = 0;
  uint16_t num_materials = 0;
  uint16_t num_joints = 0;
  float animation_fps = 24;
  float current_frame = 1;
  int32_t total_frames = 0;
  uint8_t loop_animation = 0;
  uint8_t owns_keyframes = 0;
  float joint_size = 1;
  int32_t transparency_mode = 0;
  float alpha_ref = 0.6f;
  char* comment = nullptr;
  char* file_path = nullptr;
  int32_t joint_extra_version = 0;
  int32_t model_extra_version = 0;
  int32_t vertex_extra_version = 0;
  int32_t comment_version = 0;
  uint8_t gpu_skinning = 0;
  uint8_t owns_joint_matrices = 0;
  float* joint_matrices = nullptr;       // 16 floats (one dMatrix) per joint, owned
  uint8_t transition_enabled = 0;
  uint8_t transition_running = 0;
  float pending_start = 0;
  float pending_begin = 0;
  float pending_end = 0;
  TAV_Ms3d_model* pending_model = nullptr;
  TAV_Ms3d_joint_animation* pending_joint_animation = nullptr;
  uint8_t busy = 0;
  uint8_t threaded_load = 0;
  uint8_t ready_state = 0;
  uint8_t surface_state = 0;
};

// ---------------------------------------------------------------------------------------------
// Joint-animation set
// ---------------------------------------------------------------------------------------------

class TAV_Ms3d_joint_animation {
 public:
  TAV_Ms3d_joint_animation();
  ~TAV_Ms3d_joint_animation();
  TAV_Ms3d_joint_animation(const TAV_Ms3d_joint_animation&) = delete;
  TAV_Ms3d_joint_animation& operator=(const TAV_Ms3d_joint_animation&) = delete;

  void Unload();
  bool Load(char const* path);
  bool Save(char const* path);
  void SetupTangents();
  int GetTotalFrames();
  float GetAnimationFps();
  int GetNumJoints();
  bool GetLoopAnimation();
  void SetLoopAnimation(bool loop);
  ms3d_JointKeyFrame_t** GetJoint(int i);

  uint8_t loop_animation = 0;
  int32_t total_frames = 0;
  float animation_fps = 0;
  uint16_t num_joints = 0;
  ms3d_JointKeyFrame_t** keyframes = nullptr;  // one owned record per joint
};

// ---------------------------------------------------------------------------------------------
// Module switches
// ---------------------------------------------------------------------------------------------

struct ms3d_data_t {
  uint8_t lod_search;
  uint8_t buffer_objects;
  uint8_t shader_mode;
  uint8_t env_mode;
  uint8_t shader_flag_mode;
  uint8_t force_blend;
  uint8_t force_return;
  uint8_t shadow;
  uint8_t shadow_cache;
  uint8_t shadow_buffers;
  uint8_t bone_id_buffers;
  uint8_t weight_buffers;
  uint8_t update_animation_mode;
  uint8_t transitions;
  float transition_speed;
  uint8_t textured;
  uint8_t blend;
  float model_view_matrix[16];
  float cube_map_matrix[16];
  TAV_Ms3d_GroupCallback custom_shader_begin;
  TAV_Ms3d_GroupCallback custom_shader_end;
  uint32_t shader_flag_mask;
  uint32_t refraction;
  uint32_t shadow_map_pcf;
  uint8_t color_override;
  uint8_t color_multiply;
  float color_rgba[4];
};

extern ms3d_data_t g_ms3d_data;
extern unsigned TAV_Ms3d_RenderMode;   // GL primitive of every group draw, GL_TRIANGLES at start
extern int TAV_Ms3d_PolygonsCounter;   // triangles drawn since the last reset
// Magic text (written without terminator) and version of the engine's gzip model format.
extern const char TAV_ModelName[];
extern const float TAV_ModelVersion;

void TAV_Ms3d_Init(bool bufferObjects);
void TAV_Ms3d_Free();
void TAV_Ms3d_ForceColor(float* rgba);
void TAV_Ms3d_MultColor(float* rgba);
void TAV_Ms3d_FreeColor();
void TAV_Ms3d_SetRenderMode(unsigned mode);
unsigned TAV_Ms3d_GetRenderMode();
void TAV_Ms3d_ResetPolygonCounter();
int TAV_Ms3d_GetPolygonCounter();
void TAV_Ms3d_SetRefraction(unsigned value);
void TAV_Ms3d_SetShadowMapPCF(unsigned value);
void TAV_Ms3d_SetModelViewMatrix(float* modelView, float* cubeMap);
void TAV_Ms3d_SetShaderMode(bool on);
bool TAV_Ms3d_GetShaderMode();
void TAV_Ms3d_Textured(char mode);
char TAV_Ms3d_Textured();
void TAV_Ms3d_SetEnvMode(bool on);
bool TAV_Ms3d_GetEnvMode();
void TAV_Ms3d_SetUpdateAnimationMode(bool on);
bool TAV_Ms3d_GetUpdateAnimationMode();
void TAV_Ms3d_SetTransitionSpeed(float speed);
float TAV_Ms3d_GetTransitionSpeed();
void TAV_Ms3d_ForceBlend(bool on);
bool TAV_Ms3d_ForceBlend();
void TAV_Ms3d_ForceReturn(bool on);
bool TAV_Ms3d_ForceReturn();
void TAV_Ms3d_EnableLOD(bool on);
bool TAV_Ms3d_EnableLOD();
void TAV_Ms3d_EnableBlend(bool on);
bool TAV_Ms3d_EnableBlend();
void TAV_Ms3d_EnableShadow(bool on);
bool TAV_Ms3d_EnableShadow();
void TAV_Ms3d_EnableShadowCache(bool on);
bool TAV_Ms3d_EnableShadowCache();
void TAV_Ms3d_EnableShadowVBO(bool on);
bool TAV_Ms3d_EnableShadowVBO();
void TAV_Ms3d_EnableBoneIdVBO(bool on);
bool TAV_Ms3d_EnableBoneIdVBO();
void TAV_Ms3d_EnableWeightVBO(bool on);
bool TAV_Ms3d_EnableWeightVBO();
void TAV_Ms3d_EnableTransition(bool on);
bool TAV_Ms3d_EnableTransition();
void TAV_Ms3d_AssignCustomShaderProgramBeg(TAV_Ms3d_GroupCallback callback);
void TAV_Ms3d_AssignCustomShaderProgramEnd(TAV_Ms3d_GroupCallback callback);

// ---------------------------------------------------------------------------------------------
// Material comments
// ---------------------------------------------------------------------------------------------

// Parses a material comment; returns bits 1, 2, 4, 8 for "#TextureUnit2".."#TextureUnit5" stored.
int TAV_Ms3d_CreateMatrialFlag(ms3d_material_t* material, const char* comment,
                               const char* modelPath);
void TAV_Ms3d_CreateGroupFlag(ms3d_group_t* group);
int TAV_Ms3d_GetTexturingType(const char* word);
int16_t TAV_Ms3d_GetBlendType(const char* word);

// ---------------------------------------------------------------------------------------------
// Small vector helpers
// ---------------------------------------------------------------------------------------------

float TAV_Ms3d_dotProduct(float3_t a, float3_t b);
float TAV_Ms3d_dotProduct(float3_t a, float4_t b);
float3_t TAV_Ms3d_crossProduct(float3_t a, float4_t b);
float TAV_GetDist3d(dVector a, dVector b);
