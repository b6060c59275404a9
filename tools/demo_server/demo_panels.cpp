/*
 * Builds the tagged text for the sky, indicator and group panels from one demo_panels object's
 * clock, sleep and companion state. tick advances the clock by minutes_per_tick and wraps it
 * within a 1440-minute day. The other builders only read state, while the two command methods flip
 * a flag and return a reply line.
 */
#include "tools/demo_server/demo_panels.h"

#include <cstdio>

namespace {

// Wraps data as ;sNAME;DATA;eNAME;, so tag("icons", "100") gives ;sicons;100;eicons;.
std::string tag(const std::string& name, const std::string& data) {
    return ";s" + name + ";" + data + ";e" + name + ";";
}

// "h:mm am" as the game prints it.
std::string time_text(int minute) {
    // Minute 800 gives hour 13 and m 20, shown as 1:20 pm. Minutes 0 and 720 both show hour 12, as
    // 12:00 am and 12:00 pm.
    const int hour = minute / 60 % 24, m = minute % 60;
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d %s", shown, m, hour < 12 ? "am" : "pm");
    return text;
}

} // namespace

std::string demo_panels::skystate(int room) const {
    const bool outdoors = room != 3;
    // A cloudy spell in the afternoon of every day.
    const bool overcast = minute_ >= 14 * 60 && minute_ < 17 * 60;
    // Three flag characters: outdoors, an always-set flag, then overcast.
    std::string flags;
    flags += outdoors ? '1' : '0';
    flags += '1';
    flags += overcast ? '1' : '0';
    return tag("skystate", flags + " " + std::to_string(room) + " " + std::to_string(minute_) +
                               " " + time_text(minute_));
}

std::string demo_panels::tick(int room) {
    minute_ = (minute_ + minutes_per_tick) % 1440;
    return skystate(room);
}

std::string demo_panels::icons(bool fighting) const {
    std::string flags = "1";
    flags += asleep_ ? '1' : '0';
    flags += fighting ? '1' : '0';
    return tag("icons", flags);
}

std::string demo_panels::group(const std::string& name, int hp, int mana, int moves) const {
    std::string lines = std::to_string(hp) + " 120 " + std::to_string(mana) + " 80 " +
                        std::to_string(moves) + " 60 " + name + "\n";
    if (companion_) lines += "34 40 0 0 25 30 -Rook the hound-\n";
    return tag("group", lines);
}

std::string demo_panels::toggle_companion() {
    companion_ = !companion_;
    return companion_ ? "Rook the hound pads up and follows you.\n"
                      : "Rook the hound wanders off after a scent.\n";
}

std::string demo_panels::set_asleep(bool asleep) {
    asleep_ = asleep;
    return asleep ? "You lie down and fall asleep.\n" : "You wake and stand up.\n";
}
