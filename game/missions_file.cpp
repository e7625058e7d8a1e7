// The mission file reader: keyword lines of a mission file into the mission record g_mission,
// the part defaults, the weather of the mission's day and the mission selection. Mission files
// are edited by players, so every count is bounded before it is allocated and every index is
// checked against its table; a bad line is logged and ignored. Leans on the engine's line
// tokenizer, the log, the live weather and the building and actor tables' sizes.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "buildings.h"
#include "clouds.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "missions_internal.h"
#include "physic.h"
#include "physic_rope.h"
#include "profiles.h"
#include "render_stages.h"
#include "startup.h"
#include "tav_string.h"
#include "tav_sys.h"

char g_mission_text[MISSION_TEXT_SIZE] = "";

const float g_default_rain = 0.0f;
const float g_default_clouds = 0.0f;
const float g_default_timeofday = 179.6f;
const float g_default_wind_speed = 0.00005f;

bool MissionWordInt(const char* word, int* out) {
  *out = 0;
  if (!word) return false;
  char* end = nullptr;
  errno = 0;
  // strtol itself holds values beyond long at its ends (ERANGE); beyond int they are held here.
  const long v = strtol(word, &end, 10);
  if (end == word) return false;
  *out = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
  return true;
}

namespace {

// The part and target the part and target keywords act on; kept from one file to the next.
int s_part = 0;
int s_target = 0;

constexpr int kLineSize = 1024;  // longer lines are cut (and logged)

void MissionLog(const char* format, ...) {
  char line[LOG_LINE_SIZE];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  AddToLog(line);
}

// A decimal integer; a non-number reads as 0 and values beyond int are held at its ends.
int ArgInt(const char* word) {
  int v = 0;
  MissionWordInt(word, &v);
  return v;
}

// A decimal number; a non-number, infinity or NaN reads as 0.
float ArgFloat(const char* word) {
  double v = strtod(word, nullptr);
  if (!std::isfinite(v) || v > 3.0e38 || v < -3.0e38) return 0.0f;
  return (float)v;
}

// Whole seconds as milliseconds; negatives read as 0, long times end at the clock's range.
uint32_t ArgSeconds(const char* word) {
  long long ms = (long long)ArgInt(word) * 1000;
  if (ms < 0) return 0;
  if (ms > (long long)UINT32_MAX) return UINT32_MAX;
  return (uint32_t)ms;
}

uint8_t ArgFlag(const char* word) { return ArgInt(word) != 0 ? 1 : 0; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A weather value the renderer draws in 0..1; at -1 or below it stays unset.
float WeatherFraction(float v) {
  if (v <= -1.0f) return v;
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// A number held to lo..hi, logged when it had to be moved.
float HeldTo(const char* key, float v, float lo, float hi) {
  const float held = v < lo ? lo : (v > hi ? hi : v);
  if (held != v) MissionLog("mission: %s %g held to %g", key, static_cast<double>(v), static_cast<double>(held));
  return held;
}

// Wind speeds a mission may give: those the random day draws (0 to 5); at -1 or below unset.
constexpr float kWindSpeedMax = 5.0f;
// Rope lengths the rope and hoist can be built with.
constexpr float kRopeLenMin = 1.0f, kRopeLenMax = 100.0f;
// The sun angles of one day: the hangar's clock and the time keys keep the angle within them,
// and the clock and the sky repeat with each day of 6.2831.
constexpr double kSunFirst = 177.3, kSunLast = 184.5, kSunDay = 6.2831;

// A time of day from a file: an angle outside the day's span is brought into it by whole days;
// at -1 or below it stays unset.
float SunAngleOfDay(float v) {
  if (v <= -1.0f || (v >= kSunFirst && v <= kSunLast)) return v;
  double a = std::fmod(static_cast<double>(v) - kSunFirst, kSunDay);
  if (a < 0) a += kSunDay;
  const float day = static_cast<float>(kSunFirst + a);
  MissionLog("mission: #timeofday %g read as %g", static_cast<double>(v), static_cast<double>(day));
  return day;
}

char* HeapText(const char* text) {
  size_t n = strlen(text) + 1;
  char* copy = (char*)malloc(n);
  if (copy) memcpy(copy, text, n);
  return copy;
}

void ReplaceText(char** slot, const char* text) {
  free(*slot);
  *slot = HeapText(text);
}

struct Line {
  char** w;
  int n;
  const char* key;
};

// Keywords and the number of words their line needs (the keyword included).
bool Enough(const Line& l, int words) {
  if (l.n >= words) return true;
  MissionLog("mission: %s needs %d arguments, line ignored", l.key, words - 1);
  return false;
}

bool InRange(const Line& l, const char* what, int v, int lo, int hi) {
  if (v >= lo && v <= hi) return true;
  MissionLog("mission: %s: %s %d outside %d..%d, line ignored", l.key, what, v, lo, hi);
  return false;
}

bool IsKey(const Line& l, const char* key) { return strcasecmp(l.key, key) == 0; }

// A one-argument index line: *out gets the index when it lies in lo..hi.
void IndexArg(const Line& l, const char* what, int lo, int hi, int32_t* out) {
  if (!Enough(l, 2)) return;
  int i = ArgInt(l.w[1]);
  if (InRange(l, what, i, lo, hi)) *out = i;
}

// Mission keywords; true when the line was one of them.
bool MissionKeyword(const Line& l) {
  game_missions_t& m = g_mission;
  char** w = l.w;
  if (IsKey(l, "#mission_time")) {
    if (Enough(l, 2)) m.mission_time = ArgSeconds(w[1]);
  } else if (IsKey(l, "#reputation")) {
    // A profile holds no more; the success adds it without overflow.
    if (Enough(l, 2))
      m.reputation = Clamp(ArgInt(w[1]), -PROFILE_COUNTER_MAX, PROFILE_COUNTER_MAX);
  } else if (IsKey(l, "#fire_time_step")) {
    if (Enough(l, 2)) m.fire_time_step = ArgSeconds(w[1]);
  } else if (IsKey(l, "#object_max")) {
    if (Enough(l, 2)) m.object_max = Clamp(ArgInt(w[1]), 0, MISSION_MAX_OBJECTS);
  } else if (IsKey(l, "#object_replace_max")) {
    if (Enough(l, 2)) m.object_replace_max = Clamp(ArgInt(w[1]), 0, MISSION_MAX_OBJECT_REPLACE);
  } else if (IsKey(l, "#object_replace")) {
    if (!Enough(l, 4)) return true;
    int i = ArgInt(w[1]), b = ArgInt(w[2]), type = ArgInt(w[3]);
    // A building below 0 is an entry that does nothing.
    if (InRange(l, "entry", i, 0, m.object_replace_max - 1) &&
        InRange(l, "building", b, INT_MIN, MAX_BUILDINGS - 1) &&
        InRange(l, "type", type, 0, MAX_BUILDING_MODELS - 1)) {
      m.object_replace[i].building = b;
      m.object_replace[i].type = type;
    }
  } else if (IsKey(l, "#force_pole_fire_max")) {
    if (Enough(l, 2)) m.force_pole_fire_max = Clamp(ArgInt(w[1]), 0, MISSION_MAX_FORCE_FIRE);
  } else if (IsKey(l, "#force_pole_fire")) {
    if (!Enough(l, 4)) return true;
    int i = ArgInt(w[1]), x = ArgInt(w[2]), z = ArgInt(w[3]);
    if (InRange(l, "cell", i, 0, m.force_pole_fire_max - 1) && InRange(l, "x", x, 0, 499) &&
        InRange(l, "z", z, 0, 499)) {
      m.force_pole_fire[i].x = x;
      m.force_pole_fire[i].z = z;
    }
  } else if (IsKey(l, "#ship_create")) {
    if (!Enough(l, 13)) return true;
    int i = ArgInt(w[1]), ship = ArgInt(w[2]);
    if (!InRange(l, "placement", i, 0, MISSION_MAX_SHIPS - 1) ||
        !InRange(l, "ship", ship, 0, 19))
      return true;
    game_missions_ship_t& s = m.ship[i];
    s.ship = ship;
    s.posit[0] = ArgFloat(w[3]);
    s.posit[1] = ArgFloat(w[4]);
    s.posit[2] = ArgFloat(w[5]);
    s.yaw = ArgFloat(w[6]);
    // A body cannot have a negative mass: such a placement takes the ship's own (0).
    s.mass = ArgFloat(w[7]);
    if (s.mass < 0.0f) s.mass = HeldTo("#ship_create mass", s.mass, 0.0f, 0.0f);
    for (int k = 0; k < 3; k++) s.attitude[k] = ArgFloat(w[8 + k]);
    s.sink = ArgFloat(w[11]);
    s.collision = TAV_GetCollisionType(w[12]);
  } else if (IsKey(l, "#mission_text_end")) {
    if (Enough(l, 2)) snprintf(g_mission_text, sizeof(g_mission_text), "%s", w[1]);
  } else if (IsKey(l, "#object_create")) {
    if (!Enough(l, 10)) return true;
    int i = ArgInt(w[1]), model = ArgInt(w[3]);
    if (!InRange(l, "object", i, 0, m.object_max - 1)) return true;
    game_missions_object_t& o = m.object[i];
    // The kind words are compared with case; another word keeps the kind.
    int kind = o.kind;
    if (strcmp(w[2], "#m_model") == 0) kind = 0;
    if (strcmp(w[2], "#b_model") == 0) kind = 1;
    // Only a building's model indexes the model table; the map reads the others' places alone.
    if (kind == 1 && !InRange(l, "model", model, 0, MAX_MODELS - 1)) return true;
    o.kind = kind;
    o.model = model;
    for (int k = 0; k < 3; k++) o.posit[k] = ArgFloat(w[4 + k]);
    for (int k = 0; k < 3; k++) o.rotation[k] = ArgFloat(w[7 + k]);
  } else if (IsKey(l, "#part_max")) {
    if (!Enough(l, 2)) return true;
    int n = ArgInt(w[1]);
    if (!InRange(l, "count", n, 0, MISSION_MAX_PARTS)) return true;
    // A second "#part_max" replaces the parts read so far.
    MissionFreePartArray();
    m.part = n > 0 ? new game_missions_part_t[n] : nullptr;
    m.part_index = 0;
    m.part_max = n;
    for (int p = 0; p < n; p++) ResetMissionPart(&m.part[p]);
  } else if (IsKey(l, "#set_part")) {
    if (!Enough(l, 2)) return true;
    s_part = ArgInt(w[1]);
    if (game_missions_part_t* p = MissionPart(s_part)) p->rope_kind = -1;
  } else if (IsKey(l, "#rain")) {
    if (Enough(l, 2)) m.rain = WeatherFraction(ArgFloat(w[1]));
  } else if (IsKey(l, "#clouds")) {
    if (Enough(l, 2)) m.clouds = WeatherFraction(ArgFloat(w[1]));
  } else if (IsKey(l, "#timeofday")) {
    if (Enough(l, 2)) m.timeofday = SunAngleOfDay(ArgFloat(w[1]));
  } else if (IsKey(l, "#wind_speed")) {
    if (!Enough(l, 2)) return true;
    const float v = ArgFloat(w[1]);
    m.wind_speed = v <= -1.0f ? v : HeldTo(l.key, v, 0.0f, kWindSpeedMax);
  } else {
    return false;
  }
  return true;
}

// Part keywords on the selected part p; true when the line was one of them.
bool PartKeyword(const Line& l, game_missions_part_t* p) {
  char** w = l.w;
  char** text = nullptr;
  if (IsKey(l, "#text")) text = &p->text;
  if (IsKey(l, "#text_monitor")) text = &p->text_monitor;
  if (IsKey(l, "#text_console")) text = &p->text_console;
  if (IsKey(l, "#text_fail")) text = &p->text_fail;
  if (text) {
    if (Enough(l, 2)) ReplaceText(text, w[1]);
    return true;
  }
  if (IsKey(l, "#pole_fire_max")) {
    if (!Enough(l, 2)) return true;
    int n = ArgInt(w[1]);
    if (n <= 0 || !InRange(l, "count", n, 1, MISSION_MAX_POLE_FIRE)) return true;
    free(p->pole_fire);
    p->pole_fire = (game_missions_pole_fire_t*)calloc((size_t)n, sizeof(*p->pole_fire));
    p->pole_fire_max = p->pole_fire ? n : 0;
  } else if (IsKey(l, "#pole_fire_add")) {
    if (!Enough(l, 4)) return true;
    int i = ArgInt(w[1]), x = ArgInt(w[2]), z = ArgInt(w[3]);
    if (InRange(l, "cell", i, 0, p->pole_fire_max - 1) && InRange(l, "x", x, 0, 499) &&
        InRange(l, "z", z, 0, 499)) {
      p->pole_fire[i].x = x;
      p->pole_fire[i].z = z;
    }
  } else if (IsKey(l, "#remove_rope")) {
    if (Enough(l, 2)) p->remove_rope = ArgFlag(w[1]);
  } else if (IsKey(l, "#remove_object")) {
    if (Enough(l, 2)) p->remove_object = ArgFlag(w[1]);
  } else if (IsKey(l, "#object_unreplace")) {
    IndexArg(l, "replacement", -1, MISSION_MAX_OBJECT_REPLACE - 1, &p->object_unreplace);
  } else if (IsKey(l, "#target_actor_action")) {
    if (Enough(l, 2)) p->target_actor_action = ArgInt(w[1]);
  } else if (IsKey(l, "#actor_out_part_index")) {
    IndexArg(l, "part", -1, g_mission.part_max - 1, &p->actor_out_part_index);
  } else if (IsKey(l, "#search_point")) {
    if (!Enough(l, 3)) return true;
    p->search_point = 1;
    p->search_point_x = ArgFloat(w[1]);
    p->search_point_z = ArgFloat(w[2]);
  } else if (IsKey(l, "#actor")) {
    if (Enough(l, 2)) p->actor = ArgFlag(w[1]);
  } else if (IsKey(l, "#actor_hero_index")) {
    IndexArg(l, "source", 0, MAX_ACTOR_SOURCES - 1, &p->actor_hero_index);
  } else if (IsKey(l, "#type")) {
    if (!Enough(l, 2)) return true;
    p->type = ArgInt(w[1]);
    if (p->type > 2) p->rope_kind = 1;
  } else if (IsKey(l, "#time")) {
    if (Enough(l, 2)) p->time = ArgSeconds(w[1]);
  } else if (IsKey(l, "#point_time")) {
    if (Enough(l, 2)) p->point_time = ArgSeconds(w[1]);
  } else if (IsKey(l, "#rope_len")) {
    if (Enough(l, 2)) p->rope_len = HeldTo(l.key, ArgFloat(w[1]), kRopeLenMin, kRopeLenMax);
  } else if (IsKey(l, "#target_once")) {
    if (Enough(l, 2)) p->target_once = ArgFlag(w[1]);
  } else if (IsKey(l, "#target_copy")) {
    IndexArg(l, "part", -1, g_mission.part_max - 1, &p->target_copy);
  } else if (IsKey(l, "#target_max")) {
    if (!Enough(l, 2)) return true;
    p->target_max = Clamp(ArgInt(w[1]), 0, MISSION_MAX_TARGETS - 1);
    MissionFreeTargetLists(p);
    for (auto& t : p->target) {
      t.target_object_index = -1;
      t.target_point_type = 0;
      t.actor_target_point[3] = 0;
    }
  } else if (IsKey(l, "#set_target")) {
    if (!Enough(l, 2)) return true;
    // Below 0 gives 0, and target_max or above the last target: -1 for a part without targets,
    // whose target keywords are then ignored.
    int i = ArgInt(w[1]);
    if (i < 0) i = 0;
    s_target = i >= p->target_max ? p->target_max - 1 : i;
  } else {
    return false;
  }
  return true;
}

void ReadFloats(char** w, float* out, int count) {
  for (int k = 0; k < count; k++) out[k] = ArgFloat(w[k]);
}

// Target keywords on target t of the selected part; true when the line was one of them.
bool TargetKeyword(const Line& l, game_missions_part_t* p, game_missions_target_t* t) {
  char** w = l.w;
  if (IsKey(l, "#target_actor_max")) {
    if (!Enough(l, 2)) return true;
    int n = ArgInt(w[1]);
    if (n <= 0 || !InRange(l, "count", n, 1, MISSION_MAX_ACTOR_ASSIGN)) return true;
    free(t->target_actor_assign);
    t->target_actor_assign =
        (game_missions_actor_t*)malloc((size_t)n * sizeof(game_missions_actor_t));
    t->target_actor_max = t->target_actor_assign ? n : 0;
    for (int k = 0; k < t->target_actor_max; k++) t->target_actor_assign[k] = game_missions_actor_t();
  } else if (IsKey(l, "#target_actor_assign")) {
    if (!Enough(l, 10)) return true;
    int i = ArgInt(w[1]), slot = ArgInt(w[2]), source = ArgInt(w[3]), anim = ArgInt(w[4]);
    if (!InRange(l, "record", i, 0, t->target_actor_max - 1) ||
        !InRange(l, "actor", slot, 0, MISSION_MAX_ACTORS - 1))
      return true;
    game_missions_actor_t& a = t->target_actor_assign[i];
    if (g_mission.actor_max < slot + 1) g_mission.actor_max = slot + 1;
    a.actor_index = slot;
    // A bad source or animation leaves the rest of the record as it was. A negative animation is
    // none: the person keeps the animation it has.
    if (!InRange(l, "source", source, 0, MAX_ACTOR_SOURCES - 1) ||
        !InRange(l, "animation", anim, INT_MIN, ACTOR_ANIMATION_MAX - 1))
      return true;
    a.source = source;
    a.animation = anim;
    ReadFloats(w + 5, a.posit, 3);
    a.look = ArgFlag(w[8]);
    a.hoist = ArgInt(w[9]);
    if (a.hoist == 1) p->rope_kind = 0;
  } else if (IsKey(l, "#target_actor_zombie") || IsKey(l, "#target_actor_stop_move") ||
             IsKey(l, "#target_actor_flare_help")) {
    if (!Enough(l, 3)) return true;
    int i = ArgInt(w[1]);
    if (!InRange(l, "record", i, 0, t->target_actor_max - 1)) return true;
    game_missions_actor_t& a = t->target_actor_assign[i];
    uint8_t b = ArgFlag(w[2]);
    if (IsKey(l, "#target_actor_zombie")) a.zombie = b;
    if (IsKey(l, "#target_actor_stop_move")) a.stop_move = b;
    if (IsKey(l, "#target_actor_flare_help")) a.flare_help = b;
  } else if (IsKey(l, "#target_point_type")) {
    if (Enough(l, 2)) t->target_point_type = ArgInt(w[1]);
  } else if (IsKey(l, "#target_object_index")) {
    IndexArg(l, "object", 0, g_mission.object_max - 1, &t->target_object_index);
  } else if (IsKey(l, "#event_explosion")) {
    if (!Enough(l, 5)) return true;
    ReadFloats(w + 1, t->event_explosion, 4);
    t->event_explosion_armed = 1;
  } else if (IsKey(l, "#target_point")) {
    if (Enough(l, 5)) ReadFloats(w + 1, t->target_point, 4);
  } else if (IsKey(l, "#actor_target_point")) {
    if (Enough(l, 5)) ReadFloats(w + 1, t->actor_target_point, 4);
  } else {
    return false;
  }
  return true;
}

bool IsTargetKey(const Line& l) {
  static const char* const kKeys[] = {
      "#target_actor_max",   "#target_actor_assign",    "#target_actor_zombie",
      "#target_actor_stop_move", "#target_actor_flare_help", "#target_point_type",
      "#target_object_index", "#event_explosion",      "#target_point",
      "#actor_target_point"};
  for (const char* k : kKeys)
    if (IsKey(l, k)) return true;
  return false;
}

void HandleLine(const Line& l) {
  if (MissionKeyword(l)) return;
  game_missions_part_t* p = MissionPart(s_part);
  if (IsTargetKey(l)) {
    // Ignored while the selected part, or its selected target, is outside its table.
    if (!p) return;
    if (s_target < 0 || s_target >= MISSION_MAX_TARGETS) {
      MissionLog("mission: %s without a target, line ignored", l.key);
      return;
    }
    TargetKeyword(l, p, &p->target[s_target]);
    return;
  }
  if (p) PartKeyword(l, p);
}

}  // namespace

game_missions_part_t* MissionPart(int index) {
  if (!g_mission.part || index < 0 || index >= g_mission.part_max) return nullptr;
  return &g_mission.part[index];
}

void ResetMissionPart(game_missions_part_t* part) {
  if (!part) return;
  part->text = part->text_monitor = part->text_console = part->text_fail = nullptr;
  part->actor = 0;
  part->type = 0;
  part->time = 0;
  part->point_time = 0;
  part->target_max = 0;
  part->target_once = 0;
  part->target_copy = -1;
  part->pole_fire_max = 0;
  part->pole_fire = nullptr;
  part->target_actor_action = 0;
  part->actor_out_part_index = -1;
  part->rope_len = 12.0f;
  part->actor_hero_index = 0;
  part->object_unreplace = -1;
  part->remove_rope = 0;
  part->remove_object = 0;
  part->passenger_max = 0;
  part->search_point = 0;
  for (auto& t : part->target) t = game_missions_target_t();
}

bool TAV_MissionPrepareArg(char* line, int length) {
  if (!line) return false;
  if (length < 2) return true;
  char** words = nullptr;
  int n = TAV_ExtractArgLine(line, &words);
  if (n > 0 && words[0][0] == '#') HandleLine(Line{words, n, words[0]});
  TAV_FreeArgLine(words, n);
  return true;
}

bool TAV_MissionPrepare(char* path) {
  g_mission.fire_time_step = 0;
  g_terrain_fire_time_step = g_terrain_fire_default_time_step;
  // The count goes to 0 before the old mission is freed: its replacements are given back first,
  // or a building would keep the old mission's type.
  for (int i = 0; i < g_mission.object_replace_max && i < MISSION_MAX_OBJECT_REPLACE; i++)
    if (g_mission.object_replace[i].replaced) ObjectUnReplace(&g_mission.object_replace[i]);
  g_mission.object_replace_max = 0;
  g_mission.force_pole_fire_max = 0;
  g_mission.actor_max = 0;
  PoleFireClear();

  g_mission.rain = g_mission.clouds = g_mission.timeofday = g_mission.wind_speed = -1.0f;
  raindensity = g_default_rain;
  skyboxchange = g_default_clouds;
  possx = g_default_timeofday;
  wind.speed = g_default_wind_speed;

  FILE* f = path ? fopen(path, "rb") : nullptr;
  if (!f) {
    MissionLog("mission: can't open %s", path ? path : "(null)");
    return false;
  }
  TAV_MissionPartFree();
  // A file without these lines has no time limit and adds no reputation.
  g_mission.mission_time = 0;
  g_mission.reputation = 0;

  char line[kLineSize];
  bool more = true;
  while (more) {
    int length = 0;
    bool cut = false;
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n' && c != 0xFF) {
      if (length < kLineSize - 1)
        line[length++] = (char)c;
      else
        cut = true;
    }
    more = c != EOF;
    // A line ending in CR LF carries the CR; it is no part of the last word.
    if (length > 0 && line[length - 1] == '\r') length--;
    line[length] = 0;
    if (cut) MissionLog("mission: line longer than %d characters cut", kLineSize - 1);
    if (length > 0 || more) TAV_MissionPrepareArg(line, length);
  }
  fclose(f);
  TAV_RandomDay();
  return true;
}

void TAV_RandomDay() {
  game_missions_t& m = g_mission;
  bool cloudsDrawn = false;
  if (m.rain <= -1.0f && TAV_Rndi(0, 100) <= 9) {
    float v = TAV_Rndi(0, 100) * 0.01f;
    m.random_rain = raindensity = v;
    if (m.clouds <= -1.0f) {
      m.random_clouds = skyboxchange = v;
      cloudsDrawn = true;
    }
  }
  if (!cloudsDrawn && m.clouds <= -1.0f && TAV_Rndi(0, 100) <= 29)
    m.random_clouds = skyboxchange = TAV_Rndi(0, 100) * 0.01f;
  if (m.timeofday <= -1.0f) {
    m.random_timeofday = TAV_Rndi(17892, 18270) * 0.01f;
    possx = m.random_timeofday;
  }
  if (m.wind_speed <= -1.0f) m.random_wind_speed = wind.speed = TAV_Rndi(0, 1000) * 0.005f;
}

void TAV_DefaultDay() {
  g_mission.rain = g_mission.clouds = g_mission.timeofday = g_mission.wind_speed = -1.0f;
  raindensity = g_default_rain;
  skyboxchange = g_default_clouds;
  possx = g_default_timeofday;
  wind.speed = g_default_wind_speed;
}

namespace {
void MissionPath(char* path, size_t size, int map, int n) {
  snprintf(path, size, "localization/%s/data/map%02d/mission%d.txt", LocalizationCode(), map, n);
}

bool LoadMission(int n, bool rope) {
  char path[300];
  MissionPath(path, sizeof(path), level, n);
  if (!TAV_ExistFile(path)) return false;
  g_mission.mission_number = n;
  TAV_MissionPrepare(path);
  g_mission.callback = Mission;
  g_mission.message_timer = 150;
  if (rope)
    if (game_missions_part_t* p = MissionPart(g_mission.part_index)) SetRope(p->rope_kind);
  return true;
}
}  // namespace

bool ExistMissionFile(int map, int n) {
  char path[300];
  MissionPath(path, sizeof(path), map, n);
  return TAV_ExistFile(path);
}

bool NextMission() { return LoadMission(g_mission.mission_number + 1, true); }
bool SetMission(int n) { return LoadMission(n, false); }
