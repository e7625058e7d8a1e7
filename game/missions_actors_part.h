// The two flags of a mission part that the people read: whether the part's position is the
// aircraft's ("#actor") and whether its target people board ("#target_actor_action" 1). The part
// record gains them with the mission reader; a record without them has neither. Leans on the
// mission part record.
#pragma once

namespace actor_part {

template <class Part>
auto ActorFlag(const Part& p, int) -> decltype(p.actor, bool()) {
  return p.actor != 0;
}
template <class Part>
bool ActorFlag(const Part&, long) {
  return false;
}

template <class Part>
auto Boards(const Part& p, int) -> decltype(p.target_actor_action, bool()) {
  return p.target_actor_action == 1;
}
template <class Part>
bool Boards(const Part&, long) {
  return false;
}

}  // namespace actor_part

// The part looks at the aircraft (people face and walk to it).
template <class Part>
bool MissionPartActorFlag(const Part& p) {
  return actor_part::ActorFlag(p, 0);
}
// The part's target people board the aircraft.
template <class Part>
bool MissionPartBoards(const Part& p) {
  return actor_part::Boards(p, 0);
}
