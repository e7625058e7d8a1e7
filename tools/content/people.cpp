// The mission people: 27 actor kinds (rescuers, fire fighters, police, a doctor, women and men in
// summer, winter and injured dress, stretcher bearers and the small vehicles of the walker
// programs) built on one skeleton of eleven joints, and the 26 animation sets as keyframed
// motions of that skeleton. Leans on the generator's mesh and image writers.
#include "people.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "image.h"
#include "mesh.h"
#include "util.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265f;

// The shared skeleton: name, parent, rest offset from the parent.
struct Bone {
  const char* name;
  const char* parent;
  V3 pos;
};
enum { kHips, kSpine, kHead, kArmL, kForearmL, kArmR, kForearmR, kLegL, kShinL, kLegR, kShinR, kBones };
const Bone kSkeleton[kBones] = {
    {"hips", "", {0, 0.95f, 0}},           {"spine", "hips", {0, 0.25f, 0}},
    {"head", "spine", {0, 0.33f, 0}},      {"arm_l", "spine", {0.2f, 0.28f, 0}},
    {"forearm_l", "arm_l", {0, -0.3f, 0}}, {"arm_r", "spine", {-0.2f, 0.28f, 0}},
    {"forearm_r", "arm_r", {0, -0.3f, 0}}, {"leg_l", "hips", {0.1f, -0.05f, 0}},
    {"shin_l", "leg_l", {0, -0.43f, 0}},   {"leg_r", "hips", {-0.1f, -0.05f, 0}},
    {"shin_r", "leg_r", {0, -0.43f, 0}},
};

V3 Global(int bone) {
  V3 p{0, 0, 0};
  for (int b = bone; b >= 0;) {
    p = p + kSkeleton[b].pos;
    int parent = -1;
    for (int i = 0; i < kBones; ++i)
      if (std::string(kSkeleton[i].name) == kSkeleton[b].parent) parent = i;
    b = parent;
  }
  return p;
}

void AddSkeleton(Mesh& m) {
  for (const Bone& b : kSkeleton) m.Joint(b.name, b.parent, b.pos);
}

// How a kind looks: name, clothes, build.
struct Kind {
  const char* name;
  Rgba top, bottom, skin;
  float girth;   // body width factor
  bool skirt;    // women in summer dress
  int mark;      // 0 none, 1 reflective stripe, 2 red cross, 3 blood, 4 winter fur, 5 police badge
  bool vehicle;  // kinds above 21 are small vehicles driven by the walker programs
};

const Rgba kSkinLight = C(0.93f, 0.76f, 0.64f), kSkinMid = C(0.78f, 0.58f, 0.42f), kSkinDark = C(0.45f, 0.3f, 0.2f);

