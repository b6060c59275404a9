// The speech policy through a recording sink: what is handed to the speech
// service, at which priority and when; the spoken form of game bytes; the
// review cursor over a table of lines; the panels' readouts as a table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "speech/readouts.h"
#include "speech/review_cursor.h"
#include "speech/speech_filters.h"
#include "speech/speech_queue.h"
#include "speech/spoken_lines.h"
#include "speech/spoken_session.h"

namespace {

// One record per utterance the sink accepted: its text, its priority and the id the sink returned,
// which tests hand back to finished() as the end event.
struct spoken {
    std::string text;
    speech_priority priority;
    int id;
};

// Stands in for the speech service. speak records each accepted utterance under ids counting up
// from 1, and cancel only counts calls, so tests can check how often speech was cut.
class recording_sink : public speech_sink {
  public:
    int speak(const std::string& text, speech_priority priority) override {
        // A refusing sink records nothing and returns -1; the refusal test relies on the queue
        // dropping such lines rather than keeping a slot for them.
        if (refuse) return -1;
        said.push_back({text, priority, next_id});
        // Post-increment returns the id just recorded, so said[i].id is always the value speak
        // returned for that entry.
        return next_id++;
    }
    void cancel() override { ++cancels; }

    // Texts alone, in speaking order, for comparing against a plain list of strings.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const spoken& s : said)
            out.push_back(s.text);
        return out;
    }
    std::vector<spoken> said;
    int next_id = 1;
    int cancels = 0;
    bool refuse = false;
};

using strings = std::vector<std::string>;

// Ends every message the sink holds, in order, until nothing more comes.
void speak_everything(speech_queue& q, recording_sink& sink) {
    // The size is re-read on every pass, so lines the queue sends in answer to a finished() call
    // are reached later in the same loop; indexing rather than a range-for keeps those push_backs
    // from invalidating an iterator.
    for (size_t i = 0; i < sink.said.size(); ++i)
        if (sink.said[i].priority == speech_priority::message) q.finished(sink.said[i].id);
}

TEST(SpeechQueue, LinesGoAtMessageInOrderALineOrTwoAtATime) {
    recording_sink sink;
    speech_queue q(sink);
    for (int i = 1; i <= 5; ++i)
        q.game_line("line " + std::to_string(i));
    // Only two are with the service; the rest wait for an end event.
    EXPECT_EQ(sink.texts(), (strings{"line 1", "line 2"}));
    // Five lines in, two in flight, so three wait.
    EXPECT_EQ(q.waiting(), 3u);
    q.finished(999); // not ours: nothing moves
    EXPECT_EQ(sink.said.size(), 2u);
    q.finished(sink.said[0].id);
    EXPECT_EQ(sink.texts(), (strings{"line 1", "line 2", "line 3"}));
    speak_everything(q, sink);
    EXPECT_EQ(sink.texts(), (strings{"line 1", "line 2", "line 3", "line 4", "line 5"}));
    for (const spoken& s : sink.said)
        EXPECT_EQ(s.priority, speech_priority::message);
    EXPECT_EQ(q.in_flight(), 0);
}

TEST(SpeechQueue, EachKindAtItsPriority) {
    recording_sink sink;
    speech_queue q(sink);
    q.channel_line("gossip", "hello there");
    q.message("Scrollback cleared.");
    q.prompt("HP:100>");
    // A prompt is compared with the last one said, so only HP:90> is new here.
    q.prompt("HP:100>"); // unchanged: not said again
    q.prompt("HP:90>");
    q.alert("health low");
    q.readout("health 10 of 100");
    // Six of the seven calls reach the sink. Channel lines get "name: " in front, and readouts go
    // at text priority, below alerts at important.
    const std::vector<std::pair<std::string, speech_priority>> expected = {
        {"gossip: hello there", speech_priority::message},
        {"Scrollback cleared.", speech_priority::message},
        {"HP:100>", speech_priority::notification},
        {"HP:90>", speech_priority::notification},
        {"health low", speech_priority::important},
        {"health 10 of 100", speech_priority::text},
    };
    ASSERT_EQ(sink.said.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sink.said[i].text, expected[i].first) << i;
        EXPECT_EQ(sink.said[i].priority, expected[i].second) << i;
    }
}

