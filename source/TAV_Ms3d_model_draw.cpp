// Draw passes of the model: the material pass (each group with its material, then the sub-models
// linked to joints), the geometry passes for the caller's own state, single groups, the
// level-of-detail variants, the immediate-mode pass that skins on the fly and the buffer binding
// for callers that draw groups themselves. Leans on material binding, the joint matrices and
// skinning of the model module, and OpenGL.
#include <GL/glew.h>

#include "TAV_Ms3d_model.h"

namespace {

// Models whose linked sub-models are being drawn right now, innermost last: a link back to one of
// them (a cycle) is skipped, and the chain depth stays within the GL matrix stack.
constexpr int kMaxLinkDepth = 16;
const TAV_Ms3d_model* g_link_stack[kMaxLinkDepth];
int g_link_depth = 0;

bool OnLinkStack(const TAV_Ms3d_model* model) {
  for (int i = 0; i < g_link_depth; i++)
    if (g_link_stack[i] == model) return true;
  return false;
}

// The group's streams for the chosen mode, or false when one is missing.
bool HasStreams(const ms3d_group_t& g, bool buffers) {
  if (buffers) return g.position_buffer && g.normal_buffer && g.uv0_buffer && g.index_buffer;
  return g.positions && g.normals && g.uv0 && g.indices;
}

// Points an array at a buffer object (offset 0) or at client memory.
const void* Source(bool buffers, GLuint buffer, const float* memory) {
  glBindBuffer(GL_ARRAY_BUFFER, buffers ? buffer : 0);
  return buffers ? nullptr : memory;
}

// Sets `flag` for the lifetime of the guard and clears it afterwards.
struct Busy {
  explicit Busy(uint8_t& flag) : f(flag) { f = 1; }
  ~Busy() { f = 0; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
  uint8_t& f;
};

}  // namespace

// The model drawn for a level of detail: level 0, a negative level or a model without levels is
// the model itself; level k is level-of-detail model k - 1, the last one above the count.
static TAV_Ms3d_model* LevelModel(TAV_Ms3d_model* model, int level) {
  if (level <= 0 || model->num_lods <= 0 || !model->lods) return model;
  if (level > model->num_lods) level = model->num_lods;
  return &model->lods[level - 1];
}

// Draws the models linked to joints at the joints' current matrices (anim: animated ones with the
// immediate-mode pass).
static void DrawLinks(TAV_Ms3d_model* model, bool anim) {
  if (model->num_links <= 0 || !model->link_joints || !model->link_models) return;
  if (g_link_depth >= kMaxLinkDepth) return;
  g_link_stack[g_link_depth++] = model;
  for (int j = 0; j < model->num_links; j++) {
    TAV_Ms3d_model* linked = model->link_models[j];
    const int joint = model->link_joints[j];
    if (!linked || joint < 0 || joint >= model->num_joints || !model->joints) continue;
    if (OnLinkStack(linked)) continue;
    float m[4][4];
    model->GetJointMatrixGlobal(joint, m);
    glPushMatrix();
    glMultMatrixf(&m[0][0]);
    if (anim && linked->animated) linked->RenderAnim();
    else linked->Render();
    glPopMatrix();
  }
  g_link_depth--;
}

// ---------------------------------------------------------------------------------------------
// Material pass and group draws
// ---------------------------------------------------------------------------------------------

void TAV_Ms3d_model::Render() {
  Busy guard(busy);
  BaseRender();
}

void TAV_Ms3d_model::BaseRender() {
  const bool blendWasOn = glIsEnabled(GL_BLEND) == GL_TRUE;
  const bool lightingWasOn = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  if (depth_mask_mode == 2) glDepthMask(GL_FALSE);
  // Only a drawable model's groups are drawn; an empty record still draws its links.
  if (groups && ready_state == use_buffers + 1) {
    for (int i = 0; i < num_groups; i++) {
      if (BindMaterial(groups[i].material_index, blendWasOn, lightingWasOn)) BaseRenderGroup(i);
      if (groups[i].material) BackMaterial(groups[i].material, blendWasOn);
    }
  }
  if (depth_mask_mode == 2) glDepthMask(GL_TRUE);
  if (lightingWasOn) glEnable(GL_LIGHTING);
  else glDisable(GL_LIGHTING);
  if (blendWasOn) glEnable(GL_BLEND);
  else glDisable(GL_BLEND);
  DrawLinks(this, false);
}

void TAV_Ms3d_model::RenderGroup(int group) {
  if (ready_state != use_buffers + 1) return;
  Busy guard(busy);
  BaseRenderGroup(group);
}

void TAV_Ms3d_model::BaseRenderGroup(int group) {
  ms3d_group_t* g = GetGroup(group);
  if (!g || !g->visible) return;
  const ms3d_material_t* mat = g->material;
  const bool shader =
      g_ms3d_data.shader_mode ||
      (g_ms3d_data.shader_flag_mode && mat && (mat->comment_flags & g_ms3d_data.shader_flag_mask));
  if (shader) UserShaderProgramBeg(g);

  const bool buffers = use_buffers != 0;
  // Unit 1 takes the second coordinate set when the model has one and the material is opaque;
  // a group without that stream draws without it.
  const bool unitOne = extra_uv_sets != 0 && mat && mat->transparent != 1;
  const bool secondSet = unitOne && (buffers ? g->uv1_buffer != 0 : g->uv1 != nullptr);
  if (HasStreams(*g, buffers)) {
    if (!buffers) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, Source(buffers, g->position_buffer, g->positions));
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, Source(buffers, g->normal_buffer, g->normals));
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, Source(buffers, g->uv0_buffer, g->uv0));
    if (secondSet) {
      glClientActiveTexture(GL_TEXTURE1);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, 0, Source(buffers, g->uv1_buffer, g->uv1));
    }
    const void* elements = nullptr;
    if (buffers) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->index_buffer);
    } else {
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      elements = g->indices;
    }
    glDrawElements(TAV_Ms3d_RenderMode, static_cast<GLsizei>(g->num_corners), GL_UNSIGNED_INT,
                   elements);

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // The group's buffers go unbound again: a later draw from client memory must not read them.
    if (buffers) {
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    TAV_Ms3d_PolygonsCounter += static_cast<int>(g->num_triangles);
  }
  if (unitOne) {
    glClientActiveTexture(GL_TEXTURE1);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
  }
  glClientActiveTexture(GL_TEXTURE0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);

  if (shader) {
    UserShaderProgramEnd(g);
    if ((mat && mat->shader_begin) || g_ms3d_data.custom_shader_begin) glUseProgram(0);
  }
}