const Kind kKinds[27] = {
    {"lifeguard", C(0.9f, 0.15f, 0.1f), C(0.95f, 0.8f, 0.2f), kSkinMid, 1.0f, false, 1, false},
    {"fireman", C(0.2f, 0.2f, 0.25f), C(0.2f, 0.2f, 0.25f), kSkinLight, 1.15f, false, 1, false},
    {"policeman", C(0.15f, 0.25f, 0.55f), C(0.1f, 0.12f, 0.3f), kSkinMid, 1.05f, false, 5, false},
    {"doctor", C(0.95f, 0.95f, 0.95f), C(0.85f, 0.85f, 0.9f), kSkinLight, 0.95f, false, 2, false},
    {"woman1", C(0.85f, 0.3f, 0.5f), C(0.85f, 0.3f, 0.5f), kSkinLight, 0.85f, true, 0, false},
    {"woman2", C(0.3f, 0.6f, 0.8f), C(0.2f, 0.25f, 0.5f), kSkinDark, 0.9f, false, 0, false},
    {"woman3", C(0.95f, 0.85f, 0.3f), C(0.5f, 0.7f, 0.3f), kSkinMid, 0.8f, true, 0, false},
    {"man1", C(0.3f, 0.55f, 0.3f), C(0.3f, 0.3f, 0.35f), kSkinLight, 1.0f, false, 0, false},
    {"man2", C(0.6f, 0.3f, 0.2f), C(0.25f, 0.3f, 0.5f), kSkinDark, 1.1f, false, 0, false},
    {"man3", C(0.9f, 0.9f, 0.8f), C(0.6f, 0.5f, 0.35f), kSkinMid, 1.2f, false, 0, false},
    {"mechanic", C(0.2f, 0.35f, 0.6f), C(0.2f, 0.35f, 0.6f), kSkinLight, 1.1f, false, 1, false},
    {"lifeguard2", C(0.95f, 0.85f, 0.1f), C(0.9f, 0.15f, 0.1f), kSkinDark, 0.95f, false, 1, false},
    {"fireman2", C(0.75f, 0.6f, 0.2f), C(0.2f, 0.2f, 0.2f), kSkinMid, 1.1f, false, 1, false},
    {"policeman2", C(0.3f, 0.5f, 0.8f), C(0.1f, 0.1f, 0.2f), kSkinLight, 0.95f, false, 5, false},
    {"woman1_blood", C(0.85f, 0.3f, 0.5f), C(0.85f, 0.3f, 0.5f), kSkinLight, 0.85f, true, 3, false},
    {"woman1_winter", C(0.5f, 0.2f, 0.3f), C(0.2f, 0.2f, 0.25f), kSkinLight, 1.0f, false, 4, false},
    {"man1_blood", C(0.3f, 0.55f, 0.3f), C(0.3f, 0.3f, 0.35f), kSkinLight, 1.0f, false, 3, false},
    {"man2_blood", C(0.6f, 0.3f, 0.2f), C(0.25f, 0.3f, 0.5f), kSkinDark, 1.1f, false, 3, false},
    {"man1_winter", C(0.15f, 0.3f, 0.2f), C(0.2f, 0.2f, 0.2f), kSkinLight, 1.15f, false, 4, false},
    {"man2_winter", C(0.6f, 0.15f, 0.1f), C(0.25f, 0.2f, 0.15f), kSkinDark, 1.2f, false, 4, false},
    {"transport", C(0.95f, 0.95f, 0.95f), C(0.2f, 0.5f, 0.3f), kSkinMid, 1.0f, false, 2, false},
    {"transport_e", C(0.95f, 0.5f, 0.1f), C(0.2f, 0.2f, 0.3f), kSkinLight, 1.0f, false, 1, false},
    {"dcar", C(0.9f, 0.9f, 0.9f), C(0.2f, 0.2f, 0.2f), kSkinMid, 1.0f, false, 0, true},
    {"veh1", C(0.8f, 0.1f, 0.1f), C(0.2f, 0.2f, 0.2f), kSkinMid, 1.0f, false, 0, true},
    {"veh2", C(0.1f, 0.3f, 0.7f), C(0.2f, 0.2f, 0.2f), kSkinMid, 1.0f, false, 0, true},
    {"veh3", C(0.9f, 0.8f, 0.1f), C(0.2f, 0.2f, 0.2f), kSkinMid, 1.0f, false, 0, true},
    {"veh4", C(0.3f, 0.6f, 0.3f), C(0.2f, 0.2f, 0.2f), kSkinMid, 1.0f, false, 0, true},
};

const char* const kAnimations[26] = {"idle",      "help",          "walk",        "run",         "rope",
                                     "cure",      "swim",          "work",        "down",        "down-up",
                                     "help2",     "help-flare",    "idle2",       "phone crouch", "phone talk",
                                     "rescue2",   "walk2",         "walk to heli", "walk-b",     "walk-b to heli",
                                     "run2",      "run to heli",   "idle_heli",   "signal start", "signal stop",
                                     "signal done"};

}  // namespace

