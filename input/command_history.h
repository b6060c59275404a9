#pragma once
// The command line's three history sets and their walk, without a window: the
// line edit hands its text and cursor in and takes them back.
#include <optional>
#include <string>

// The text of the line being edited and its insertion point (a character index).
struct line_state {
    std::string text;
    long cursor = 0;
};

class xirr_command_history {
  public:
    static constexpr int set_count = 3;
    static constexpr int slot_count = 100;

    // Set 0 (disconnected) starts with "connect" so the first Up offers it.
    xirr_command_history();

    int current_set() const { return current_set_; }
    int position() const { return position_; }
    void select_history_set(int n);

    // Does nothing while `password_mode` is set; an immediate repeat is stored once.
    void history_store(const std::string& line, bool password_mode);
    // Both return true when the line (text or cursor) changed.
    bool history_up(line_state& line);
    bool history_down(line_state& line);

    // Slot i of the current set (i 0..99); nullptr when empty.
    const std::string* slot(int i) const;
    const std::string* slot(int set, int i) const;

    // The text of show_history after the client message has begun.
    std::string listing() const;

  private:
    using slot_array = std::optional<std::string>[slot_count];
    slot_array& slots() { return sets_[current_set_]; }

    slot_array sets_[set_count];
    int saved_position_[set_count] = {1, 1, 1};
    int position_ = 1;
    int current_set_ = 0;
};