// ---------------------------------------------------------------------------------------------
// Geometry passes
// ---------------------------------------------------------------------------------------------

void TAV_Ms3d_model::RenderGeometry() {
  if (!use_buffers || ready_state != 2) return;
  Busy guard(busy);
  BaseRenderGeometry();
}

void TAV_Ms3d_model::BaseRenderGeometry() {
  if (!groups) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  for (int i = 0; i < num_groups; i++) {
    const ms3d_group_t& g = groups[i];
    if (!g.position_buffer || !g.normal_buffer || !g.uv0_buffer) continue;
    glBindBuffer(GL_ARRAY_BUFFER, g.position_buffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, g.normal_buffer);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, g.uv0_buffer);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    glDrawArrays(TAV_Ms3d_RenderMode, 0, static_cast<GLsizei>(g.num_corners));
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TAV_Ms3d_model::RenderGeometryGroup(int group) {
  if (!use_buffers || ready_state != 2) return;
  Busy guard(busy);
  BaseRenderGeometryGroup(group);
}

void TAV_Ms3d_model::BaseRenderGeometryGroup(int group) {
  const ms3d_group_t* g = GetGroup(group);
  if (!g || !g->position_buffer || !g->normal_buffer || !g->uv0_buffer) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, g->position_buffer);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, g->normal_buffer);
  glNormalPointer(GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, g->uv0_buffer);
  glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  glDrawArrays(TAV_Ms3d_RenderMode, 0, static_cast<GLsizei>(g->num_corners));
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// ---------------------------------------------------------------------------------------------
// Level-of-detail variants
// ---------------------------------------------------------------------------------------------

void TAV_Ms3d_model::Render(int level) {
  Busy guard(busy);
  TAV_Ms3d_model* m = LevelModel(this, level);
  m->Render();
  busy = 1;  // the level's pass may be this model's own
}

void TAV_Ms3d_model::RenderGeometry(int level) {
  Busy guard(busy);
  TAV_Ms3d_model* m = LevelModel(this, level);
  m->RenderGeometry();
  busy = 1;
}

void TAV_Ms3d_model::RenderGroup(int group, int level) {
  Busy guard(busy);
  TAV_Ms3d_model* m = LevelModel(this, level);
  if (m->ready_state == m->use_buffers + 1) m->BaseRenderGroup(group);
}

// ---------------------------------------------------------------------------------------------
// Immediate-mode pass
// ---------------------------------------------------------------------------------------------