std::string AnimationPath(int a) {
  // The model list splits its lines at blanks, so the file names join words with '_'.
  std::string name = kAnimations[a];
  for (char& c : name)
    if (c == ' ') c = '_';
  return "models/people/anim/" + name + ".ms3d";
}

std::string ActorPath(int kind) { return std::string("models/people/") + kKinds[kind].name + ".ms3d"; }

namespace {

MeshMaterial Cloth(const std::string& name, const std::string& texture) {
  MeshMaterial m;
  m.name = name;
  m.texture = texture;
  m.diffuse[0] = m.diffuse[1] = m.diffuse[2] = 0.9f;
  return m;
}

// A cloth texture: the colour with a weave, and the kind's mark.
Image ClothImage(Rgba c, int mark, unsigned seed) {
  Image img(32, 32, c);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float n = 0.9f + 0.1f * Noise2(x * 0.5f, y * 0.5f, 16, seed);
      Rgba& p = img.At(x, y);
      p.r *= n;
      p.g *= n;
      p.b *= n;
    }
  if (mark == 1) img.Rect(0, 18, 32, 22, C(0.9f, 0.95f, 0.4f));
  if (mark == 2) {
    img.Rect(13, 6, 19, 22, C(0.85f, 0.1f, 0.1f));
    img.Rect(8, 11, 24, 17, C(0.85f, 0.1f, 0.1f));
  }
  if (mark == 3) {
    Rng rng(seed);
    for (int k = 0; k < 5; ++k) img.Disc(rng.Range(4, 28), rng.Range(4, 28), rng.Range(1.5f, 4), C(0.55f, 0.02f, 0.02f));
  }
  if (mark == 4) img.Rect(0, 0, 32, 5, C(0.85f, 0.8f, 0.7f));
  if (mark == 5) img.Disc(22, 10, 3, C(0.95f, 0.8f, 0.2f));
  return img;
}

void MakeKind(int k) {
  const Kind& kind = kKinds[k];
  const std::string dir = "models/people/";
  SavePng(dir + kind.name + "_top.png", ClothImage(kind.top, kind.mark, 100 + k));
  SavePng(dir + kind.name + "_bottom.png", ClothImage(kind.bottom, kind.mark == 3 ? 3 : 0, 200 + k));
  SavePng(dir + kind.name + "_skin.png", ClothImage(kind.skin, 0, 300 + k));
  Mesh m;
  const int top = m.Material(Cloth("top", std::string(kind.name) + "_top.png"));
  const int bottom = m.Material(Cloth("bottom", std::string(kind.name) + "_bottom.png"));
  const int skin = m.Material(Cloth("skin", std::string(kind.name) + "_skin.png"));
  AddSkeleton(m);
  if (kind.vehicle) {
    // A small car or quad on the hips joint: the walker programs drive it as one body.
    m.Group("body", top);
    m.SetBone(kHips);
    m.Box(At(0, 0.7f, 0), {1.6f, 0.7f, 3.2f});
    m.Box(At(0, 1.25f, -0.2f), {1.4f, 0.5f, 1.6f});
    m.Group("wheels", bottom);
    for (int s = -1; s <= 1; s += 2)
      for (int f = -1; f <= 1; f += 2) m.Cylinder(AtRot(s * 0.8f, 0.35f, f * 1.1f, 0, 0, 90), 0.35f, 0.35f, 0.25f, 10);
    m.Save(ActorPath(k));
    return;
  }
  const float g = kind.girth;
  auto limb = [&](int bone, int child, float width, float length) {
    const V3 a = Global(bone);
    m.SetBone(bone);
    m.Box(At(a.x, a.y - length * 0.5f, a.z), {width, length, width});
    (void)child;
  };
  m.Group("body", top);
  m.SetBone(kSpine);
  const V3 spine = Global(kSpine);
  m.Box(At(0, spine.y + 0.14f, 0), {0.38f * g, 0.46f, 0.22f * g});
  limb(kArmL, kForearmL, 0.11f * g, 0.3f);
  limb(kArmR, kForearmR, 0.11f * g, 0.3f);
  m.Group("legs", bottom);
  m.SetBone(kHips);
  m.Box(At(0, spine.y - 0.12f, 0), {0.36f * g, 0.24f, 0.21f * g});
  if (kind.skirt) m.Cylinder(At(0, spine.y - 0.3f, 0), 0.2f * g, 0.26f * g, 0.4f, 10);
  limb(kLegL, kShinL, 0.14f * g, 0.43f);
  limb(kLegR, kShinR, 0.14f * g, 0.43f);
  limb(kShinL, -1, 0.12f * g, 0.45f);
  limb(kShinR, -1, 0.12f * g, 0.45f);
  m.Group("skin", skin);
  limb(kForearmL, -1, 0.09f * g, 0.32f);
  limb(kForearmR, -1, 0.09f * g, 0.32f);
  m.SetBone(kHead);
  const V3 head = Global(kHead);
  m.Sphere(Xf{{1, 1.2f, 1}, {0, 0, 0}, {0, head.y + 0.12f, 0}}, 0.11f, 6, 10);
  m.Save(ActorPath(k));
}

