// Walkers: the walker table, program files (reader with range checks, writer through a temporary
// file), the level, building and mission set-up, the start position, the model life cycle and the
// three draw passes. Program files are written by the developer panel and read at every level
// start, so every index and count they carry is checked before it reaches the records: a line
// that would reach outside them is logged and ignored, the rest of the file is kept. Leans on the
// actor module, the model record, the building tables, the keyword-file reader and the log.
#include <GL/glew.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "TAV_Matrix.h"
#include "TAV_Physic.h"
#include "buildings.h"
#include "init.h"
#include "loading.h"
#include "missions_internal.h"
#include "missions_walkers_internal.h"
#include "physic.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"
#include "tav_frustum.h"
#include "tav_string.h"
#include "tav_sys.h"
#include "textfile.h"

// The walker table. Slots 0 to g_walker_max-1 are in use. WalkerMissionModelFree frees the slots
// from g_walker_level_max up and cuts the count back to it, so walkers below that mark outlive a
// mission change.
t_actor_walker g_walker[WALKER_MAX];
int g_walker_max = 0;
int g_walker_level_max = 0;
float g_program_point_rad = 1.0f;
int g_program_point_idle = 20;
int g_program_point_reverse = 20;
float g_program_default_y = 0.0f;

namespace {

// The text is cut to fit the 1200-byte buffer, and a null path logs as an empty one.
void LogProgram(const char* path, const char* what) {
  char text[1200];
  snprintf(text, sizeof(text), "walker program %s %s", path ? path : "", what);
  AddToLog(text);
}

}  // namespace

// ---- defaults

void ActorWalkerInitDefault(t_actor_walker* w) {
  if (!w) return;
  w->vehicle = 0;
  w->vehicle_speed = 0;
  w->drive = 0;
  // The slot's body must be null or a live body, because it is deleted here and not just dropped.
  WalkerDeleteBody(w);
  w->actor_collision = 1;
  w->visible = 1;
  w->idle = 0;
  w->actor_raycast = 0;
  w->actor_index = 0;
  w->point_index = 0;
  w->target_index = 0;
  w->target_yaw = 0;
  w->walking = 1;
  w->reverse_dir = 0;
  w->reverse_dir_prev = 0;
  w->speed = 0.025f;
  w->step_time = 0;
  w->stop_delay = 0;
  w->actor.actor_run = 3;
  w->actor.actor_walk = 2;
  // Only each point's repeat flag and steps are cleared. Positions, radii and neighbours stay as
  // they are, so a caller wanting a clean slot resets the program first, as AddProgramWalker does.
  for (t_program_point& p : w->point) {
    p.repeat = 0;
    p.point_anim_max = 0;
    for (t_point_anim_data& s : p.point_anim_data) s = t_point_anim_data();
  }
}

// Only the slots in use are reset.
void WalkerInitDefaultData() {
  for (int i = 0; i < g_walker_max && i < WALKER_MAX; i++) ActorWalkerInitDefault(&g_walker[i]);
}

// ---- program files

