#pragma once
// The demo world's automap: the "map" payload around the player's room (a
// small town at the crossroads, fields around it) and the area names.
#include <string>

// place: the demo room index; moved: the direction walked (0 north … 7
// northwest, 8 up, 9 down) or -1 for none.
std::string demo_map_payload(int place, int moved);

// The "walkfail" payload for a direction that has no exit (the map's index:
// 0 north, 1 east, 2 south, 3 west, 4 northeast, 5 southeast, 6 southwest,
// 7 northwest); "" for up and down.
std::string demo_walkfail_payload(int direction);

const char* demo_area_name(int place);