// A pose: rotation of each bone (radians) and the hips' offset.
struct Pose {
  V3 rot[kBones] = {};
  V3 hips{0, 0, 0};
};

float S(float p, float phase = 0) { return std::sin(2 * kPi * (p + phase)); }

void Walk(Pose& o, float p, float swing, float knee, float arms, float bob) {
  o.rot[kLegL].x = swing * S(p);
  o.rot[kLegR].x = -swing * S(p);
  o.rot[kShinL].x = -knee * std::max(0.0f, S(p, 0.25f));
  o.rot[kShinR].x = -knee * std::max(0.0f, -S(p, 0.25f));
  o.rot[kArmL].x = -arms * S(p);
  o.rot[kArmR].x = arms * S(p);
  o.hips.y = -bob * std::fabs(S(p));
}

void Crouch(Pose& o) {
  o.rot[kSpine].x = -0.5f;
  o.rot[kHead].x = 0.3f;
  o.hips.y += -0.12f;
  o.rot[kLegL].x += -0.35f;
  o.rot[kLegR].x += -0.35f;
  o.rot[kShinL].x += 0.6f;
  o.rot[kShinR].x += 0.6f;
}

void Kneel(Pose& o) {
  o.hips.y = -0.45f;
  o.rot[kLegL].x = -1.4f;
  o.rot[kShinL].x = 1.45f;
  o.rot[kLegR].x = -0.2f;
  o.rot[kShinR].x = 1.5f;
}

void Lie(Pose& o) {
  o.rot[kHips].x = -1.5f;
  o.hips.y = -0.82f;
}

// Hand at the ear: the right arm bent up.
void Phone(Pose& o) {
  o.rot[kArmR].x = -0.4f;
  o.rot[kArmR].z = -0.5f;
  o.rot[kForearmR].x = -2.4f;
}

