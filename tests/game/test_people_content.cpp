// The generated people: every person kind of the global model list and every animation set share
// one skeleton, joint for joint in the same order (animations are applied by joint index), and
// every set plays on every person and moves the skinned body. The road vehicles among the actor
// kinds have their own joints (lights) and take no set. Leans on the engine's MS3D reader and
// skinning and the content in the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "test_util.h"

namespace {

// Kinds from this index on are road vehicles.
constexpr int kFirstVehicle = 22;

// The "#s_actor" or "#s_animation" paths of the global model list, by index.
std::vector<std::string> ListPaths(const char* key) {
  std::vector<std::string> out;
  const std::string text = tavtest::ReadText("data/model_global.txt");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    char word[64] = {}, path[256] = {};
    int index = -1;
    if (sscanf(text.substr(start, end - start).c_str(), "%63s %d %255s", word, &index, path) == 3 &&
        strcmp(word, key) == 0) {
      if (index >= static_cast<int>(out.size())) out.resize(index + 1);
      out[index] = path;
    }
    start = end + 1;
  }
  return out;
}

// Every vertex as the skin places it in the current pose. A joint's own rotation swings what
// hangs on it but leaves the joint's origin where it is, so limbs at the ends of the skeleton
// show their motion only in the skin, not in joint positions.
std::vector<float> SkinnedVertices(const TAV_Ms3d_model& m) {
  std::vector<float> out(3 * m.num_vertices);
  for (uint32_t v = 0; v < m.num_vertices; ++v) m.TransformVertex(&m.vertices[v], &out[3 * v]);
  return out;
}

TEST(PeopleContent, EveryAnimationSetPlaysOnEveryPersonKind) {
  const std::vector<std::string> actors = ListPaths("#s_actor"), sets = ListPaths("#s_animation");
  ASSERT_EQ(actors.size(), 27u);
  ASSERT_EQ(sets.size(), 26u);
  std::vector<std::unique_ptr<TAV_Ms3d_model>> animations;
  for (const std::string& path : sets) {
    animations.emplace_back(new TAV_Ms3d_model);
    ASSERT_TRUE(animations.back()->BaseLoad(path.c_str(), false)) << path;
    EXPECT_GT(animations.back()->GetTotalFrames(), 1) << path;
  }
  for (int kind = 0; kind < kFirstVehicle; ++kind) {
    const std::string& path = actors[kind];
    TAV_Ms3d_model actor;
    ASSERT_TRUE(actor.BaseLoad(path.c_str(), false)) << path;
    ASSERT_GT(actor.num_triangles, 0u) << path;
    for (uint32_t v = 0; v < actor.num_vertices; ++v) {
      const int bone = actor.vertices[v].bone;
      ASSERT_TRUE(bone >= 0 && bone < actor.num_joints) << path << " vertex " << v;
    }
    for (size_t a = 0; a < animations.size(); ++a) {
      TAV_Ms3d_model& set = *animations[a];
      SCOPED_TRACE(path + " playing " + sets[a]);
      ASSERT_EQ(actor.num_joints, set.num_joints);
      int keyed = 0;
      for (int j = 0; j < set.num_joints; ++j) {
        EXPECT_STREQ(actor.joints[j].name, set.joints[j].name);
        EXPECT_STREQ(actor.joints[j].parent_name, set.joints[j].parent_name);
        // Keys lie within the set's frames, where playback reaches them.
        const ms3d_JointKeyFrame_t* k = set.joints[j].keyframes;
        if (!k) continue;
        keyed += k->num_rotation_keys > 1;
        for (int r = 0; r < k->num_rotation_keys; ++r) {
          EXPECT_GE(k->rotation_keys[r].time, 1.0f - 1e-3f);
          EXPECT_LE(k->rotation_keys[r].time, set.GetTotalFrames() + 1e-3f);
        }
      }
      EXPECT_GT(keyed, 0);
      const float end = static_cast<float>(set.GetTotalFrames());
      ASSERT_TRUE(actor.SetJointAnimation(&set, true, 1, 1, end));
      // The body takes different poses through the set and nothing leaves the scene.
      actor.SetFrame(1);
      const std::vector<float> first = SkinnedVertices(actor);
      float moved = 0;
      for (float f = 2; f <= end; f += 1) {
        actor.SetFrame(f);
        const std::vector<float> now = SkinnedVertices(actor);
        for (size_t i = 0; i < now.size(); ++i) {
          ASSERT_TRUE(std::isfinite(now[i]));
          ASSERT_LT(std::fabs(now[i]), 3.0f);
          moved = std::max(moved, std::fabs(now[i] - first[i]));
        }
        for (int j = 0; j < actor.num_joints; ++j) {
          float p[3];
          ASSERT_TRUE(actor.GetJointPosition(j, p));
          for (float c : p) ASSERT_TRUE(std::isfinite(c));
        }
      }
      EXPECT_GT(moved, 0.005f);
      actor.ResetJointAnimation();
    }
  }
}

// The vehicles load with their light joints and refuse a person's set instead of taking keys for
// joints they do not have.
TEST(PeopleContent, VehicleKindsLoadAndTakeNoPersonSet) {
  const std::vector<std::string> actors = ListPaths("#s_actor"), sets = ListPaths("#s_animation");
  ASSERT_EQ(actors.size(), 27u);
  ASSERT_FALSE(sets.empty());
  TAV_Ms3d_model set;
  ASSERT_TRUE(set.BaseLoad(sets[0].c_str(), false));
  for (size_t kind = kFirstVehicle; kind < actors.size(); ++kind) {
    SCOPED_TRACE(actors[kind]);
    TAV_Ms3d_model vehicle;
    ASSERT_TRUE(vehicle.BaseLoad(actors[kind].c_str(), false));
    EXPECT_GT(vehicle.num_triangles, 0u);
    EXPECT_GE(vehicle.FindJointByName("head0"), 0);
    EXPECT_GE(vehicle.FindJointByName("brake0"), 0);
    ASSERT_NE(vehicle.num_joints, set.num_joints);
    EXPECT_FALSE(vehicle.SetJointAnimation(&set, true, 1, 1, static_cast<float>(set.GetTotalFrames())));
  }
}

}  // namespace
