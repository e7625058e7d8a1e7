// The generated people: every actor kind of the global model list and every animation set share
// one skeleton, joint for joint in the same order (animations are applied by joint index), and
// every set plays on every kind and moves the body. Leans on the engine's MS3D reader and the
// content in the tree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "test_util.h"

namespace {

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

TEST(PeopleContent, EveryAnimationSetPlaysOnEveryActorKind) {
  const std::vector<std::string> actors = ListPaths("#s_actor"), sets = ListPaths("#s_animation");
  ASSERT_EQ(actors.size(), 27u);
  ASSERT_EQ(sets.size(), 26u);
  std::vector<std::unique_ptr<TAV_Ms3d_model>> animations;
  for (const std::string& path : sets) {
    animations.emplace_back(new TAV_Ms3d_model);
    ASSERT_TRUE(animations.back()->BaseLoad(path.c_str(), false)) << path;
    EXPECT_GT(animations.back()->GetTotalFrames(), 1) << path;
  }
  for (const std::string& path : actors) {
    TAV_Ms3d_model actor;
    ASSERT_TRUE(actor.BaseLoad(path.c_str(), false)) << path;
    ASSERT_GT(actor.num_triangles, 0u) << path;
    for (size_t a = 0; a < animations.size(); ++a) {
      TAV_Ms3d_model& set = *animations[a];
      SCOPED_TRACE(path + " playing " + sets[a]);
      ASSERT_EQ(actor.num_joints, set.num_joints);
      for (int j = 0; j < set.num_joints; ++j) {
        EXPECT_STREQ(actor.joints[j].name, set.joints[j].name);
        ASSERT_NE(set.joints[j].keyframes, nullptr);
        EXPECT_GT(set.joints[j].keyframes->num_rotation_keys, 1);
      }
      const float end = static_cast<float>(set.GetTotalFrames());
      ASSERT_TRUE(actor.SetJointAnimation(&set, true, 1, 1, end));
      // The body takes different poses through the set and no joint leaves the scene.
      const int n = actor.num_joints;
      std::vector<float> first(3 * n);
      actor.SetFrame(1);
      for (int j = 0; j < n; ++j) ASSERT_TRUE(actor.GetJointPosition(j, &first[3 * j]));
      float moved = 0;
      for (float f = 2; f <= end; f += 1) {
        actor.SetFrame(f);
        for (int j = 0; j < n; ++j) {
          float p[3];
          ASSERT_TRUE(actor.GetJointPosition(j, p));
          for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(std::isfinite(p[k]));
            EXPECT_LT(std::fabs(p[k]), 3.0f);
            moved = std::max(moved, std::fabs(p[k] - first[3 * j + k]));
          }
        }
      }
      EXPECT_GT(moved, 0.005f);
      actor.ResetJointAnimation();
    }
  }
}

}  // namespace