Pose AnimationPose(int a, float p) {
  Pose o;
  switch (a) {
    case 0:  // idle: breathing
      o.rot[kSpine].x = 0.03f * S(p);
      o.rot[kArmL].z = 0.08f;
      o.rot[kArmR].z = -0.08f;
      break;
    case 1:  // help: both arms waving over the head
      o.rot[kArmL].z = 2.6f + 0.35f * S(p * 2);
      o.rot[kArmR].z = -2.6f - 0.35f * S(p * 2);
      break;
    case 2: Walk(o, p, 0.45f, 0.6f, 0.35f, 0.03f); break;
    case 3:
      Walk(o, p, 0.8f, 1.3f, 0.7f, 0.06f);
      o.rot[kSpine].x = -0.2f;
      o.rot[kForearmL].x = o.rot[kForearmR].x = -1.2f;
      break;
    case 4:  // rope: hanging on the hoist, hands on the cable, swaying
      o.rot[kArmL].x = o.rot[kArmR].x = -2.9f;
      o.rot[kForearmL].x = o.rot[kForearmR].x = -0.3f;
      o.rot[kLegL].x = o.rot[kLegR].x = -0.2f;
      o.rot[kShinL].x = o.rot[kShinR].x = 0.3f;
      o.rot[kHips].z = 0.08f * S(p);
      break;
    case 5:  // cure: kneeling, hands working in front
      Kneel(o);
      o.rot[kSpine].x = -0.5f;
      o.rot[kArmL].x = -1.0f + 0.2f * S(p * 2);
      o.rot[kArmR].x = -1.0f - 0.2f * S(p * 2);
      break;
    case 6:  // swim: lying in the water, crawl strokes and kicks
      o.rot[kHips].x = -1.4f;
      o.hips.y = -0.9f;
      o.rot[kArmL].x = 2 * kPi * p;
      o.rot[kArmR].x = 2 * kPi * p + kPi;
      o.rot[kLegL].x = 0.3f * S(p * 3);
      o.rot[kLegR].x = -0.3f * S(p * 3);
      o.rot[kHead].x = 0.9f;
      break;
    case 7:  // work: bent over, hammering
      o.rot[kSpine].x = -0.6f;
      o.rot[kArmR].x = -1.2f - 0.8f * std::max(0.0f, S(p * 2));
      o.rot[kArmL].x = -0.9f;
      break;
    case 8:  // down: lying on the back, a hand moving
      Lie(o);
      o.rot[kArmL].z = 0.5f + 0.2f * S(p);
      o.rot[kHead].z = 0.2f * S(p);
      break;
    case 9: {  // down-up: from lying to standing
      Pose lie;
      Lie(lie);
      Pose kneel;
      Kneel(kneel);
      const float t = p < 0.5f ? p * 2 : (p - 0.5f) * 2;
      const Pose& from = p < 0.5f ? lie : kneel;
      const Pose to = p < 0.5f ? kneel : Pose();
      for (int b = 0; b < kBones; ++b) o.rot[b] = from.rot[b] + (to.rot[b] - from.rot[b]) * t;
      o.hips = from.hips + (to.hips - from.hips) * t;
      break;
    }
    case 10:  // help2: one arm waving wide
      o.rot[kArmL].z = 2.2f + 0.6f * S(p * 2);
      o.rot[kHead].y = 0.2f * S(p);
      break;
    case 11:  // help-flare: the flare held high, the body swaying
      o.rot[kArmR].z = -2.9f;
      o.rot[kSpine].z = 0.05f * S(p);
      break;
    case 12:  // idle2: weight from foot to foot, looking around
      o.rot[kHips].z = 0.05f * S(p);
      o.rot[kHead].y = 0.6f * S(p);
      break;
    case 13:  // phone crouch
      Kneel(o);
      Phone(o);
      o.rot[kHead].z = 0.1f * S(p);
      o.rot[kSpine].x = -0.2f + 0.08f * S(p);  // bent over the call
      break;
    case 14:  // phone talk: the other hand gestures
      Phone(o);
      o.rot[kArmL].x = -0.5f - 0.3f * S(p * 2);
      o.rot[kForearmL].x = -0.8f;
      break;
    case 15:  // rescue2: on the rope, holding the person in front
      o.rot[kArmL].x = o.rot[kArmR].x = -1.3f;
      o.rot[kArmL].z = -0.3f;
      o.rot[kArmR].z = 0.3f;
      o.rot[kForearmL].x = o.rot[kForearmR].x = -0.9f;
      o.rot[kLegL].x = -0.5f;
      o.rot[kHips].z = 0.06f * S(p);
      break;
    case 16:  // walk2: a limp on the right leg
      Walk(o, p, 0.35f, 0.5f, 0.25f, 0.05f);
      o.rot[kShinR].x = 0;
      o.rot[kSpine].z = 0.12f * S(p);
      break;
    case 17:
      Walk(o, p, 0.45f, 0.6f, 0.2f, 0.03f);
      Crouch(o);
      o.rot[kArmR].x = -2.6f;  // a hand over the head under the rotor
      o.rot[kForearmR].x = -1.2f;
      break;
    case 18:  // walk-b: tired, shoulders down, arms hanging
      Walk(o, p, 0.3f, 0.35f, 0.1f, 0.02f);
      o.rot[kSpine].x = -0.3f;
      o.rot[kHead].x = 0.4f;
      break;
    case 19:
      Walk(o, p, 0.3f, 0.35f, 0.1f, 0.02f);
      Crouch(o);
      break;
    case 20:  // run2: arms pumping high
      Walk(o, p, 0.85f, 1.4f, 0.9f, 0.07f);
      o.rot[kForearmL].x = o.rot[kForearmR].x = -1.6f;
      break;
    case 21:
      Walk(o, p, 0.7f, 1.2f, 0.5f, 0.05f);
      Crouch(o);
      break;
    case 22:  // idle_heli: crouched, a hand guarding the head
      Crouch(o);
      o.hips.y = -0.3f;
      o.rot[kLegL].x = o.rot[kLegR].x = -1.0f;
      o.rot[kShinL].x = o.rot[kShinR].x = 1.6f;
      o.rot[kArmR].x = -2.6f;
      o.rot[kForearmR].x = -1.4f + 0.05f * S(p);
      o.rot[kSpine].z = 0.06f * S(p);  // leaning against the downwash
      break;
    case 23:  // signal start: an arm circling over the head
      o.rot[kArmR].z = -2.8f;
      o.rot[kArmR].x = 0.5f * S(p * 2);
      o.rot[kForearmR].z = 0.6f * S(p * 2, 0.25f);
      break;
    case 24:  // signal stop: arms crossing over the head
      o.rot[kArmL].z = 2.5f + 0.4f * S(p * 2);
      o.rot[kArmR].z = -2.5f - 0.4f * S(p * 2);
      break;
    case 25:  // signal done: the right arm forward, thumb up, nodding
      o.rot[kArmR].x = -1.6f + 0.25f * std::fabs(S(p * 2));  // the raised thumb pumps
      o.rot[kForearmR].x = -0.8f;
      o.rot[kHead].x = 0.15f * std::fabs(S(p * 2));
      break;
    default: break;
  }
  return o;
}

