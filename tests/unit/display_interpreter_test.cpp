// The ANSI interpreter on its own: a table of (bytes in -> events out), each
// case fed whole, split once at every byte offset, and byte by byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/ansi_interpreter.h"
#include "tests/support/split_feeding.h"

namespace {

// Turns each sink callback into a string so a case can list its expected events: "T:" plus the
// text, "LF", "S:" plus the value in hex and the final character's code in decimal, or "E:" plus
// the character's code. Each text run is also checked as it arrives: it must not be empty, and
// has_tab must match whether it really holds a tab.
struct recording_sink : xirr_ansi_sink {
    std::vector<std::string> events;
    std::vector<const char*> run_starts;

    void ansi_text(const char* text, int length, bool has_tab) override {
        const std::string run(text, size_t(length));
        EXPECT_GT(length, 0);
        EXPECT_EQ(has_tab, run.find('\t') != std::string::npos) << run;
        // Keeps where each run starts, so a test can tell whether a run points into the caller's
        // buffer.
        run_starts.push_back(text);
        events.push_back("T:" + run);
    }
    void ansi_line_end() override { events.push_back("LF"); }
    // The value is printed in hex, so "\x1b[31m" shows as "S:31 109": 109 is the code of 'm'.
    void ansi_sequence(uint32_t value, int final_character) override {
        char e[32];
        std::snprintf(e, sizeof e, "S:%x %d", unsigned(value), final_character);
        events.push_back(e);
    }
    void ansi_escape(int character) override { events.push_back("E:" + std::to_string(character)); }
};

// A single interpreter and sink serve every piece, so a sequence cut between pieces has to be
// finished from the interpreter's own state.
std::vector<std::string> feed(const std::vector<std::string>& pieces) {
    xirr_ansi_interpreter interpreter;
    recording_sink sink;
    for (const std::string& p : pieces)
        interpreter.process(p.data(), int(p.size()), sink);
    return sink.events;
}

struct interpreter_case {
    const char* name;
    std::string input;
    std::vector<std::string> expected; // with adjacent text merged
};

// Traced through the table: ';' ends a sequence with 59 as its final character, and what follows
// is plain text. ESC 'c' gives E:99. Twenty nines keep only the last eight digits, since the value
// is 32 bits of hex nibbles. A sequence still open when the input ends gives no event.
std::vector<interpreter_case> cases() {
    const std::string m = std::to_string(int('m'));
    return {
        {"plain text", "hello", {"T:hello"}},
        {"line feed ends the run", "ab\ncd", {"T:ab\n", "LF", "T:cd"}},
        {"empty line", "\n\n", {"T:\n", "LF", "T:\n", "LF"}},
        {"bold then red", "\x1b[1m\x1b[31mx", {"S:1 " + m, "S:31 " + m, "T:x"}},
        {"no digits", "\x1b[mx", {"S:0 " + m, "T:x"}},
        {"digits as hex nibbles", "\x1b[22m\x1b[40m", {"S:22 " + m, "S:40 " + m}},
        {"';' ends the sequence", "\x1b[31;1mab", {"S:31 59", "T:1mab"}},
        {"escape character",
         "a\x1b"
         "cb",
         {"T:a", "E:99", "T:b"}},
        {"ESC ESC", "\x1b\x1b[1m", {"E:27", "T:[1m"}},
        {"ESC inside a sequence ends it", "\x1b[3\x1b", {"S:3 27"}},
        {"carriage return and controls dropped",
         "a\rb\x01\x7f\x1a"
         "c",
         {"T:abc"}},
        {"high bytes as dots", "caf\xe9\xff", {"T:caf.."}},
        {"a long stretch of high bytes",
         std::string(150, '\xe9') + "x",
         {"T:" + std::string(150, '.') + "x"}},
        {"tab and bytes 28..31 pass", "a\tb\x1c\x1f", {"T:a\tb\x1c\x1f"}},
        {"CR LF", "ab\r\n\tc\r\n", {"T:ab\n", "LF", "T:\tc\n", "LF"}},
        {"NUL dropped", std::string("a\0b", 3), {"T:ab"}},
        {"open sequence at the end", "x\x1b[3", {"T:x"}},
        {"digits wrap silently", "\x1b[" + std::string(20, '9') + "mz", {"S:99999999 " + m, "T:z"}},
    };
}

TEST(DisplayInterpreter, TableWholeSplitAndBytewise) {
    for (const interpreter_case& c : cases()) {
        SCOPED_TRACE(c.name);
        // for_each_split gives each case whole, cut once at every offset, and byte by byte, and
        // f.how says which. Cuts break text into different runs, so the text is merged before the
        // compare.
        for_each_split(c.input, [&](const fed_pieces& f) {
            EXPECT_EQ(merged_text(feed(f.pieces)), c.expected) << f.how;
        });
    }
}

TEST(DisplayInterpreter, PrintableTextGoesOnAsSlicesOfTheInput) {
    // A long line is not cut into pieces, nor copied: one run, line feed
    // included, pointing into the input.
    const std::string line = std::string(100000, 'q') + "\tz\n";
    xirr_ansi_interpreter interpreter;
    recording_sink sink;
    interpreter.process(line.data(), int(line.size()), sink);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"T:" + line, "LF"}));
    EXPECT_EQ(sink.run_starts, (std::vector<const char*>{line.data()}));

    // Random bytes in reads of any size: every run is flagged right (the
    // sink checks has_tab) and the interpreter ends in a state it knows.
    std::string flood;
    // A fixed seed makes the flood the same on every run. Its 1 << 20 bytes go in as 104 pieces of
    // 10000 bytes and a last piece of 8576.
    unsigned state = 12345;
    for (int i = 0; i < 1 << 20; ++i) {
        state = state * 1103515245u + 12345u;
        flood.push_back(char(state >> 24));
    }
    std::vector<std::string> pieces;
    for (size_t at = 0; at < flood.size(); at += 10000)
        pieces.push_back(flood.substr(at, 10000));
    // The real checks here are the sink's per-run EXPECTs. This line only shows that events came
    // out.
    EXPECT_FALSE(feed(pieces).empty());
}

TEST(DisplayInterpreter, StateCarriesAcrossCalls) {
    xirr_ansi_interpreter interpreter;
    recording_sink sink;
    // "\x1b[3" stops inside the parameter digits. The "2mhi" that follows finishes it as 0x32 with
    // 'm', then gives the text.
    interpreter.process("\x1b[3", 3, sink);
    EXPECT_EQ(interpreter.current_state(), xirr_ansi_interpreter::state::parameter);
    interpreter.process("2mhi", 4, sink);
    EXPECT_EQ(interpreter.current_state(), xirr_ansi_interpreter::state::text);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"S:32 " + std::to_string(int('m')), "T:hi"}));
}

} // namespace
