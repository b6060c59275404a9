/*
 * Keeps the automap's state between payloads and paints it into a window-sized pixel view. A map
 * payload is decoded at once, or copied onto a bounded queue while a slide or pulse is visible or
 * older maps still wait. decode fills the grid, redraws the map raster and sets the slide offsets
 * and pulse step. Each timer tick, animation_step walks the offsets toward zero and advances the
 * pulse; once nothing is visible it takes the next queued map and adjusts a catch-up speed.
 * compose paints from those fields plus the exits mask and the hovered index that the pointer
 * handlers keep through index_at.
 */
#include "automap/map_view.h"

#include "automap/map_drawing.h"
#include "foundation/log.h"
#include "foundation/random.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const xirr_color black(0, 0, 0);
const xirr_color white(255, 255, 255);

// The move vectors by index ('A' + index): where the old picture sits
// relative to the new one, in cells.
constexpr int move_vector[8][2] = {{0, 1},  {-1, 0},  {0, -1}, {1, 0},
                                   {-1, 1}, {-1, -1}, {1, -1}, {1, 1}};

int near(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

// Moves value toward zero by `by` without crossing it: (-7, 3) gives -4 and (2, 3) gives 0.
int toward_zero(int value, int by) {
    if (value > 0) return value > by ? value - by : 0;
    if (value < 0) return -value > by ? value + by : 0;
    return 0;
}

// The integer a "walkfail" payload starts with: a digit, '+', or '-' and a
// digit. Saturates instead of overflowing; false when there is none.
bool leading_integer(const char* p, long* out) {
    if (!p) return false;
    bool negative = false;
    if (*p == '+') {
        ++p;
    } else if (*p == '-') {
        if (p[1] < '0' || p[1] > '9') return false;
        negative = true;
        ++p;
    } else if (*p < '0' || *p > '9') {
        return false;
    }
    long value = 0;
    // Once the value reaches 1000000, further digits are consumed but ignored, so "12345678"
    // yields 1234567 and the result stays below 10000000.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value < 1000000) value = value * 10 + (*p - '0');
    *out = negative ? -value : value;
    return true;
}

} // namespace

const char* automap_direction_word(int index) {
    static const char* const words[] = {nullptr,     "east", "southeast", "south",
                                        "southwest", "west", "northwest", "north",
                                        "northeast", "down", "up"};
    return index >= 1 && index <= 10 ? words[index] : nullptr;
}

int automap_compass_angle(int a, int b) {
    if (a == 0 && b == 0) return 90;
    // The 0.001 keeps the division finite when a is 0, and 360 / 6.2832 turns radians into
    // degrees. For (0, -5), n is 90 and the a >= 0, b < 0 branch gives -90, normalised to 270:
    // straight up on screen.
    int n =
        static_cast<int>(std::floor(std::atan(std::fabs(b / (a + 0.001))) * 360.0 / 6.2832 + 0.5));
    int result;
    if (a >= 0 && b < 0)
        result = -n;
    else if (a < 0 && b < 0)
        result = n - 180;
    else if (a < 0)
        result = 180 - n;
    else
        result = n;
    while (result < 0)
        result += 360;
    while (result > 360)
        result -= 360;
    return result;
}

void automap_arrow_layout(int v, automap_arrow out[automap_arrow_count]) {
    // For a view of 201 (cell size 11): c 100, r1 82, size1 16, r2 58, size2 20, far 184,
    // near_edge 16, so N sits at (100, 18) and D at (184, 184).
    const int c = v / 2;
    const int r1 = v * 41 / 100, size1 = v * 20 / 250;
    const int r2 = r1 * 71 / 100, size2 = v / 10;
    const int far = v * 92 / 100, near_edge = v * 8 / 100;
    // The index column matches automap_direction_word and index_at. The bit column gives N 1, NE
    // 2, E 4, SE 8, S 16, SW 32, W 64, NW 128, U 256, D 512 in the exits mask.
    const automap_arrow table[automap_arrow_count] = {
        {"N", c, c - r1, 0, size1, 7, 1, false},
        {"S", c, c + r1, 180, size1, 3, 16, false},
        {"E", c + r1, c, 90, size1, 1, 4, false},
        {"W", c - r1, c, 270, size1, 5, 64, false},
        {"D", far, far, 180, size1, 9, 512, false},
        {"U", far, near_edge, 0, size1, 10, 256, false},
        {"NW", c - r2, c - r2, -45, size2, 6, 128, true},
        {"NE", c + r2, c - r2, 45, size2, 8, 2, true},
        {"SW", c - r2, c + r2, -135, size2, 4, 32, true},
        {"SE", c + r2, c + r2, 135, size2, 2, 8, true},
    };
    for (int i = 0; i < automap_arrow_count; ++i)
        out[i] = table[i];
}

