// What the walker set-up and the walker motion share: target choice along a program and the
// obstacle box. Leans on the walker record.
#pragma once

#include "missions_actors.h"

// A random spot within the point's radius around its x and z.
void WalkerRandomSpot(const t_program_point& p, float& x, float& z);
// Heads for point index (clamped to the program) at a random spot in its radius.
void WalkerSetTarget(t_actor_walker* w, int index);
// Draws the direction at point p by its reverse chance and heads for the neighbour it names.
void WalkerChooseTarget(t_actor_walker* w, int p);
// The point index kept inside the program (0 for an empty one).
int WalkerPointIndex(const t_actor_walker* w, int index);
// Deletes the walker's obstacle body, if any.
void WalkerDeleteBody(t_actor_walker* w);
