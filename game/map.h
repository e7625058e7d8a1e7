// The in-flight minimap and the hangar map texture: the world-to-screen rule, the marker grid that
// keeps the hangar map's icons apart, the distance labels. Leans on the mission records, the
// minimap picture and the menu framebuffer.
#pragma once

extern bool g_map;  // the minimap is shown
void RenderMap();

// The map's 12,500 world units across the whole screen.
float WorldToMapX(float x);
float WorldToMapY(float z);

// Marker grid of the hangar map: cells of 45.454544 pixels over the whole screen, at least the
// 29 x 17 cells of 1318 x 772 pixels and at most room for a 7680 x 4320 screen; -1 free, else a
// marker kind. g_bdata_w x g_bdata_h cells are in use.
constexpr int BDATA_X = 29, BDATA_Y = 17;
constexpr int BDATA_MAX_X = 170, BDATA_MAX_Y = 96;
extern int g_bdata[BDATA_MAX_X][BDATA_MAX_Y];
extern int g_bdata_flag[BDATA_MAX_X][BDATA_MAX_Y];
extern int g_bdata_w, g_bdata_h;
extern bool g_bdata_remove_duplicate;
// Sizes the grid from the screen (scwidth x scheight) and frees every cell.
void ResetBData();
// Places a marker of `kind` in the free cell nearest to (cx, cy); a cell outside the grid (a
// point off the map) is clamped to its edge. True when placed.
bool FindEmptyBData(int cx, int cy, int kind);
// Paints the map of the mission area with its markers into gt_hangar_map; without markers the
// map's picture alone (a map without missions).
void RenderMapToTexture(bool markers = true);
// Fills the marker grid of the hangar map: the map description's places (lists 1, 2, 3, 0 as
// kinds 1, 2, 4, 8), then per mission part its search point (16), a hook part's named objects
// (32), a deliver part's targets (64) or any other part's targets (128).
void PlaceHangarMapMarkers();
// Distance d (minimap pixels, x undone by the aspect) and direction f (degrees, 0 up) from the
// aircraft's point (R, S) towards a marker's point (X, Y); a far marker shows for d above 52.5,
// a search point's for 2 d above it.
void MapFarDirection(float R, float S, float X, float Y, float aspect, float& d, float& f);
bool MapFarShown(float d, bool search_point);
// " %.3f km" above 1000 world units, else " %03.0f m".
void MapDistanceText(float d, char* out, int size);
