#pragma once
// The demo world's sky, indicator pictures and group: the "skystate", "icons"
// and "group" tags the demo server sends as time passes and commands arrive.
#include <string>

class demo_panels {
  public:
    // Game minutes the sky moves per scenery tick.
    static constexpr int minutes_per_tick = 20;

    // The "skystate" tag for the current minute; the watchtower (room 3) is
    // indoors with a view of the sky.
    std::string skystate(int room) const;
    // One scenery tick: the clock moves on, then the new "skystate".
    std::string tick(int room);
    // The "icons" tag: bare hands always, asleep, a spell while fighting.
    std::string icons(bool fighting) const;
    // The "group" tag: the player, and the companion when one follows.
    std::string group(const std::string& name, int hp, int mana, int moves) const;

    // The "group" command: a companion joins or leaves. Returns the reply text.
    std::string toggle_companion();
    // The "sleep" and "wake" commands. Returns the reply text.
    std::string set_asleep(bool asleep);

    int minute() const { return minute_; }

  private:
    int minute_ = 6 * 60; // the demo day starts at dawn
    bool companion_ = true;
    bool asleep_ = false;
};