TEST(SpeechQueue, AlertsCutInWhileLinesWait) {
    recording_sink sink;
    speech_queue q(sink);
    for (int i = 0; i < 10; ++i)
        q.game_line("x" + std::to_string(i));
    q.alert("You are no longer fighting.");
    EXPECT_EQ(sink.said.back().text, "You are no longer fighting.");
    EXPECT_EQ(sink.said.back().priority, speech_priority::important);
    // Ten lines: two in flight and eight waiting. The alert goes straight to the sink and takes no
    // waiting line's place, so waiting stays 8.
    EXPECT_EQ(q.waiting(), 8u);
}

TEST(SpeechQueue, AReadoutCutsInAndTheCutLinesAreSaidAgain) {
    recording_sink sink;
    speech_queue q(sink);
    for (int i = 1; i <= 4; ++i)
        q.game_line("line " + std::to_string(i));
    q.readout("health 10 of 100");
    EXPECT_EQ(sink.cancels, 1);
    EXPECT_TRUE(q.reading_out());
    q.game_line("line 5"); // waits behind the readout
    EXPECT_EQ(sink.texts(), (strings{"line 1", "line 2", "health 10 of 100"}));
    q.finished(sink.said[0].id); // the cut line's cancel event moves nothing
    EXPECT_EQ(sink.said.size(), 3u);
    q.finished(sink.said[2].id); // the readout ended: the lines go on from the cut
    speak_everything(q, sink);
    EXPECT_EQ(sink.texts(), (strings{"line 1", "line 2", "health 10 of 100", "line 1", "line 2",
                                     "line 3", "line 4", "line 5"}));
}

TEST(SpeechQueue, OverdueEndEventsDoNotStallTheQueue) {
    recording_sink sink;
    speech_queue q(sink);
    for (int i = 1; i <= 3; ++i)
        q.game_line("line " + std::to_string(i));
    const int limit = speech_queue::overdue_ms(6);
    q.tick(limit); // not yet overdue
    EXPECT_EQ(sink.said.size(), 2u);
    q.tick(1);
    EXPECT_EQ(sink.texts(), (strings{"line 1", "line 2", "line 3"}));
    // A readout that never ends lets the queue go on too.
    q.game_line("line 4");
    q.readout("health");
    const size_t said = sink.said.size();
    // A readout past its own limit is dropped, and reading_out clears, so the lines waiting behind
    // it are sent.
    q.tick(speech_queue::overdue_ms(6) + 1);
    EXPECT_FALSE(q.reading_out());
    EXPECT_GT(sink.said.size(), said);
}

TEST(SpeechQueue, FiltersSilenceGameAndChannelLinesOnly) {
    recording_sink sink;
    speech_queue q(sink);
    // The filter returns true for lines to silence.
    q.set_filter([](const std::string& line) { return line.find("misses") != std::string::npos; });
    q.game_line("The rat misses you.");
    q.game_line("You hit the rat.");
    q.channel_line("combat", "The rat misses Bert.");
    q.message("The rat misses nothing here."); // the client's own words are never filtered
    speak_everything(q, sink);
    // Both the game line and the channel line containing "misses" are gone; "You hit the rat." and
    // the client message remain.
    EXPECT_EQ(sink.texts(), (strings{"You hit the rat.", "The rat misses nothing here."}));
}

TEST(SpeechQueue, BurstPastTheBoundSaysHowManyMoreOnce) {
    recording_sink sink;
    speech_queue q(sink);
    // Two lines go in flight and waiting_bound lines wait; the 50 beyond that have no room.
    const int total = 2 + int(speech_queue::waiting_bound) + 50;
    for (int i = 0; i < total; ++i)
        q.game_line("line " + std::to_string(i));
    EXPECT_EQ(q.waiting(), speech_queue::waiting_bound);
    // overflow counts the lines dropped past the bound.
    EXPECT_EQ(q.overflow(), 50);
    speak_everything(q, sink);
    // With N = waiting_bound, total = N + 52. The N + 2 kept lines are spoken, plus one summary,
    // giving total - 50 + 1.
    ASSERT_EQ(sink.said.size(), size_t(total - 50 + 1));
    // The last kept line has index N + 1, which is total - 51.
    EXPECT_EQ(sink.said[size_t(total - 51)].text, "line " + std::to_string(total - 51));
    EXPECT_EQ(sink.said.back().text, "50 more lines");
    // The summary is spoken after the kept lines, at message priority, and clears the overflow
    // count.
    EXPECT_EQ(sink.said.back().priority, speech_priority::message);
    // Once said, lines queue again.
    q.game_line("after");
    speak_everything(q, sink);
    EXPECT_EQ(sink.said.back().text, "after");
}

