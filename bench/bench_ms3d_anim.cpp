// Per-frame cost of an animated person: posing a 32-joint chain with 20 keys per joint (step
// mode), and skinning a 4000-triangle mesh on the CPU with one joint per vertex and blended over
// up to four joints. The model is built in memory, in client-array mode.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "TAV_Ms3d_model.h"

namespace {

// Copies the characters and the terminating zero into a new array of size() + 1 bytes, so each
// joint and group name field gets a C string of its own.
char* Text(const std::string& s) {
  char* out = new char[s.size() + 1];
  memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

// The generator is seeded with 7, so every run builds the same model. Joint i's parent is joint (i
// - 1) / 2, so the 32 joints form a binary tree: joint 5 hangs from j2, joint 31 from j15, and
// joint 0 gets an empty parent name as the root.
void BuildPerson(TAV_Ms3d_model& m) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> angle(-0.5f, 0.5f), pos(-1.0f, 1.0f);
  const int joints = 32, keys = 20;
  m.num_joints = joints;
  m.joints = new ms3d_joint_t[joints]();
  for (int i = 0; i < joints; i++) {
    ms3d_joint_t& j = m.joints[i];
    j.name = Text("j" + std::to_string(i));
    j.parent_name = Text(i ? "j" + std::to_string((i - 1) / 2) : "");
    j.position[1] = 1.0f;
    j.keyframes = new ms3d_JointKeyFrame_t();
    j.keyframes->rotation_keys = new ms3d_JointKey_t[keys];
    j.keyframes->position_keys = new ms3d_JointKey_t[keys];
    j.keyframes->num_rotation_keys = keys;
    j.keyframes->num_position_keys = keys;
    for (int k = 0; k < keys; k++) {
      // Key k sits at time k, so the 20 keys span times 0 to 19; rotation angles lie in [-0.5,
      // 0.5).
      j.keyframes->rotation_keys[k] = {float(k), {angle(gen), angle(gen), angle(gen)}};
      j.keyframes->position_keys[k] = {float(k), {pos(gen) * 0.1f, pos(gen) * 0.1f, 0}};
    }
  }
  m.animated = 1;
  // 19 frames, matching the last key's time.
  m.total_frames = keys - 1;
  m.animation_fps = 30;
  m.loop_animation = 1;
  // Called once the joints and their keys are complete, before any vertex refers to a joint.
  m.SetupJoints();

  const int vertices = 2000, triangles = 4000;
  m.num_vertices = vertices;
  m.vertices = new ms3d_vertex_t[vertices]();
  std::uniform_int_distribution<int> joint(0, joints - 1), vert(0, vertices - 1);
  for (int i = 0; i < vertices; i++) {
    ms3d_vertex_t& v = m.vertices[i];
    for (float& c : v.position) c = pos(gen) * 4;
    // Joint indices 0 to 31 fit in int8_t.
    v.bone = static_cast<int8_t>(joint(gen));
    for (int8_t& b : v.extra_bones) b = static_cast<int8_t>(joint(gen));
    v.weights[0] = 50;
    v.weights[1] = 25;
    v.weights[2] = 15;
  }
  m.num_triangles = triangles;
  m.triangles = new ms3d_triangle_t[triangles]();
  for (int i = 0; i < triangles; i++)
    for (int c = 0; c < 3; c++) {
      m.triangles[i].vertex_indices[c] = vert(gen);
      m.triangles[i].normals[c][2] = 1.0f;
    }
  m.num_groups = 1;
  m.groups = new ms3d_group_t[1]();
  m.groups[0].name = Text("body");
  m.groups[0].material_index = -1;
  m.groups[0].num_triangles = triangles;
  m.groups[0].triangle_indices = new int32_t[triangles];
  for (int i = 0; i < triangles; i++) m.groups[0].triangle_indices[i] = i;
  m.use_buffers = 0;
  m.ready_state = 1;
  m.ArrayBuffer();
  // Plays from time 0 to the last key time, 19.
  m.StartAnimation(0, 0, float(keys - 1));
}

void BM_PoseStepMode(benchmark::State& state) {
  TAV_Ms3d_model m;
  BuildPerson(m);
  for (auto _ : state) {
    m.UpdateAnimation(1.0f, 1.0f);
    // Joint 31 is the only joint five levels below the root, so its matrix depends on the longest
    // parent chain.
    benchmark::DoNotOptimize(m.joints[31].matrix_global[0][3]);
  }
}
BENCHMARK(BM_PoseStepMode);

void BM_SkinMesh(benchmark::State& state) {
  TAV_Ms3d_model m;
  BuildPerson(m);
  m.SetWeightAnimation(state.range(0) != 0);
  // 7.5 lies between keys 7 and 8; the frame stays fixed, so each iteration skins the same pose.
  m.SetFrame(7.5f);
  for (auto _ : state) {
    m.UpdateAnimationData();
    benchmark::DoNotOptimize(m.groups[0].positions[0]);
  }
  // One item per triangle corner, 3 * 4000 = 12000 per iteration.
  state.SetItemsProcessed(state.iterations() * 3 * 4000);
}
BENCHMARK(BM_SkinMesh)->Arg(0)->Arg(1);

}  // namespace