void automap_arrow_points(int angle, int size, xirr_point out[7]) {
    // r is a step of u along the heading and p the perpendicular, each rounded once. At angle 0
    // with size 16 (u 4) the points are (0,-16), (16,0), (8,0), (8,12), (-8,12), (-8,0), (-16,0):
    // a head pointing up over a shaft.
    const int u = size / 4;
    const double theta = angle * 3.14159265358979323846 / 180.0;
    const int rx = near(u * std::cos(theta)), ry = near(u * std::sin(theta));
    const int px = near(-u * std::sin(theta)), py = near(u * std::cos(theta));
    out[0] = {-4 * px, -4 * py};
    out[1] = {4 * rx, 4 * ry};
    out[2] = {out[1].x - 2 * rx, out[1].y - 2 * ry};
    out[3] = {out[2].x + 3 * px, out[2].y + 3 * py};
    out[4] = {out[3].x - 4 * rx, out[3].y - 4 * ry};
    out[5] = {out[4].x - 3 * px, out[4].y - 3 * py};
    out[6] = {out[5].x - 2 * rx, out[5].y - 2 * ry};
}

automap_arrow_colours automap_arrow_colours_for(bool present, bool hovered) {
    if (present && hovered) return {white, xirr_color(64, 160, 64), white};
    if (present) return {white, xirr_color(32, 64, 32), white};
    if (hovered) return {xirr_color(128, 128, 128), xirr_color(64, 32, 32), white};
    return {xirr_color(96, 96, 96), xirr_color(32, 32, 32), xirr_color(96, 96, 96)};
}

void automap_raster::resize(int width, int height) {
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    view_.data = pixels_.data();
    view_.width = width;
    view_.height = height;
    view_.stride = width * 4;
    view_.pixel_size = 4;
    view_.red = 0;
    view_.green = 1;
    view_.blue = 2;
    view_.alpha = 3;
    raster_clear(view_, black);
}

automap_view::automap_view() : random_(&xirr_global_random()) {
    grid_.clear();
    raster_.resize(map_size() + 1, map_size() + 1);
}

int automap_view::set_cell_size(int n) {
    const int asked = n;
    // OR with 1 makes an even size odd by raising it: 10 becomes 11.
    n |= 1;
    if (n < min_cell_size) n = min_cell_size;
    if (n > max_cell_size) {
        // The caller stores the size in force, so a larger saved size is
        // rewritten here; say so once per asked-for size, not on every repeat.
        if (asked != capped_request_)
            XIRR_LOG(
                2, "Warning in automap_view::set_cell_size(), cell size %d too large, using %d.\n",
                asked, max_cell_size);
        capped_request_ = asked;
        n = max_cell_size;
    }
    cs_ = n;
    raster_.resize(map_size() + 1, map_size() + 1);
    redraw();
    return cs_;
}

void automap_view::redraw() {
    // map_drawn_ is false only while drawing. Setting animating_ makes the next animation_step ask
    // for a repaint even when nothing slides.
    map_drawn_ = false;
    automap_draw_map(raster_.view(), grid_, cs_, logged_in());
    map_drawn_ = true;
    animating_ = true;
}

void automap_view::decode(const char* data, int length) {
    // Reset first, so a payload without a direction or pulse letter shows the new map in place.
    offset_x_ = offset_y_ = 0;
    pulse_step_ = 0;
    pulse_direction_ = 0;
    automap_payload_extras extras = automap_decode_payload(grid_, data, length);
    redraw();
    // The old picture starts two cells away: 'B', vector (-1, 0), at cell size 11 gives offset_x
    // -22, which animation_step walks back to 0.
    if (extras.direction >= 'A' && extras.direction <= 'H') {
        const int* v = move_vector[extras.direction - 'A'];
        offset_x_ = 2 * v[0] * cs_;
        offset_y_ = 2 * v[1] * cs_;
    }
    pulse_direction_ = extras.pulse;
    pulse_step_ = extras.pulse == 1 ? 1 : extras.pulse == 2 ? 9 : 0;
}