TEST(SpeechQueue, StopSilencesAndForgetsEverything) {
    recording_sink sink;
    speech_queue q(sink);
    for (int i = 0; i < 300; ++i)
        q.game_line("line");
    q.prompt("HP>");
    // 300 lines overflow the bound. stop cancels once and clears the waiting lines, the in-flight
    // count and the overflow count together.
    q.stop();
    EXPECT_EQ(sink.cancels, 1);
    EXPECT_EQ(q.waiting(), 0u);
    EXPECT_EQ(q.in_flight(), 0);
    EXPECT_EQ(q.overflow(), 0);
    const size_t said = sink.said.size();
    // The cancel events of what was in flight move nothing.
    q.finished(sink.said[0].id);
    EXPECT_EQ(sink.said.size(), said);
    // An unchanged prompt stays unsaid after a stop; new lines flow.
    q.prompt("HP>");
    q.game_line("fresh");
    // Exactly one utterance is added: the fresh line, not the unchanged prompt.
    EXPECT_EQ(sink.said.back().text, "fresh");
    EXPECT_EQ(sink.said.size(), said + 1);
}

TEST(SpeechQueue, AServiceThatRefusesDoesNotWedgeTheQueue) {
    recording_sink sink;
    sink.refuse = true;
    speech_queue q(sink);
    for (int i = 0; i < 5; ++i)
        q.game_line("lost");
    // After five refusals nothing waits, so refused lines are dropped, not kept for a retry.
    EXPECT_EQ(q.waiting(), 0u);
    sink.refuse = false;
    q.game_line("heard");
    // Only "heard" is spoken; the five lost lines never come back.
    EXPECT_EQ(sink.texts(), (strings{"heard"}));
}

TEST(SpeechFilters, PlainAnyCaseOrRegularExpressionBetweenSlashes) {
    speech_filter_set filters;
    const strings refused =
        filters.set(speech_filters_from_text("  misses YOU \n\n/^The (rat|bat) dodges/\n/(/\n"));
    ASSERT_EQ(refused.size(), 1u);
    // rfind at position 0 is a prefix test: the refusal message starts with the filter's text and
    // ": ".
    EXPECT_EQ(refused[0].rfind("/(/: ", 0), 0u) << refused[0];
    EXPECT_EQ(filters.size(), 2u);
    // Plain filters match anywhere, in any case. The regex is anchored by ^, so "A bat: The rat
    // dodges" stays audible. An empty line matches nothing.
    const std::pair<const char*, bool> lines[] = {
        {"The rat misses you.", true},       {"THE RAT MISSES YOU", true},
        {"The bat dodges your blow.", true}, {"A bat: The rat dodges", false},
        {"You hit the rat.", false},         {"", false},
    };
    for (const auto& l : lines)
        EXPECT_EQ(filters.silences(l.first), l.second) << l.first;
    // Round trip: CR and surrounding blanks are trimmed, and each filter is written back ending in
    // a newline.
    EXPECT_EQ(speech_filters_to_text(speech_filters_from_text("a\r\n b \n")), "a\nb\n");
    // An empty set silences nothing.
    filters.set({});
    EXPECT_FALSE(filters.silences("The rat misses you."));
}

// ---- spoken lines ----

struct split_case {
    const char* name;
    std::string bytes;
    // lines are what the callback receives. partial is what is held after the last newline,
    // trimmed, so "HP:100> " is kept as "HP:100>".
    strings lines;
    std::string partial;
};

