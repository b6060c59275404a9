/*
 * Parses the server's colour-flash arguments into chains of segments and blends every running
 * flash one step per call. parse_colorflash reads a start colour followed by pairs of hex colour
 * and step count, bounds the steps, the segments and the number of running flashes, and puts the
 * new flash at the front of the list. blend_flashes moves each flash from its current colour
 * toward its segment's target in proportion to the steps done, advances it, and erases it once its
 * segments are spent. Across flashes the brightest value of each component wins.
 */
#include "display/color_flash.h"

#include "foundation/log.h"
#include "foundation/text.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Reads exactly the first six characters as hex digits of either case, most significant first. For
// example, "ff8000" gives 0xff8000, and anything after the sixth character is ignored. A null or
// short string, or any non-hex character, gives black.
xirr_color GetColorFromHexString(const char* text) {
    if (!text || std::strlen(text) < 6) {
        XIRR_LOG(2, "xirr_textctrl::GetColorFromHexString() - string too short.\n");
        return xirr_color(0, 0, 0);
    }
    int value = 0;
    for (int i = 0; i < 6; ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else {
            XIRR_LOG(2, "xirr_textctrl::GetColorFromHexString() - string doesn't appear to be "
                        "hex.\n");
            return xirr_color(0, 0, 0);
        }
        value = value * 16 + d;
    }
    return xirr_color::from_packed(uint32_t(value));
}

int xirr_color_flash::parse_colorflash(const char* arguments) {
    const char* word = arguments;
    // Leading spaces, tabs and line feeds are skipped. A null argument string stays null, and each
    // later step checks for that before calling next_arg.
    while (word && (*word == ' ' || *word == '\t' || *word == '\n'))
        ++word;
    xirr_color start = GetColorFromHexString(word);
    word = word ? next_arg(word) : nullptr;
    xirr_color target = GetColorFromHexString(word);
    word = word ? next_arg(word) : nullptr;
    int duration = 0;
    // A duration below 1 cannot be blended (it would divide by zero or run backwards).
    if (!parse_int(word, &duration) || duration < 1) {
        XIRR_LOG(2, "xirr_textctrl::parse_colorflash() - bad duration.\n");
        return 0;
    }
    // Clamps a step count to max_segment_steps and logs the cut; for example, 5000 becomes 3000.
    auto bounded = [](int steps) {
        if (steps <= max_segment_steps) return steps;
        XIRR_LOG(2, "xirr_textctrl::parse_colorflash() - duration %d shortened to %d.\n", steps,
                 max_segment_steps);
        return max_segment_steps;
    };
    duration = bounded(duration);
    flash f;
    f.color = start;
    f.segments.push_back({target, duration, 0});
    // Each segment costs duration + 1 calls of blend_flashes, because done runs from 0 up to
    // duration before the segment moves on. For example, durations 10 and 5 return 11 + 6 = 17.
    // The sum is kept as long long and capped at INT_MAX on return.
    long long total = static_cast<long long>(duration) + 1;
    word = next_arg(word);
    // Later pairs are read until the words run out. A bad duration, or reaching max_segments (the
    // first segment included), stops the reading but keeps every segment already read.
    while (word) {
        xirr_color colour = GetColorFromHexString(word);
        word = next_arg(word);
        if (!parse_int(word, &duration) || duration < 1) {
            XIRR_LOG(2, "xirr_textctrl::parse_colorflash() - bad subsequent duration.\n");
            break;
        }
        if ((int)f.segments.size() >= max_segments) {
            XIRR_LOG(2, "xirr_textctrl::parse_colorflash() - segments past %d dropped.\n",
                     max_segments);
            break;
        }
        duration = bounded(duration);
        f.segments.push_back({colour, duration, 0});
        total += static_cast<long long>(duration) + 1;
        word = next_arg(word);
    }
    // New flashes go in front, so the last element is the oldest; it is dropped to make room.
    if ((int)flashes_.size() >= max_flashes) {
        XIRR_LOG(2, "xirr_textctrl::parse_colorflash() - %d flashes running, oldest dropped.\n",
                 max_flashes);
        flashes_.pop_back();
    }
    flashes_.insert(flashes_.begin(), std::move(f));
    return int(std::min<long long>(total, INT_MAX));
}

// The mix weighs the target by done and the start by the steps left. For example, with duration 10
// and done 3, red going from 0 to 200 gives (200·3 + 0·7) / 10 = 60.
xirr_color xirr_color_flash::blend_flashes(const xirr_color& resting) {
    bool any = false;
    xirr_color top(0, 0, 0);
    for (size_t i = 0; i < flashes_.size();) {
        flash& f = flashes_[i];
        // A flash whose last segment finished on the previous call is erased here without
        // contributing. i is not advanced because the next flash moves into its place.
        if (f.current >= f.segments.size()) {
            flashes_.erase(flashes_.begin() + long(i));
            continue;
        }
        segment& seg = f.segments[f.current];
        const long long d = seg.duration, s = seg.done;
        auto mix = [&](int target, int from) {
            return int(
                (static_cast<long long>(target) * s + static_cast<long long>(from) * (d - s)) / d);
        };
        xirr_color c(mix(seg.target.r, f.color.r), mix(seg.target.g, f.color.g),
                     mix(seg.target.b, f.color.b));
        // At done == duration the mix is exactly the target. That target becomes the start colour
        // of the next segment.
        if (d - s < 1) {
            f.color = seg.target;
            ++f.current;
        } else {
            ++seg.done;
        }
        // The first flash seeds the result; each later flash raises any component it exceeds.
        if (!any) {
            top = c;
            any = true;
        } else {
            top = xirr_color(std::max(top.r, c.r), std::max(top.g, c.g), std::max(top.b, c.b));
        }
        ++i;
    }
    return any ? top : resting;
}
