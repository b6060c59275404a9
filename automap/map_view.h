#pragma once
// The automap's view logic without a window: the decoded grid and its map
// raster, the queue of maps that arrive while one slides in, the animation
// step with its catch-up speed, the bump of a failed move, the pulse squares,
// the compass arrows and what the pointer is over. The renderer widget owns
// one of these and only adds the toolkit around it.
#include "automap/map_grid.h"
#include "graphics/raster.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class xirr_random;

// Arrows by hovered index: 0 none, 1 east … 8 northeast (clockwise from
// east), 9 down, 10 up. The direction word a click on each one sends.
const char* automap_direction_word(int index);

// Whole degrees clockwise from +x (screen y grows downward), 0..360.
int automap_compass_angle(int a, int b);

struct automap_arrow {
    const char* label;
    int x, y;
    int angle; // degrees, 0 pointing up, clockwise
    int size;
    int index; // the hovered index that highlights it
    int bit;   // its bit in the exits mask
    bool diagonal;
};
constexpr int automap_arrow_count = 10;

// The ten arrows for a view size; hw/hh are the label offsets of "W" and "NW".
void automap_arrow_layout(int view_size, automap_arrow out[automap_arrow_count]);
// The seven points of an arrow shape, relative to its position.
void automap_arrow_points(int angle, int size, xirr_point out[7]);

struct automap_arrow_colours {
    xirr_color outline, fill, label;
};
automap_arrow_colours automap_arrow_colours_for(bool present, bool hovered);

// The (M + 1) x (M + 1) map raster, RGBA in memory.
class automap_raster {
  public:
    void resize(int width, int height);
    const pixel_view& view() const { return view_; }

  private:
    std::vector<uint8_t> pixels_;
    pixel_view view_;
};

class automap_view {
  public:
    automap_view();

    // Whether the connection is logged in: a map redraw and the window show
    // the picture only then. Defaults to "yes".
    void set_logged_in_query(std::function<bool()> query) { logged_in_ = std::move(query); }
    // The generator of the animation's jitter (the program's one by default).
    void set_random(xirr_random* random) { random_ = random; }

    // Sizes: cs, V = 18·cs + 3, M = 23·cs.
    int cell_size() const { return cs_; }
    int view_size() const { return 18 * cs_ + 3; }
    int map_size() const { return 23 * cs_; }

    // Cell-size operations: n made odd, never below 5 nor above max_cell_size
    // (a larger request is logged, a repeat of it not); each recreates the raster
    // black and redraws. They return the new size.
    static constexpr int min_cell_size = 5;
    static constexpr int max_cell_size = 99;
    int set_cell_size(int n);
    int increase_size() { return set_cell_size(cs_ + 2); }
    int decrease_size() { return set_cell_size(cs_ - 2); }

    // The "map" tag: queued while an animation is visible or maps wait,
    // else decoded.
    void receive_map(const char* data, int length);
    // Decodes one payload, redraws and starts the slide and pulse it asks for.
    void decode(const char* data, int length);
    // Repaints the raster from the grid.
    void redraw();
    // Connection lost: empty grid, no queue, no animation.
    void clear();

    // The "walkfail" tag; true when it bumped (the caller plays the sound).
    bool bump(const char* payload);
    // The "dirs" exits mask.
    void set_exits(int mask) { exits_ = mask; }
    int exits() const { return exits_; }

    // One main-timer tick; true when the window should repaint.
    bool animation_step();
    bool animating() const { return animating_; }
    bool animation_visible() const { return offset_x_ != 0 || offset_y_ != 0 || pulse_step_ != 0; }

    // Paints the V x V window: map (or pulse squares), marker, arrows.
    void compose(const pixel_view& window, const glyph_set* text_font) const;

    // Pointer handling; each returns true when the window should repaint.
    int index_at(int x, int y) const;
    bool pointer_entered();
    bool pointer_left();
    bool pointer_moved(int x, int y);
    // A left click: the direction word to send, or nullptr.
    const char* click(int x, int y);
    bool arrows_shown() const { return arrows_shown_; }
    int hovered() const { return hovered_; }

    int offset_x() const { return offset_x_; }
    int offset_y() const { return offset_y_; }
    int pulse_step() const { return pulse_step_; }
    int pulse_direction() const { return pulse_direction_; }
    int speed() const { return speed_; }
    size_t queued() const { return queue_.size(); }
    const std::string& queued_at(size_t i) const { return queue_[i]; }
    bool map_drawn() const { return map_drawn_; }
    const automap_grid& grid() const { return grid_; }
    const pixel_view& map_pixels() const { return raster_.view(); }

    // The longest payload a queue node keeps, and the most nodes it keeps.
    static constexpr int queue_payload_max = 4079;
    static constexpr size_t queue_nodes_max = 64;

  private:
    bool logged_in() const { return !logged_in_ || logged_in_(); }
    void compose_marker(const pixel_view& window) const;
    void compose_pulse(const pixel_view& window) const;
    void compose_arrows(const pixel_view& window, const glyph_set* text_font) const;

    std::function<bool()> logged_in_;
    xirr_random* random_;
    int cs_ = 11;
    int capped_request_ = 0; // the last size above the cap that was logged
    automap_grid grid_;
    automap_raster raster_;
    bool map_drawn_ = false;
    int offset_x_ = 0;
    int offset_y_ = 0;
    int pulse_step_ = 0;
    int pulse_direction_ = 0;
    bool animating_ = false;
    int speed_ = 0;
    std::deque<std::string> queue_;
    int exits_ = 0;
    bool arrows_shown_ = false;
    int hovered_ = 0;
};