TEST(SpokenLines, ColourCodesAndControlsNeverSpoken) {
    const split_case cases[] = {
        {"plain", "You see a rat.\nIt squeaks.\n", {"You see a rat.", "It squeaks."}, ""},
        {"colours", "\x1b[1m\x1b[31mRed\x1b[0m text\n", {"Red text"}, ""},
        {"several parameters", "\x1b[1;33;40mWarn\x1b[m\n", {"Warn"}, ""},
        {"blank lines dropped", "\n\n  \nx\n", {"x"}, ""},
        {"rulers dropped", "-----\n=-=-=\n> 1\n", {"> 1"}, ""},
        {"carriage return and bell",
         "a\r\x07"
         "b\r\n",
         {"ab"},
         ""},
        {"tab is a blank, ends trimmed", "  a\tb  \n", {"a b"}, ""},
        {"partial line kept", "one\nHP:100> ", {"one"}, "HP:100>"},
        {"two-byte escape",
         "\x1b"
         "cafter\n",
         {"after"},
         ""},
        {"title string", "\x1b]0;title\x07shown\n", {"shown"}, ""},
        {"latin-1 to utf-8", "caf\xe9\n", {"caf\xc3\xa9"}, ""},
        {"utf-8 kept", "caf\xc3\xa9\n", {"caf\xc3\xa9"}, ""},
    };
    for (const split_case& c : cases) {
        // Whole, then split at every offset: the state carries across pieces.
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            strings got;
            spoken_line_splitter s([&](const std::string& line) { got.push_back(line); });
            // cut runs from 0 to size inclusive, so a zero-length first piece and a zero-length
            // second piece are both fed, and every escape sequence and UTF-8 pair is split
            // somewhere.
            s.feed(c.bytes.data(), int(cut));
            s.feed(c.bytes.data() + cut, int(c.bytes.size() - cut));
            EXPECT_EQ(got, c.lines) << c.name << " cut " << cut;
            EXPECT_EQ(s.partial(), c.partial) << c.name << " cut " << cut;
        }
    }
}

TEST(SpokenLines, FlushEndsThePartialLineAndResetForgetsIt) {
    strings got;
    spoken_line_splitter s([&](const std::string& line) { got.push_back(line); });
    s.feed("Unable to retrieve server version.");
    EXPECT_TRUE(s.has_partial());
    // flush hands the held partial line to the callback as a finished line and empties it.
    s.flush();
    EXPECT_EQ(got, (strings{"Unable to retrieve server version."}));
    EXPECT_FALSE(s.has_partial());
    s.feed("\x1b[31mhalf");
    // Without reset, the held "half" after the colour code would be joined to "new".
    s.reset();
    s.feed("new\n");
    EXPECT_EQ(got.back(), "new");
}

// ---- review cursor ----

class table_text : public review_text {
  public:
    // Lines are numbered from first and end_line is one past the last. Raising first while
    // trimming lines models the oldest text being dropped with numbers kept stable; numbers
    // outside the range read as empty.
    long long first_line() const override { return first; }
    long long end_line() const override { return first + (long long)(lines.size()); }
    std::string line_text(long long line) const override {
        long long i = line - first;
        return i >= 0 && i < (long long)lines.size() ? lines[size_t(i)] : std::string();
    }
    long long first = 0;
    strings lines;
};

TEST(ReviewCursor, MovesByLineAndWordFromTheNewest) {
    table_text text;
    text.lines = {"The Temple", "", "You see an altar.", "> look"};
    // A new cursor starts on the newest line, so the first previous_line reads the line above ">
    // look".
    review_cursor cursor(text);
    EXPECT_EQ(cursor.previous_line(), "You see an altar.");
    // An empty line is spoken as "blank".
    EXPECT_EQ(cursor.previous_line(), "blank");
    EXPECT_EQ(cursor.previous_line(), "The Temple");
    // Moving above the first line stays put and says "top, " before the line.
    EXPECT_EQ(cursor.previous_line(), "top, The Temple");
    // Word moves start from the line the cursor is on; here the word after "The" is read.
    EXPECT_EQ(cursor.next_word(), "Temple");
    EXPECT_EQ(cursor.next_word(), "You"); // over the blank line
    EXPECT_EQ(cursor.next_word(), "see");
    EXPECT_EQ(cursor.previous_word(), "You");
    EXPECT_EQ(cursor.previous_word(), "Temple");
    EXPECT_EQ(cursor.newest(), "> look");
    // Past the newest line the cursor stays and says "bottom, ".
    EXPECT_EQ(cursor.next_line(), "bottom, > look");
    EXPECT_EQ(cursor.oldest(), "The Temple");
}

TEST(ReviewCursor, ArrivingAndDroppedTextDoNotMoveIt) {
    table_text text;
    text.lines = {"a", "b", "c"};
    review_cursor cursor(text);
    // The cursor starts on "c", so moving up reads "b".
    EXPECT_EQ(cursor.previous_line(), "b");
    text.lines.push_back("d"); // new text arrives
    // An appended line does not move the cursor, which still steps from "b" to "c".
    EXPECT_EQ(cursor.next_line(), "c");
    // The oldest two lines are dropped: numbers stay, the cursor stays on "c".
    text.first = 2;
    text.lines = {"c", "d"};
    EXPECT_EQ(cursor.next_line(), "d");
    text.first = 10; // everything the cursor knew is gone: it lands on the oldest
    text.lines = {"k"};
    // The cursor's line is now below first, so it moves to the oldest line, and going up from
    // there says "top".
    EXPECT_EQ(cursor.previous_line(), "top, k");
}