void TAV_Ms3d_model::RenderAnim() {
  if (ready_state != use_buffers + 1) return;
  Busy guard(busy);
  const bool blendWasOn = glIsEnabled(GL_BLEND) == GL_TRUE;
  const bool lightingWasOn = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  for (int i = 0; groups && i < num_groups; i++) {
    const ms3d_group_t& g = groups[i];
    BindMaterial(g.material_index, blendWasOn, lightingWasOn);
    glBegin(TAV_Ms3d_RenderMode);
    for (uint32_t t = 0; g.triangle_indices && t < g.num_triangles; t++) {
      const int32_t ti = g.triangle_indices[t];
      if (ti < 0 || static_cast<uint32_t>(ti) >= num_triangles) continue;
      const ms3d_triangle_t& tri = triangles[ti];
      for (int c = 2; c >= 0; c--) {
        const int32_t vi = tri.vertex_indices[c];
        if (vi < 0 || static_cast<uint32_t>(vi) >= num_vertices) continue;
        const ms3d_vertex_t* v = &vertices[vi];
        float normal[3], position[3];
        if (weight_animation) {
          TransformNormal(v, tri.normals[c], normal);
          TransformVertex(v, position);
        } else {
          TransformNormalNW(v, tri.normals[c], normal);
          TransformVertexNW(v, position);
        }
        glTexCoord2f(tri.s[c], tri.t[c]);
        glNormal3fv(normal);
        glVertex3fv(position);
      }
    }
    glEnd();
    if (g.material) BackMaterial(g.material, blendWasOn);
  }
  if (lightingWasOn) glEnable(GL_LIGHTING);
  else glDisable(GL_LIGHTING);
  if (blendWasOn) glEnable(GL_BLEND);
  else glDisable(GL_BLEND);
  DrawLinks(this, true);
}

// ---------------------------------------------------------------------------------------------
// Buffer binding for callers that draw groups themselves
// ---------------------------------------------------------------------------------------------

// The group whose buffer objects can be bound, or null.
static ms3d_group_t* BufferGroup(TAV_Ms3d_model* model, int group) {
  if (!model->use_buffers || model->ready_state != 2) return nullptr;
  return model->GetGroup(group);
}

void TAV_Ms3d_model::BindBufferBeg(int group) {
  busy = 1;
  BaseBindBufferBeg(group);
}
void TAV_Ms3d_model::BindBufferVertBeg(int group) {
  busy = 1;
  BaseBindBufferVertBeg(group);
}
void TAV_Ms3d_model::BindBufferNormalBeg(int group) {
  busy = 1;
  BaseBindBufferNormalBeg(group);
}
void TAV_Ms3d_model::BindBufferTexcoordBeg(int group) {
  busy = 1;
  BaseBindBufferTexcoordBeg(group);
}
void TAV_Ms3d_model::BindBufferEnd() {
  BaseBindBufferEnd();
  busy = 0;
}

void TAV_Ms3d_model::BaseBindBufferBeg(int group) {
  BaseBindBufferVertBeg(group);
  BaseBindBufferNormalBeg(group);
  BaseBindBufferTexcoordBeg(group);
}

void TAV_Ms3d_model::BaseBindBufferVertBeg(int group) {
  const ms3d_group_t* g = BufferGroup(this, group);
  if (!g || !g->position_buffer) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, g->position_buffer);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
}

void TAV_Ms3d_model::BaseBindBufferNormalBeg(int group) {
  const ms3d_group_t* g = BufferGroup(this, group);
  if (!g || !g->normal_buffer) return;
  glEnableClientState(GL_NORMAL_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, g->normal_buffer);
  glNormalPointer(GL_FLOAT, 0, nullptr);
}

void TAV_Ms3d_model::BaseBindBufferTexcoordBeg(int group) {
  const ms3d_group_t* g = BufferGroup(this, group);
  if (!g || !g->uv0_buffer) return;
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, g->uv0_buffer);
  glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
}

void TAV_Ms3d_model::BaseBindBufferEnd() {
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TAV_Ms3d_model::RenderBufferGeometry(int group) {
  const ms3d_group_t* g = BufferGroup(this, group);
  if (!g) return;
  glDrawArrays(TAV_Ms3d_RenderMode, 0, static_cast<GLsizei>(g->num_corners));
}

// Debug drawings that the engine leaves empty.
void TAV_Ms3d_model::RenderNormals(float) {}
void TAV_Ms3d_model::RenderTangents(float) {}
void TAV_Ms3d_model::RenderJoints() {}
void TAV_Ms3d_model::RenderJointsSkeleton() {}