void automap_view::receive_map(const char* data, int length) {
    if (!data || length < 0) length = 0;
    // Maps still waiting must play first, or an older one would replay over
    // this one and leave a stale map on screen.
    if (!animation_visible() && queue_.empty()) {
        decode(data, length);
        return;
    }
    // Only the first queue_payload_max bytes are copied into the node, and a null pointer is
    // stored as an empty string.
    if (length > queue_payload_max) {
        XIRR_LOG(2, "queue_socket_data() - automap too big, got len %d.\n", length);
        length = queue_payload_max;
    }
    // A server that outruns the animation must not grow the queue without
    // bound; the oldest pending map is the least useful one.
    if (queue_.size() >= queue_nodes_max) {
        XIRR_LOG(2, "queue_socket_data() - automap queue full, dropping the oldest.\n");
        queue_.pop_front();
    }
    queue_.emplace_back(data ? data : "", static_cast<size_t>(length));
}

void automap_view::clear() {
    queue_.clear();
    speed_ = 0;
    grid_.clear();
    offset_x_ = offset_y_ = 0;
    pulse_step_ = 0;
    pulse_direction_ = 0;
    redraw();
    // Reset after redraw, which sets it, so no tick runs for the cleared map.
    animating_ = false;
}

bool automap_view::bump(const char* payload) {
    // Indices 0..7 pick the same vectors as 'A'..'H', but with the opposite sign and two thirds of
    // a cell, truncated toward zero: index 0 at cell size 11 gives offset_y -22 / 3 = -7.
    if (!payload || animation_visible()) return false;
    long index = 0;
    if (!leading_integer(payload, &index) || index < 0 || index > 7) return false;
    const int* v = move_vector[index];
    offset_x_ = v[0] * cs_ * -2 / 3;
    offset_y_ = v[1] * cs_ * -2 / 3;
    animating_ = true;
    return true;
}

bool automap_view::animation_step() {
    if (!animating_) return false;
    const int j = random_->uniform(4);
    // A quarter of cs_ plus jitter, plus speed_, at least 1: at cell size 11 with j 1 and speed 0
    // the step is 3, so -22 needs eight ticks.
    int b = static_cast<int>(static_cast<unsigned>(cs_ + j) >> 2) + speed_;
    if (b < 1) b = 1;
    offset_x_ = toward_zero(offset_x_, b);
    offset_y_ = toward_zero(offset_y_, b);
    if (pulse_step_ != 0) {
        // A growing pulse counts up from 1 and ends on the step after 9; a shrinking one counts
        // down from 9 and ends at 0; any other direction ends it at once.
        if (pulse_direction_ == 1) {
            pulse_step_ += 1;
            if (pulse_step_ > 9) pulse_step_ = 0;
        } else if (pulse_direction_ == 2) {
            pulse_step_ -= 1;
        } else {
            pulse_step_ = 0;
        }
    }
    if (animation_visible()) return true;
    if (!queue_.empty()) {
        std::string next = std::move(queue_.front());
        queue_.pop_front();
        decode(next.data(), static_cast<int>(next.size()));
        // With two or more maps still waiting, the slide gains a pixel per tick; with one left it
        // loses one when speed_ is at least 2. speed_ carries over between maps.
        if (queue_.size() >= 2)
            speed_ += 1;
        else if (queue_.size() == 1 && speed_ >= 2)
            speed_ -= 1;
        return true;
    }
    if (speed_ > 0) speed_ -= 1;
    animating_ = false;
    return true;
}

void automap_view::compose(const pixel_view& window, const glyph_set* text_font) const {
    if (!logged_in()) {
        raster_clear(window, black);
    } else if (pulse_step_ != 0) {
        compose_pulse(window);
    } else {
        // Lines the raster's middle up with the view's centre, shifted by the slide: at cell size
        // 11 (M 253, V 201) with no offset it is drawn at (-27, -27).
        const int c = view_size() / 2, m = map_size();
        raster_blit(window, raster_.view(), -(offset_x_ + m / 2 - c + 1),
                    -(offset_y_ + m / 2 - c + 1));
        compose_marker(window);
    }
    if (arrows_shown_) compose_arrows(window, text_font);
}

void automap_view::compose_pulse(const pixel_view& w) const {
    raster_clear(w, black);
    const int c = view_size() / 2;
    const int s = pulse_step_ * cs_;
    const int x0 = c - s, y0 = c - s, d = 2 * s;
    // Three nested outlines, each one pixel further in.
    for (int i = 0; i < 3; ++i) {
        raster_draw_line(w, x0 + i, y0 + i, x0 + d - i, y0 + i, white);
        raster_draw_line(w, x0 + i, y0 + i, x0 + i, y0 + d - i, white);
        raster_draw_line(w, x0 + i, y0 + d - i, x0 + d + 1 - i, y0 + d - i, white);
        raster_draw_line(w, x0 + d - i, y0 + i, x0 + d - i, y0 + d + 1 - i, white);
    }
}