TEST(ReviewCursor, CommandMarksAndReadOn) {
    table_text text;
    text.lines = {">look<", "A room.", ">north<", "Another room.", "Exits: south"};
    review_cursor cursor(text);
    // Marks are line numbers of commands, not text matches.
    cursor.mark_command(0);
    cursor.mark_command(2);
    EXPECT_EQ(cursor.previous_command(), ">north<");
    EXPECT_EQ(cursor.previous_command(), ">look<");
    // With no earlier mark, "no command" is said and the cursor stays on ">look<".
    EXPECT_EQ(cursor.previous_command(), "no command");
    EXPECT_EQ(cursor.next_command(), ">north<");
    EXPECT_EQ(cursor.next_command(), "no command");
    EXPECT_EQ(cursor.read_on(), (strings{">north<", "Another room.", "Exits: south"}));
    EXPECT_EQ(cursor.line(), 4);
    table_text empty;
    review_cursor nothing(empty);
    // With no text at all, moves say "no text" and read_on yields nothing.
    EXPECT_EQ(nothing.previous_line(), "no text");
    EXPECT_TRUE(nothing.read_on().empty());
}

// ---- the window's text and events ----

std::vector<std::pair<std::string, speech_priority>> heard(const recording_sink& sink) {
    // Text and priority pairs, comparable with an expected list without the ids.
    std::vector<std::pair<std::string, speech_priority>> out;
    for (const spoken& s : sink.said)
        out.push_back({s.text, s.priority});
    return out;
}

TEST(SpokenSession, WhatTheWindowShowsIsSaidOnceEach) {
    recording_sink sink;
    spoken_session session(sink);
    // Text given while speech is off is dropped, not buffered for later.
    session.server_text("ignored while off\n", 18);
    EXPECT_TRUE(sink.said.empty());
    session.set_enabled(true);
    const std::string piece = "\x1b[32mYou see a rat.\x1b[0m\nHP:100> ";
    session.server_text(piece.data(), int(piece.size()));
    // end_batch speaks the held partial line as a prompt, at notification priority.
    session.end_batch();
    session.end_batch(); // the same prompt: said once
    const std::string next = "\nThe rat bites.\n";
    session.server_text(next.data(), int(next.size()));
    // The channel text's newline is stripped and the channel name put in front.
    session.channel_text("gossip", "Aldo: hi\n", 9);
    session.popup_begin("Inventory");
    session.popup_text("a sword\n", 8);
    // "a shield" has no newline; popup_end finishes it, after the title and "a sword".
    session.popup_text("a shield", 8);
    session.popup_end();
    session.client_text("\nScrollback cleared.");
    // The leading newline produces no blank utterance; flush_client_text ends the unfinished
    // client line.
    session.flush_client_text();
    speak_everything(session.queue(), sink);
    using p = speech_priority;
    const std::vector<std::pair<std::string, speech_priority>> expected = {
        {"You see a rat.", p::message}, {"HP:100>", p::notification},
        {"The rat bites.", p::message}, {"gossip: Aldo: hi", p::message},
        {"Inventory", p::message},      {"a sword", p::message},
        {"a shield", p::message},       {"Scrollback cleared.", p::message},
    };
    EXPECT_EQ(heard(sink), expected);
}

TEST(SpokenSession, APromptWithoutWordsIsNotSaid) {
    recording_sink sink;
    spoken_session session(sink);
    session.set_enabled(true);
    // "> " holds no words, so end_batch says nothing.
    session.server_text("\n> ", 3);
    session.end_batch();
    EXPECT_TRUE(sink.said.empty());
}