namespace {

// The program part of a walker: a file is read into a copy and taken over once it is read.
struct WalkerProgram {
  int32_t actor_index;
  int32_t actor_run;
  int32_t actor_walk;
  float actor_y;
  uint8_t actor_raycast;
  uint8_t actor_collision;
  int32_t point_max;
  // This holds the whole point table and not just point_max entries, so points past the count
  // survive a copy in and out.
  t_program_point point[WALKER_POINT_MAX];
};

// All WALKER_POINT_MAX points are copied, whatever point_max says.
void ProgramFrom(WalkerProgram& p, const t_actor_walker& w) {
  p.actor_index = w.actor_index;
  p.actor_run = w.actor.actor_run;
  p.actor_walk = w.actor.actor_walk;
  p.actor_y = w.actor_y;
  p.actor_raycast = w.actor_raycast;
  p.actor_collision = w.actor_collision;
  p.point_max = w.point_max;
  for (int i = 0; i < WALKER_POINT_MAX; i++) p.point[i] = w.point[i];
}

// Only program fields are written. Motion state, model and body stay untouched, so after a load
// the caller still runs ActorWalkerModelInit and ActorWalkerSetStartPosition.
void ProgramTo(t_actor_walker& w, const WalkerProgram& p) {
  w.actor_index = p.actor_index;
  w.actor.actor_run = p.actor_run;
  w.actor.actor_walk = p.actor_walk;
  w.actor_y = p.actor_y;
  w.actor_raycast = p.actor_raycast;
  w.actor_collision = p.actor_collision;
  w.point_max = p.point_max;
  for (int i = 0; i < WALKER_POINT_MAX; i++) w.point[i] = p.point[i];
}

// Both ends are inclusive.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Reals of a program are positions and radii: anything not finite or beyond the map is refused.
bool RealOk(const char* word, float& out) {
  // atof gives 0 for a word that is not a number, and 0 passes. For example, "abc" reads as 0.0.
  // The bound also refuses infinities.
  out = static_cast<float>(atof(word));
  return std::isfinite(out) && std::fabs(out) < 1.0e6f;
}

// Walker keys take one value. Point keys take a point index, then their values. Step keys take a
// point index, a step index and one value.
enum KeyKind { kWalkerKey, kPointKey, kStepKey };

struct ProgramKey {
  const char* name;
  KeyKind kind;
  int words;  // words the line needs, the key included
};

// Keys are matched without regard to case. For example, #posit needs five words: the key, the
// point, then x, y and z.
const ProgramKey kProgramKeys[] = {
    {"#actor_index", kWalkerKey, 2},    {"#actor_run", kWalkerKey, 2},
    {"#actor_walk", kWalkerKey, 2},     {"#actor_y", kWalkerKey, 2},
    {"#actor_raycast", kWalkerKey, 2},  {"#actor_collision", kWalkerKey, 2},
    {"#point_max", kWalkerKey, 2},      {"#rad", kPointKey, 3},
    {"#idle", kPointKey, 3},            {"#repeat", kPointKey, 3},
    {"#reverse", kPointKey, 3},         {"#next", kPointKey, 3},
    {"#prev", kPointKey, 3},            {"#posit", kPointKey, 5},
    {"#point_anim_max", kPointKey, 3},  {"#point_anim_data_loop", kStepKey, 4},
    {"#point_anim_data_delay", kStepKey, 4}, {"#point_anim_data_index", kStepKey, 4},
};

// An integer word as atoi reads it, but held at int's ends instead of wrapped.
int WordInt(const char* word) {
  // v starts at 0, which is what the caller gets if MissionWordInt leaves it untouched.
  int v = 0;
  MissionWordInt(word, &v);
  return v;
}

// An animation number: a negative one is none (switching to it keeps the current animation);
// one past the animation sets would index outside them.
bool AnimationOk(int v) { return v < ACTOR_ANIMATION_MAX; }

// Applies one program line; null when it was taken (or is not a program key), else why not.
const char* ProgramWords(WalkerProgram& p, int n, char** w) {
  // A linear search of the key table.
  const ProgramKey* key = nullptr;
  for (const ProgramKey& k : kProgramKeys)
    if (strcasecmp(w[0], k.name) == 0) key = &k;
  // An unknown first word, such as a comment, is passed over without a log line.
  if (!key) return nullptr;
  // The word count includes the key itself.
  if (n < key->words) return "too few words";
  const char* name = key->name;
  // w[1] is a walker value for walker keys, and the point index for the other kinds.
  const int v = WordInt(w[1]);
  if (key->kind == kWalkerKey) {
    if (!strcmp(name, "#actor_index")) {
      if (!InRange(v, 0, ACTOR_SOURCE_MAX - 1)) return "actor kind out of range";
      p.actor_index = v;
    } else if (!strcmp(name, "#actor_run") || !strcmp(name, "#actor_walk")) {
      // The eighth character tells the two keys apart: 'r' in #actor_run, 'w' in #actor_walk.
      if (!AnimationOk(v)) return "animation out of range";
      (name[7] == 'r' ? p.actor_run : p.actor_walk) = v;
    } else if (!strcmp(name, "#actor_y")) {
      // The height is parsed as a real from the word itself, since v holds only its integer part.
      if (!RealOk(w[1], p.actor_y)) return "bad height";
    } else if (!strcmp(name, "#actor_raycast")) {
      // Any nonzero value is stored as 1.
      p.actor_raycast = v != 0;
    } else if (!strcmp(name, "#actor_collision")) {
      p.actor_collision = v != 0;
    } else {
      // No points (or a file without the line) is a walker that stays where it starts.
      if (!InRange(v, 0, WALKER_POINT_MAX)) return "point count out of range";
      // The count may equal WALKER_POINT_MAX, while point indexes stop one below it.
      p.point_max = v;
    }
    return nullptr;
  }
  // The range is the whole table and not point_max, so point lines may come before #point_max.
  if (!InRange(v, 0, WALKER_POINT_MAX - 1)) return "point index out of range";
  t_program_point& pt = p.point[v];
  // a is the value for point keys and the step index for step keys.
  const int a = WordInt(w[2]);
  if (key->kind == kStepKey) {
    // Step indexes run from 0 to WALKER_STEP_MAX-1.
    if (!InRange(a, 0, WALKER_STEP_MAX - 1)) return "step index out of range";
    t_point_anim_data& s = pt.point_anim_data[a];
    const int value = WordInt(w[3]);
    if (!strcmp(name, "#point_anim_data_loop")) {
      // Any nonzero value loops.
      s.loop = value != 0;
    } else if (!strcmp(name, "#point_anim_data_delay")) {
      s.delay = value;
    } else {
      // Step animations pass the same check as #actor_run and #actor_walk.
      if (!AnimationOk(value)) return "animation out of range";
      s.index = value;
    }
    return nullptr;
  }
  if (!strcmp(name, "#rad")) {
    float r = 0;
    // The radius is parsed into a local first, so a refused line leaves the old radius in place.
    if (!RealOk(w[2], r) || r < 0) return "bad radius";
    pt.rad = r;
  } else if (!strcmp(name, "#idle")) {
    // The motion code reads idle as a percent chance: a draw from 0 to 100 below it makes the
    // walker stop at the point.
    pt.idle = a;
  } else if (!strcmp(name, "#repeat")) {
    pt.repeat = a != 0;
  } else if (!strcmp(name, "#reverse")) {
    // A percent chance as well. At a point with reverse 20, draws up to 20 head for prev and
    // higher draws head for next.
    pt.reverse = a;
  } else if (!strcmp(name, "#next") || !strcmp(name, "#prev")) {
    // A neighbour past the points in use still lies in the table (the motion keeps the walker
    // on its points); one outside the table does not.
    if (!InRange(a, 0, WALKER_POINT_MAX - 1)) return "neighbour index out of range";
    (name[1] == 'n' ? pt.next : pt.prev) = a;
  } else if (!strcmp(name, "#posit")) {
    // The coordinates are parsed into a temporary, so one bad coordinate leaves the whole old
    // position in place.
    float xyz[3];
    for (int k = 0; k < 3; k++)
      if (!RealOk(w[2 + k], xyz[k])) return "bad position";
    memcpy(pt.posit, xyz, sizeof(xyz));
  } else {
    // This is a count, so WALKER_STEP_MAX itself is allowed.
    if (!InRange(a, 0, WALKER_STEP_MAX)) return "step count out of range";
    pt.point_anim_max = a;
  }
  return nullptr;
}

struct ProgramReader {
  WalkerProgram* program;
  const char* path;
  int line;
};

// The callback for ReadKeywordLines. Every line is counted, short ones included, so logged line
// numbers match the file.
void ProgramLine(char* line, int length, void* user) {
  ProgramReader& r = *static_cast<ProgramReader*>(user);
  r.line++;
  // Lines of fewer than two characters are skipped but still counted.
  if (length < 2) return;
  TAV_Arg arg;
  TAV_ExtractArgLine(line, &arg);
  // A line without words is treated as taken.
  const char* bad = arg.count > 0 ? ProgramWords(*r.program, arg.count, arg.words) : nullptr;
  if (bad) {
    char what[160];
    snprintf(what, sizeof(what), "line %d ignored (%s)", r.line, bad);
    LogProgram(r.path, what);
  }
  // The words are freed whether the line was taken or refused.
  TAV_FreeArgLine(&arg);
}

// The format attribute lets the compiler check the arguments against the format.
void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
  // Each appended piece is cut to 255 characters.
  char buffer[256];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  out += buffer;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// The program part goes through a heap copy. Motion state, model and body of to are left alone.
void ActorWalkerCopyProgram(t_actor_walker* to, const t_actor_walker* from) {
  if (!to || !from || to == from) return;
  std::unique_ptr<WalkerProgram> program(new WalkerProgram());
  ProgramFrom(*program, *from);
  ProgramTo(*to, *program);
}

// Reading starts from the walker's current program, so keys the file lacks keep their values. A
// refused line is logged but does not fail the load. If the file cannot be read, the walker is not
// touched.
bool ActorWalkerLoadProgram(t_actor_walker* w, const char* path) {
  if (!w || !path) return false;
  std::unique_ptr<WalkerProgram> program(new WalkerProgram());
  ProgramFrom(*program, *w);
  ProgramReader reader{program.get(), path, 0};
  if (!ReadKeywordLines(path, ProgramLine, &reader)) return false;
  ProgramTo(*w, *program);
  return true;
}

// Writes the keys ProgramWords reads: walker keys first, then for each point its keys and its
// steps.
bool ActorWalkerSaveProgram(t_actor_walker* w, const char* path) {
  if (!w || !path) return false;
  std::string out;
  Append(out, "%s %d\n", "#actor_index    ", w->actor_index);
  Append(out, "%s %d\n", "#actor_run      ", w->actor.actor_run);
  Append(out, "%s %d\n", "#actor_walk     ", w->actor.actor_walk);
  Append(out, "%s %f\n", "#actor_y        ", w->actor_y);
  Append(out, "%s %d\n", "#actor_raycast  ", w->actor_raycast ? 1 : 0);
  Append(out, "%s %d\n", "#actor_collision", w->actor_collision ? 1 : 0);
  // The loop bound is clamped so it stays inside the point table.
  const int points = Clamp(w->point_max, 0, WALKER_POINT_MAX);
  Append(out, "\n%s %d\n", "#point_max", w->point_max);
  for (int i = 0; i < points; i++) {
    const t_program_point& p = w->point[i];
    Append(out, "\n%s %d %f\n", "#rad    ", i, p.rad);
    Append(out, "%s %d %d\n", "#idle   ", i, p.idle);
    Append(out, "%s %d %d\n", "#repeat ", i, p.repeat ? 1 : 0);
    Append(out, "%s %d %d\n", "#reverse", i, p.reverse);
    Append(out, "%s %d %d\n", "#next   ", i, p.next);
    Append(out, "%s %d %d\n", "#prev   ", i, p.prev);
    Append(out, "%s %d %f %f %f\n\n", "#posit  ", i, p.posit[0], p.posit[1], p.posit[2]);
    Append(out, "%s %d %d\n", "#point_anim_max", i, p.point_anim_max);
    // The steps are clamped the same way, to 0 through WALKER_STEP_MAX.
    const int steps = Clamp(p.point_anim_max, 0, WALKER_STEP_MAX);
    for (int j = 0; j < steps; j++) {
      const t_point_anim_data& s = p.point_anim_data[j];
      Append(out, "\n%s %d %d %d\n", "#point_anim_data_loop ", i, j, s.loop ? 1 : 0);
      Append(out, "%s %d %d %d\n", "#point_anim_data_delay", i, j, s.delay);
      Append(out, "%s %d %d %d\n", "#point_anim_data_index", i, j, s.index);
    }
  }
  // The program is replaced whole or not at all: a failed write keeps the previous file.
  const std::string temp = std::string(path) + ".tmp";
  // The rename is attempted only after the whole text was written to the temporary file.
  const bool ok = textFileWrite(temp.c_str(), out.c_str()) && TAV_RenameFile(temp.c_str(), path);
  if (!ok) {
    // Removes a leftover temporary file from a failed write.
    TAV_DeleteFile(temp.c_str());
    LogProgram(path, "could not be written; the previous file is kept");
  }
  return ok;
}

// ---- copies, models and bodies

void WalkerDeleteBody(t_actor_walker* w) {
  delete w->body;
  w->body = nullptr;
}

// Copies the whole walker except its body. dst's own model and body are freed first, and the
// caller carries the body across if it must move.
void ActorWalkerCopy(t_actor_walker* dst, t_actor_walker* src) {
  if (!dst || !src || dst == src) return;
  ActorWalkerModelFree(dst);
  dst->vehicle = src->vehicle;
  dst->vehicle_speed = src->vehicle_speed;
  dst->drive = src->drive;
  dst->actor_collision = src->actor_collision;
  dst->visible = src->visible;
  dst->idle = src->idle;
  dst->step_loop = src->step_loop;
  dst->actor_raycast = src->actor_raycast;
  dst->actor_y = src->actor_y;
  dst->step_anim = src->step_anim;
  dst->step_delay = src->step_delay;
  dst->point_max = src->point_max;
  for (int i = 0; i < WALKER_POINT_MAX; i++) dst->point[i] = src->point[i];
  ActorCopy(&dst->actor, &src->actor);
  dst->matrix = src->matrix;
  memcpy(dst->target_posit, src->target_posit, sizeof(dst->target_posit));
  dst->actor_index = src->actor_index;
  dst->point_index = src->point_index;
  dst->target_index = src->target_index;
  dst->target_yaw = src->target_yaw;
  dst->walking = src->walking;
  dst->reverse_dir = src->reverse_dir;
  dst->reverse_dir_prev = src->reverse_dir_prev;
  dst->speed = src->speed;
  dst->step_time = src->step_time;
  dst->stop_delay = src->stop_delay;
  dst->joint_flare = src->joint_flare;
}

// Shifts every later walker down one slot and shrinks the count by one.
void WalkerRemove(int index) {
  if (index < 0 || index >= g_walker_max || index >= WALKER_MAX) return;
  // The removed walker's model and body are freed before slot index is overwritten.
  ActorWalkerModelFree(&g_walker[index]);
  for (int i = index; i + 1 < g_walker_max && i + 1 < WALKER_MAX; i++) {
    ActorWalkerCopy(&g_walker[i], &g_walker[i + 1]);
    // The obstacle body moves with its walker.
    g_walker[i].body = g_walker[i + 1].body;
    // Nulling the source keeps the next iteration's copy, which frees that slot, from deleting the
    // body now owned by slot i.
    g_walker[i + 1].body = nullptr;
  }
  g_walker_max--;
  // The old last slot is now a duplicate. Its model is freed, and its body was already handed
  // down.
  ActorWalkerModelFree(&g_walker[g_walker_max]);
}

void ActorWalkerModelInit(t_actor_walker* w, int anim) {
  if (!w) return;
  // An out-of-range kind is logged and replaced by kind 0, so the clone below stays inside
  // g_actor_source.
  if (!InRange(w->actor_index, 0, ACTOR_SOURCE_MAX - 1)) {
    AddToLog("walker actor kind out of range, kind 0 used:", w->actor_index);
    w->actor_index = 0;
  }
  w->actor.anim = -1;
  ActorClone(&w->actor, &g_actor_source[w->actor_index]);
  ActorSetAnimation(&w->actor, anim);
}

void ActorWalkerModelFree(t_actor_walker* w) {
  if (!w) return;
  w->actor.model.Unload(0);
  w->actor.anim = -1;
  WalkerDeleteBody(w);
}

void WalkerMissionModelFree() {
  // An out-of-range mark is reset to 0, which then frees every walker.
  if (g_walker_level_max < 0 || g_walker_level_max > WALKER_MAX) g_walker_level_max = 0;
  for (int i = g_walker_level_max; i < g_walker_max && i < WALKER_MAX; i++)
    ActorWalkerModelFree(&g_walker[i]);
  // The count only shrinks and never grows here.
  if (g_walker_max > g_walker_level_max) g_walker_max = g_walker_level_max;
}

void WalkerModelFree() {
  // Every slot is freed, not only those in use.
  for (t_actor_walker& w : g_walker) ActorWalkerModelFree(&w);
  g_walker_max = 0;
}

// ---- targets and the start position

int WalkerPointIndex(const t_actor_walker* w, int index) {
  // For example, point_max 5 with index 7 gives 0, and point_max 0 gives 0 for any index.
  const int points = Clamp(w->point_max, 0, WALKER_POINT_MAX);
  return (index >= 0 && index < points) ? index : 0;
}

void WalkerRandomSpot(const t_program_point& p, float& x, float& z) {
  // The editor writes radii unchecked: keep the draw's bound a sane integer.
  float span = p.rad * 1000.0f;
  // The negated test also turns NaN into 0.
  if (!(span > 0)) span = 0;
  if (span > 1.0e9f) span = 1.0e9f;
  // The angle is drawn in whole degrees and converted to radians.
  const float a = static_cast<float>(TAV_Rndi(0, 360)) * 0.017453292f;
  // The span is in thousandths. For example, rad 2.5 gives span 2500, so r lies between 0 and 2.5
  // in steps of 0.001.
  const float r = static_cast<float>(TAV_Rndi(0, static_cast<int>(span))) * 0.001f;
  x += std::sin(a) * r;
  z += std::cos(a) * r;
}

void WalkerSetTarget(t_actor_walker* w, int index) {
  // Only x and z of the target are set, and the target's height is not used.
  w->target_index = WalkerPointIndex(w, index);
  const t_program_point& t = w->point[w->target_index];
  w->target_posit[0] = t.posit[0];
  w->target_posit[2] = t.posit[2];
  WalkerRandomSpot(t, w->target_posit[0], w->target_posit[2]);
}

void WalkerChooseTarget(t_actor_walker* w, int p) {
  const t_program_point& pt = w->point[WalkerPointIndex(w, p)];
  const int draw = TAV_Rndi(0, 100);
  w->reverse_dir_prev = w->reverse_dir;
  // The draw runs from 0 to 100 and is compared with the point's reverse chance. The previous
  // direction is kept in reverse_dir_prev.
  w->reverse_dir = draw > pt.reverse ? 0 : 1;
  WalkerSetTarget(w, w->reverse_dir ? pt.prev : pt.next);
}

void ActorWalkerSetStartPosition(t_actor_walker* w, int point, float y) {
  if (!w) return;
  const int p = WalkerPointIndex(w, point);
  w->point_index = p;
  w->actor_y = y;
  const t_program_point& pt = w->point[p];
  // The height is the given y, not the point's own y.
  w->actor.posit = dVector(pt.posit[0], y, pt.posit[2], 1.0f);
  WalkerRandomSpot(pt, w->actor.posit.x, w->actor.posit.z);
  // Draws the first target from the start point, so the walker faces it from its first frame.
  WalkerChooseTarget(w, p);
  w->target_yaw = TAV_LookAtX(w->actor.posit.x, w->actor.posit.z, w->target_posit[0],
                              w->target_posit[2]);
  w->actor.yaw = w->target_yaw;
  w->matrix = ActorMatrix(&w->actor);
  // Actor kinds above 21 are set up as vehicles. They drive from the start with speed 0.125,
  // against a person's default of 0.025.
  if (w->actor_index > 21) {
    w->vehicle = 1;
    w->vehicle_speed = 0;
    w->drive = 2;
    w->speed = 0.125f;
    AssignJointFlareWalker(&w->joint_flare, &w->actor.model);
  }
}

// ---- level, building and mission walkers

namespace {

// Sets up walker slot g_walker_max from a program file; false when the file cannot be read.
bool AddProgramWalker(const char* path) {
  // The caller keeps g_walker_max below WALKER_MAX.
  t_actor_walker* w = &g_walker[g_walker_max];
  // A fresh program: what the file leaves out is not taken from the slot's last walker.
  std::unique_ptr<WalkerProgram> fresh(new WalkerProgram());
  // A value-initialized program is laid over the slot before the defaults, so leftovers of the
  // slot's last walker do not leak in.
  ProgramTo(*w, *fresh);
  ActorWalkerInitDefault(w);
  // On failure the slot stays uncounted, and the next file reuses it.
  if (!ActorWalkerLoadProgram(w, path)) {
    LogProgram(path, "skipped");
    return false;
  }
  ActorWalkerModelInit(w, w->actor.actor_walk);
  // Every program walker starts at point 0, at its program's height.
  ActorWalkerSetStartPosition(w, 0, w->actor_y);
  g_walker_max++;
  return true;
}

// Adds the walkers of numbered program files (format takes the number last) until one is missing.
void AddProgramWalkers(const char* format, int a, int b, bool mission) {
  char path[256];
  // k counts up from 0 and stops at the first missing number or when the table is full. A file
  // that exists but cannot be read is skipped, and the loop goes on.
  for (int k = 0; g_walker_max < WALKER_MAX; k++) {
    if (mission)
      snprintf(path, sizeof(path), format, a, b, k);
    else
      snprintf(path, sizeof(path), format, a, k);
    if (!TAV_ExistFile(path)) break;
    AddProgramWalker(path);
  }
}

// The words of a joint comment after key: the first and optional further numbers.
int CommentWords(const char* comment, const char* key, float* out, int max) {
  TAV_Arg arg;
  TAV_ExtractArgLine(comment, &arg);
  // found is -1 when the key is absent, else the number of reals read after its first occurrence.
  // For example, "#walker_index 3 1.5 40" with max 4 gives 3.
  int found = -1;
  for (int i = 0; i < arg.count && found < 0; i++) {
    if (strcasecmp(arg.words[i], key) != 0) continue;
    found = 0;
    for (int k = i + 1; k < arg.count && found < max; k++) {
      float v = 0;
      // Reading stops at the first word that is not a finite real.
      if (!RealOk(arg.words[k], v)) break;
      out[found++] = v;
    }
  }
  TAV_FreeArgLine(&arg);
  return found;
}

void BuildingWalker(int i) {
  const int type = building[i].type;
  if (type < 0 || type >= MAX_BUILDING_MODELS) return;
  TAV_Ms3d_model& model = b_model[type];
  // The joint named #walker carries the walker count and actor kind in its comment.
  const int head = model.FindJointByName("#walker");
  const char* comment = head >= 0 ? model.GetJointComment(head) : nullptr;
  if (!comment) return;
  float n = 0, kind = -1;
  if (CommentWords(comment, "#walker_max", &n, 1) < 1) n = 0;
  if (CommentWords(comment, "#walker_actor_index", &kind, 1) < 1) kind = -1;
  // A fractional count is truncated, so 3.7 gives 3 points.
  const int points = static_cast<int>(n);
  if (points > WALKER_POINT_MAX) {
    AddToLog("building walker refused, more points than a program holds:", points);
    return;
  }
  // A walker is added only while at least two slots are free.
  if (points <= 0 || g_walker_max > WALKER_MAX - 2) return;
  t_actor_walker* w = &g_walker[g_walker_max++];
  ActorWalkerInitDefault(w);
  int a = static_cast<int>(kind);
  // A missing or out-of-range kind is replaced by a random one from 4 to 9.
  if (a < 0 || a >= ACTOR_SOURCE_MAX) a = TAV_Rndi(4, 9);
  w->actor_index = a;
  ActorWalkerModelInit(w, -1);
  ActorSetAnimation(&w->actor, 2, true);
  w->point_max = points;
  // Points no joint defines still form a ring, so the walker never heads for a stale index.
  for (int p = 0; p < points; p++) {
    // For example, with 3 points next is 1, 2, 0 and prev is 2, 0, 1.
    w->point[p].next = p + 1 < points ? p + 1 : 0;
    w->point[p].prev = p > 0 ? p - 1 : points - 1;
  }
  const dMatrix placement = g_physic_building[i].matrix;
  float y0 = 0;
  for (int j = 0; j < model.num_joints; j++) {
    const char* c = model.GetJointComment(j);
    // The defaults are radius 0, idle 20 and reverse 20. got < 2 below means a joint needs at
    // least an index and a radius.
    float v[4] = {0, 0, 20, 20};
    const int got = c ? CommentWords(c, "#walker_index", v, 4) : -1;
    if (got < 2) continue;
    const int p = static_cast<int>(v[0]);
    // The float test also refuses indexes like -0.5 that truncate to 0.
    if (v[0] < 0 || p >= points) continue;
    dVector at(0, 0, 0, 1);
    // A point whose joint has no position keeps its ring and default values.
    if (!TAV_MatrixGetModelJointStaticPosition(&model, j, placement, at)) continue;
    if (p == 0) y0 = at.y;
    t_program_point& pt = w->point[p];
    // A negative radius becomes 0.
    pt.rad = v[1] < 0 ? 0 : v[1];
    pt.idle = got > 2 ? static_cast<int>(v[2]) : 20;
    pt.reverse = got > 3 ? static_cast<int>(v[3]) : 20;
    pt.posit[0] = at.x;
    pt.posit[1] = y0;
    pt.posit[2] = at.z;
    pt.repeat = 1;
    pt.point_anim_data[0] = {1, 0, 10000};
    pt.point_anim_data[1] = {0, 14, 0};
    pt.point_anim_data[2] = {1, 12, 10000};
    pt.point_anim_max = 3;
  }
  // Starts at a random point, at the height of point 0's joint.
  ActorWalkerSetStartPosition(w, TAV_Rndi(0, points - 1), y0);
}

}  // namespace

void WalkerLevelInit() {
  // Frees all walkers before loading the level's program files.
  WalkerModelFree();
  // For example, level 3 reads data/program/map03/program0.txt, program1.txt, and so on.
  AddProgramWalkers("data/program/map%02d/program%d.txt", level, 0, false);
}

void WalkerLevelBuildingsInit() {
  for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++) {
    // Calls loadingtab once every 100 buildings, at index 99, 199, and so on.
    if (i % 100 == 99) loadingtab();
    // Only buildings with a physics body are used, since the point positions come from that body's
    // matrix.
    if (!g_physic_building[i].body) continue;
    BuildingWalker(i);
  }
}