void automap_view::compose_marker(const pixel_view& w) const {
    const int c = view_size() / 2, s = cs_ / 2;
    xirr_color colour = white;
    // Room (11, 11) is the grid's centre. Each marker channel is 255 where the room's base channel
    // is below 176 and 0 otherwise, so base (240, 240, 32) gives (0, 0, 255).
    if (grid_.known(11, 11)) {
        const xirr_color base = grid_.base(11, 11);
        colour = xirr_color(base.r < 176 ? 255 : 0, base.g < 176 ? 255 : 0, base.b < 176 ? 255 : 0);
    }
    for (int in = 0; in < 2; ++in) {
        const int t = s - in;
        raster_draw_line(w, c, c - t, c + t, c, colour);
        raster_draw_line(w, c + t, c, c, c + t, colour);
        raster_draw_line(w, c, c + t, c - t, c, colour);
        raster_draw_line(w, c - t, c, c, c - t, colour);
    }
}

void automap_view::compose_arrows(const pixel_view& w, const glyph_set* font) const {
    int hw1 = 0, hh1 = 0, hw2 = 0, hh2 = 0;
    if (font) {
        glyph_text_extent(*font, "W", -1, &hw1, &hh1);
        glyph_text_extent(*font, "NW", -1, &hw2, &hh2);
        hw1 /= 2;
        hh1 /= 2;
        hw2 /= 2;
        hh2 /= 2;
    }
    automap_arrow arrows[automap_arrow_count];
    automap_arrow_layout(view_size(), arrows);
    // Each edge is first drawn in black at the eight one-pixel offsets, leaving a black halo
    // around the filled polygon.
    static const int halo[8][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1},
                                   {-1, 0},  {1, 0},  {0, -1}, {0, 1}};
    for (const automap_arrow& a : arrows) {
        xirr_point pts[7];
        automap_arrow_points(a.angle, a.size, pts);
        for (int i = 0; i < 7; ++i) {
            const xirr_point& p = pts[i];
            const xirr_point& q = pts[(i + 1) % 7];
            for (const auto& o : halo)
                raster_draw_line(w, a.x + p.x + o[0], a.y + p.y + o[1], a.x + q.x + o[0],
                                 a.y + q.y + o[1], black);
        }
        const automap_arrow_colours col =
            automap_arrow_colours_for((exits_ & a.bit) != 0, hovered_ == a.index);
        raster_draw_polygon(w, 7, pts, a.x, a.y, col.outline, col.fill);
        if (font) {
            const int hw = a.diagonal ? hw2 : hw1, hh = a.diagonal ? hh2 : hh1;
            raster_draw_text_transparent(w, *font, a.label, a.x - hw, a.y - hh, col.label);
        }
    }
}

int automap_view::index_at(int x, int y) const {
    const int v = view_size();
    // The corners beyond 84% on the right are the down and up arrows and are tested before the
    // centre square and the compass.
    if (x >= v * 84 / 100 && y >= v * 84 / 100) return 9;
    if (x >= v * 84 / 100 && y <= v * 16 / 100) return 10;
    const int c = v / 2;
    const int dx = x - c, dy = y - c;
    if (std::abs(dx) <= cs_ + 1 && std::abs(dy) <= cs_ + 1) return 0;
    // Sectors are 45 degrees wide and centred on each direction: angle 270 gives k 6 and index 7,
    // north, while angle 350 gives k 8, which wraps to index 1, east.
    const int k = (automap_compass_angle(dx, dy) + 22) / 45;
    return k + 1 > 8 ? k - 7 : k + 1;
}

bool automap_view::pointer_entered() {
    if (!logged_in()) return false;
    arrows_shown_ = true;
    hovered_ = 0;
    return true;
}

bool automap_view::pointer_left() {
    if (!logged_in()) return false;
    arrows_shown_ = false;
    hovered_ = 0;
    return true;
}

bool automap_view::pointer_moved(int x, int y) {
    if (!logged_in()) return false;
    const int index = index_at(x, y);
    if (index == hovered_) return false;
    hovered_ = index;
    return true;
}

const char* automap_view::click(int x, int y) {
    if (!logged_in()) return nullptr;
    return automap_direction_word(index_at(x, y));
}
