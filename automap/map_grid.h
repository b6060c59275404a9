#pragma once
// The 23 x 23 grid of a "map" payload and its decoder. Rooms sit at odd
// (x, y), wall segments where one coordinate is odd, corners at even (x, y);
// every cell carries the same five ints so the payload sections can write
// any of them without a per-role layout.
#include "graphics/color.h"

#include <cstdint>

constexpr int automap_grid_size = 23;

struct automap_cell {
    int32_t d[5] = {0, 0, 0, 0, 0};
};

// Room flags (d1).
enum automap_room_flag : int32_t {
    room_star = 1,
    room_paved = 2,
    room_trail = 4,
    room_exit_up = 8,
    room_exit_down = 16,
};

// Wall and diagonal codes.
enum automap_wall_code : int32_t {
    wall_none = 0,
    wall_door_green = 2,
    wall_door_red = 3,
    wall_solid = 4,
};

struct automap_terrain {
    xirr_color base;
    xirr_color dark;
    xirr_color light;
};

// Types outside the table take (64,64,64) with its derived dark and light.
const automap_terrain& automap_terrain_for(int32_t type);

class automap_grid {
  public:
    automap_cell& at(int x, int y) { return cells_[y][x]; }
    const automap_cell& at(int x, int y) const { return cells_[y][x]; }
    static bool inside(int x, int y) {
        return x >= 0 && y >= 0 && x < automap_grid_size && y < automap_grid_size;
    }
    void clear();

    // A room is known when it lies in the grid and has an identity.
    bool known(int x, int y) const { return inside(x, y) && at(x, y).d[2] != 0; }
    bool road_room(int x, int y) const {
        return known(x, y) && (at(x, y).d[1] & (room_paved | room_trail)) != 0;
    }
    // The terrain base colour of a known room, black otherwise.
    xirr_color base(int x, int y) const;
    // The wall code of a wall cell, 0 outside the grid.
    int32_t wall(int x, int y) const { return inside(x, y) ? at(x, y).d[4] : 0; }
    int32_t identity(int x, int y) const { return inside(x, y) ? at(x, y).d[2] : 0; }

  private:
    automap_cell cells_[automap_grid_size][automap_grid_size];
};

// What a payload says beside the grid.
struct automap_payload_extras {
    char direction = 0; // 'A'..'H', or 0 for none
    int pulse = 0;      // 1 growing, 2 shrinking, 0 none
};

// Decodes one payload into the grid (which the caller has cleared). Bytes are
// taken up to `length` or the first NUL, whichever comes first, so a queued
// copy and a direct decode read the same text. Byte by byte through an
// explicit state, so feeding in pieces gives the same grid as feeding whole.
class automap_payload_decoder {
  public:
    explicit automap_payload_decoder(automap_grid& grid) : grid_(grid) {}

    void feed(const char* bytes, int length);
    // The end of the payload: a line cut short by it is reported.
    void finish();

    const automap_payload_extras& extras() const { return extras_; }

  private:
    enum class state { direction, in_line, line_full, skip_line, skip_feeds, after_sections, done };

    void take(unsigned char c);
    void line_char(unsigned char c);
    void start_next_line();
    void bogus(int code) const;

    automap_grid& grid_;
    automap_payload_extras extras_;
    state state_ = state::direction;
    int section_ = 0;  // 0..4: sections 1, 2, 2a, 2b, 3
    int line_ = 0;     // line within the section
    int position_ = 0; // characters (or groups) stored on this line
    bool line_touched_ = false;
    unsigned char group_[4] = {0, 0, 0, 0};
    int group_fill_ = 0;
};

// Clears the grid and decodes a whole payload into it.
automap_payload_extras automap_decode_payload(automap_grid& grid, const char* bytes, int length);