// The animation set: the first kind's body with the keyframes of animation a.
void MakeAnimation(int a) {
  const int keys = 13;
  const int frames = (a == 3 || a == 20 || a == 21) ? 16 : (a == 9 ? 48 : 32);
  Mesh m;
  m.Group("body", m.Material(Cloth("body", "../lifeguard_top.png")));
  AddSkeleton(m);
  m.SetBone(kSpine);
  m.Box(At(0, Global(kSpine).y + 0.14f, 0), {0.38f, 0.46f, 0.22f});
  for (int b = 0; b < kBones; ++b) {
    std::vector<MeshKey> rot, pos;
    for (int k = 0; k < keys; ++k) {
      // The last key repeats the first, so a looped set has no jump (down-up ends standing).
      const float p = static_cast<float>(k) / (keys - 1);
      const Pose o = AnimationPose(a, a == 9 ? p : std::fmod(p, 1.0f));
      const float frame = 1.0f + p * (frames - 1);
      rot.push_back({frame, o.rot[b]});
      if (b == kHips) pos.push_back({frame, o.hips});
    }
    m.JointKeys(b, rot, pos);
  }
  m.Frames(frames);
  m.Save(AnimationPath(a));
}

}  // namespace

void MakePeople() {
  for (int k = 0; k < 27; ++k) MakeKind(k);
  for (int a = 0; a < 26; ++a) MakeAnimation(a);
}

}  // namespace content
