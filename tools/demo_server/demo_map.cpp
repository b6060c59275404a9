#include "tools/demo_server/demo_map.h"

#include <cstdlib>

namespace {

// Room values travel as characters: value + 64.
char ch(int value) {
    return static_cast<char>(value + 64);
}

// World positions of the walkable rooms; the watchtower stands above the
// market and has a map of its own.
struct position {
    int x, y;
};
const position walkable[3] = {{0, 0}, {0, -1}, {1, 0}}; // crossroads, north gate, market

int walkable_at(int x, int y) {
    for (int i = 0; i < 3; ++i)
        if (walkable[i].x == x && walkable[i].y == y) return i;
    return -1;
}

bool known(int x, int y) {
    return std::abs(x) <= 6 && std::abs(y) <= 6;
}

struct room_values {
    int terrain, flags, identity;
};

room_values room_at(int x, int y) {
    if (!known(x, y)) return {0, 0, 0};
    const int identity = (y + 6) * 13 + (x + 6) + 1;
    switch (walkable_at(x, y)) {
    case 0:
        return {2, 2, identity}; // crossroads: paved
    case 1:
        return {10, 2, identity}; // the gate in the wall
    case 2:
        return {28, 2 | 1 | 8, identity}; // market: a star, stairs up
    default:
        break;
    }
    if (y <= -2) return {(x + y) % 2 ? 11 : 10, 0, identity}; // the town
    if (y == -1) return {1, 0, identity};                     // the town wall
    if (x == 0 && y > 0) return {2, 4, identity};             // trail south
    if (y == 0 && x < 0) return {2, 4, identity};             // trail west
    static const int fields[] = {3, 4, 5, 8, 15, 17};
    return {fields[(x * 7 + y * 3 + 60) % 6], 0, identity};
}

bool connected(int a, int b) {
    return (a == 0 && (b == 1 || b == 2)) || (b == 0 && (a == 1 || a == 2));
}

// The code of the wall between two rooms of the world.
int wall_between(int ax, int ay, int bx, int by) {
    if (!known(ax, ay) || !known(bx, by)) return 0;
    const int a = walkable_at(ax, ay), b = walkable_at(bx, by);
    if (a >= 0 && b >= 0) return connected(a, b) ? 0 : 4;
    if (a < 0 && b < 0) {
        // The town wall is solid along its length; the fields are open.
        if ((ay == -1) != (by == -1) && (ay <= -1 && by <= -1)) return 4;
        return 0;
    }
    const int w = a >= 0 ? a : b;
    // The gate opens into the town through a green door.
    if (w == 1 && (ay == -2 || by == -2)) return 2;
    // The crossroads lets the trails in; every other side is walled.
    if (w == 0 && !(ay == 1 || by == 1 || ax == -1 || bx == -1)) return 4;
    if (w == 0) return 0;
    return 4;
}

char move_letter(int moved) {
    static const char letters[8] = {'A', 'E', 'B', 'F', 'C', 'G', 'D', 'H'};
    return moved >= 0 && moved < 8 ? letters[moved] : '@';
}

} // namespace

std::string demo_map_payload(int place, int moved) {
    std::string p(1, move_letter(moved));
    if (place == 3) {
        // The watchtower: one room, walls all round, stairs down.
        for (int y = 0; y <= 22; y += 2) {
            for (int x = 1; x <= 21; x += 2)
                p += ch(x == 11 && (y == 10 || y == 12) ? 4 : 0);
            p += '\n';
        }
        for (int y = 1; y <= 21; y += 2) {
            for (int x = 0; x <= 22; x += 2)
                p += ch(y == 11 && (x == 10 || x == 12) ? 4 : 0);
            p += '\n';
        }
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 0; y <= 22; y += 2)
                p += std::string(12, ch(4)) + "\n";
        for (int y = 1; y <= 21; y += 2) {
            for (int x = 1; x <= 21; x += 2) {
                if (x == 11 && y == 11)
                    p += std::string() + ch(33) + ch(16) + ch(120) + ch(0);
                else
                    p += std::string(4, ch(0));
            }
            p += '\n';
        }
        return p + "A"; // a growing pulse on the way up
    }
    const position at = walkable[place];
    // Grid cell (x, y) of the 23 x 23 block maps to world half-steps around the player.
    auto wx = [&](int x) { return at.x + (x - 11) / 2; };
    auto wy = [&](int y) { return at.y + (y - 11) / 2; };
    for (int y = 0; y <= 22; y += 2) {
        for (int x = 1; x <= 21; x += 2)
            p += ch(wall_between(wx(x), wy(y - 1), wx(x), wy(y + 1)));
        p += '\n';
    }
    for (int y = 1; y <= 21; y += 2) {
        for (int x = 0; x <= 22; x += 2)
            p += ch(wall_between(wx(x - 1), wy(y), wx(x + 1), wy(y)));
        p += '\n';
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y <= 22; y += 2)
            p += std::string(12, ch(4)) + "\n";
    for (int y = 1; y <= 21; y += 2) {
        for (int x = 1; x <= 21; x += 2) {
            room_values r = room_at(wx(x), wy(y));
            p += ch(r.terrain);
            p += ch(r.flags);
            p += ch(r.identity);
            p += ch(0);
        }
        p += '\n';
    }
    return p;
}

std::string demo_walkfail_payload(int direction) {
    static const int index[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    if (direction < 0 || direction >= 8) return "";
    return std::to_string(index[direction]);
}

const char* demo_area_name(int place) {
    return place == 3 ? "The Watchtower of Mirethorn" : "The Crossroads of Mirethorn";
}