void WalkerLevelMissionInit() {
  // Drops the previous mission's walkers and keeps the level's walkers.
  WalkerMissionModelFree();
  AddProgramWalkers("data/program/map%02d/mission%d/program%d.txt", level,
                    g_mission.mission_number, true);
}

// ---- drawing

namespace {

bool WalkerInView(t_actor_walker& w, float range) {
  // A model without vertices is never in view. The distance is tested before the frustum.
  if (!w.actor.model.num_vertices) return false;
  const dVector eye(cam.x, cam.y, cam.z, 1.0f);
  return TAV_GetDist(eye, w.actor.posit) < range && isFrustum(&w.actor.model, w.matrix);
}

void DrawUnder(TAV_Ms3d_model& m, const dMatrix& placement, bool geometry) {
  glPushMatrix();
  glMultMatrixf(&placement[0][0]);
  // With geometry set, RenderGeometry is used, as the shadow pass does.
  if (geometry)
    m.RenderGeometry();
  else
    m.Render();
  glPopMatrix();
}

}  // namespace

void ActorWalkerRender(t_actor_walker* w) {
  if (w && w->actor.model.num_vertices) DrawUnder(w->actor.model, w->matrix, false);
}

void WalkerRender(float reflection, float refraction) {
  glActiveTexture(GL_TEXTURE5);
  glBindTexture(GL_TEXTURE_2D, gTexture[18]);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gTexture[74]);
  glActiveTexture(GL_TEXTURE0);
  // Only a call with both reflection and refraction at zero marks walkers visible.
  // WalkerRenderNormal and ActorWalkerUpdate read that flag.
  const bool main_pass = reflection == 0 && refraction == 0;
  for (int i = 0; i < g_walker_max && i < WALKER_MAX; i++) {
    t_actor_walker& w = g_walker[i];
    // Cleared on every call, so a walker out of range or view this call counts as unseen.
    w.visible = 0;
    if (!WalkerInView(w, 250.0f)) continue;
    if (main_pass) w.visible = 1;
    // The shader is set per walker, with the walker's height.
    useMan(reflection, w.actor.posit.y, 0, refraction);
    DrawUnder(w.actor.model, w.matrix, false);
    glUseProgram(0);
  }
}

void WalkerRenderNormal() {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gTexture[74]);
  glActiveTexture(GL_TEXTURE0);
  useNormal();
  const dVector eye(cam.x, cam.y, cam.z, 1.0f);
  for (int i = 0; i < g_walker_max && i < WALKER_MAX; i++) {
    t_actor_walker& w = g_walker[i];
    // Draws only walkers marked visible that are within 50 units of the camera.
    if (!w.visible || !w.actor.model.num_vertices || TAV_GetDist(eye, w.actor.posit) >= 50.0f)
      continue;
    DrawUnder(w.actor.model, w.matrix, false);
  }
  glUseProgram(0);
}

void WalkerRenderShadow() {
  for (int i = 0; i < g_walker_max && i < WALKER_MAX; i++) {
    t_actor_walker& w = g_walker[i];
    // Draws only walkers within 10 units of the camera.
    if (!WalkerInView(w, 10.0f)) continue;
    // The matrix is rebuilt from the actor rather than taken from w.matrix, so a vehicle's ground
    // tilt is not used here.
    DrawUnder(w.actor.model, ActorMatrix(&w.actor), true);
  }
}