TEST(SpokenSession, AlertsOnTheirEdgesOnly) {
    recording_sink sink;
    spoken_session session(sink);
    session.set_enabled(true);
    // An alert is said only when health crosses below a quarter: 24 does, 10 stays low, 24 and 26
    // climb back out, and 5 crosses again.
    const int hp_steps[] = {100, 30, 25, 24, 10, 24, 26, 5};
    for (int hp : hp_steps)
        session.health(hp, 100);
    session.combat(true);
    // A repeated combat(true) is no change, so nothing is said.
    session.combat(true);
    session.combat(false);
    session.connection_ended();
    using p = speech_priority;
    const std::vector<std::pair<std::string, speech_priority>> expected = {
        {"health low, 24 of 100", p::important},
        {"health low, 5 of 100", p::important},
        {"combat", p::important},
        {"combat over", p::important},
        {"connection closed", p::important},
    };
    EXPECT_EQ(heard(sink), expected);
    // Turning speech off silences what is queued.
    session.set_enabled(false);
    // Turning speech off cancels once.
    EXPECT_EQ(sink.cancels, 1);
}

// ---- readouts ----

TEST(Readouts, GaugesFromStatusValues) {
    struct gauge_case {
        const char* hp;
        const char* enemy; // nullptr: none
        // An xpp of "420" reads as 42 percent and "1000" as full, so the value is in tenths of a
        // percent; an empty value reads as 0.
        const char* xpp;
        const char* expected;
    };
    const gauge_case cases[] = {
        {"105 120 75 80 59 60", "20 a cave rat", "420",
         "health 105 of 120, mana 75 of 80, movement 59 of 60, fighting a cave rat at 20 "
         "percent, experience 42 percent"},
        {"5 50 0 10 3 9", nullptr, "",
         "health 5 of 50, mana 0 of 10, movement 3 of 9, experience 0 percent"},
        {"1 1 1 1 1 1", nullptr, "1000",
         "health 1 of 1, mana 1 of 1, movement 1 of 1, experience full"},
    };
    // Every status setting is on, so the enemy value is applied.
    status_settings all{true, true, true};
    for (const gauge_case& c : cases) {
        xirr_status_values v;
        v.apply_hp(c.hp);
        if (c.enemy) v.apply_enemyhp(c.enemy, all);
        v.apply_xpp(c.xpp, true);
        EXPECT_EQ(gauges_readout(v), c.expected) << c.hp;
    }
    // Default values, with nothing applied, read "no gauges yet".
    EXPECT_EQ(gauges_readout(xirr_status_values{}), "no gauges yet");
}

TEST(Readouts, PanelsTable) {
    const char* group_payload = "40 50 1 2 3 4 Aldo\n7 9 0 0 1 1 .Fido.\n";
    // A name in dots, ".Fido.", is read as a follower named Fido.
    auto members = parse_group_payload(group_payload, int(strlen(group_payload)));
    sky_state clear{1, 1, 0, 3, 720};
    sky_state hidden{0, 0, 0, 3, 720};
    int none[indicator_count] = {};
    int some[indicator_count] = {0, 1, 0, 0, 1};
    // Exit mask 1|4|256 reads as north, east, up. Indicator slots 1 and 4 are set, so two
    // indicator texts appear.
    const std::pair<std::string, std::string> cases[] = {
        {group_readout(members), "group: Aldo health 40 of 50, Fido (follower) health 7 of 9"},
        {group_readout({}), "no group"},
        {room_readout("Temple of Dawn", 1 | 4 | 256), "Temple of Dawn, exits north, east, up"},
        {room_readout("", 0), "unknown area, no exits"},
        {time_readout("12:00 pm", &clear), "time 12:00 pm, The sky is clear"},
        {time_readout("9:15 am", &hidden), "time 9:15 am, You can't see the sky from here"},
        {time_readout("", nullptr), "time unknown"},
        {indicators_readout(none), "no indicators"},
        {indicators_readout(some), "indicators: You are asleep, Spell 'sickening touch'"},
        {channel_readout("gossip", {"Aldo: hi", "Bert: hello"}), "gossip: Aldo: hi. Bert: hello"},
        {channel_readout("tell", {}), "tell: no lines"},
        {popups_readout({"Inventory", "Quests"}), "popup windows: Inventory, Quests"},
        {popups_readout({}), "no popup windows"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.first, c.second);
}

TEST(Readouts, HealthBelowAQuarter) {
    const struct {
        int hp, max;
        bool below;
    } cases[] = {{24, 100, true}, {25, 100, false}, {0, 100, true},  {-1, 1, false},
                 {5, 0, false},   {29, 120, true},  {30, 120, false}};
    // Strictly below a quarter: 25 of 100 and 30 of 120 are not below. A max of 0 and negative
    // health give false.
    for (const auto& c : cases)
        EXPECT_EQ(health_below_quarter(c.hp, c.max), c.below) << c.hp << "/" << c.max;
}

} // namespace
