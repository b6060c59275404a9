#pragma once
// The ANSI interpreter: splits game output into printable runs and the few
// escape sequences the server sends (ESC '[' digits final, and ESC plus one
// character). Its state carries over between calls, so a sequence may be
// split across reads. It knows no colours: what a sequence means is the
// sink's business (the display core).
#include <cstdint>

// What the interpreter hands on, once per run or per sequence, never per byte.
class xirr_ansi_sink {
  public:
    virtual ~xirr_ansi_sink() = default;
    // Printable text of any length, not NUL-terminated: TAB passes, bytes
    // 128..255 arrive as '.', other control bytes are gone. The bytes are
    // mostly a slice of the input, valid during the call only. `has_tab`
    // says whether a TAB is among them.
    virtual void ansi_text(const char* text, int length, bool has_tab) = 0;
    // A line feed ended the run just handed on.
    virtual void ansi_line_end() = 0;
    // ESC '[' digits final: the digits as hex nibbles, and the final byte.
    virtual void ansi_sequence(uint32_t value, int final_character) = 0;
    // ESC followed by any character but '['.
    virtual void ansi_escape(int character) = 0;
};

class xirr_ansi_interpreter {
  public:
    enum class state : int {
        text = 1,
        escape = 2,   // just saw ESC
        parameter = 3 // inside ESC '['
    };

    // Interprets one piece; all of its text is handed on before it returns.
    void process(const char* bytes, int length, xirr_ansi_sink& sink);
    state current_state() const { return state_; }

  private:
    state state_ = state::text;
    uint32_t value_ = 0;
};
