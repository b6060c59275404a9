/*
 * Serves one TLS client per demo_connection, either by carrying out a parsed test script or by
 * running a small interactive demo world. demo_connection wraps a non-blocking socket and an SSL
 * object. Every wait goes through wait_fd with an absolute deadline. fill appends decrypted bytes
 * to pending_, and read_line and lines_waiting cut lines out of that buffer. parse_script turns
 * script text into script_step values, which run_script then performs in order on one connection;
 * expect steps consume lines, and ignore steps filter the lines later expects see. run_demo runs a
 * login exchange, then a loop that answers commands and, whenever a read times out, advances
 * combat or idle scenery.
 */
#include "tools/demo_server/session.h"

#include "tools/demo_server/demo_map.h"
#include "tools/demo_server/demo_panels.h"

#include <algorithm>
#include <fcntl.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <thread>

// Makes the socket non-blocking before attaching the SSL object, so SSL calls return WANT_READ or
// WANT_WRITE instead of blocking, and wait_fd turns that into a poll bounded by a deadline. The
// connection owns fd from here on: the destructor, close_orderly or reset closes it.
demo_connection::demo_connection(SSL_CTX* ctx, int fd) : fd_(fd) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
    ssl_ = SSL_new(ctx);
    SSL_set_fd(ssl_, fd_);
    // With this mode OpenSSL accepts a retried SSL_write whose buffer address differs from the
    // attempt that asked to be retried.
    SSL_set_mode(ssl_, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
}

// Closes the descriptor only if close_orderly or reset has not already closed it and set it to -1;
// the SSL object is freed in every case.
demo_connection::~demo_connection() {
    if (fd_ >= 0) ::close(fd_);
    SSL_free(ssl_);
}

// Polls for the given events until the absolute deadline. Returns true as soon as poll reports any
// event, including error and hang-up conditions, so the next SSL call still decides what happened.
// A deadline that has already passed returns false without polling, which lines_waiting relies on.
bool demo_connection::wait_fd(short events, demo_clock::time_point deadline) {
    for (;;) {
        auto rest = deadline - demo_clock::now();
        if (rest <= demo_clock::duration::zero()) return false;
        // Rounded up, so a wait never ends short of its deadline.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(rest).count();
        pollfd p{fd_, events, 0};
        int r = ::poll(&p, 1, (int)left);
        if (r > 0) return true;
        // An interrupted poll loops with the time recomputed; a zero return also loops, and the
        // next pass finds the deadline reached.
        if (r < 0 && errno != EINTR) return false;
    }
}

// Drives the server side of the TLS handshake until it succeeds, waiting for readability or
// writability as OpenSSL asks. Returns false silently on timeout; on any other error it prints the
// OpenSSL error queue first.
bool demo_connection::handshake(demo_clock::time_point deadline) {
    for (;;) {
        // The error queue is cleared before each SSL call so that SSL_get_error judges this call
        // alone, not an error left by an earlier one; the same holds in fill and send.
        ERR_clear_error();
        int r = SSL_accept(ssl_);
        if (r == 1) return true;
        int e = SSL_get_error(ssl_, r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            if (!wait_fd(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) return false;
            continue;
        }
        fprintf(stderr, "vexor-demo-server: handshake failed\n");
        ERR_print_errors_fp(stderr);
        return false;
    }
}

// Reads at most one chunk of decrypted bytes into pending_. data means at least one byte arrived,
// and timeout leaves the connection usable. closed covers a close alert, a reset and any other TLS
// or socket error alike, and sets peer_closed_. A descriptor already closed locally returns closed
// without touching peer_closed_.
demo_connection::fill_result demo_connection::fill(demo_clock::time_point deadline) {
    if (fd_ < 0) return fill_result::closed;
    // 16384 bytes is the largest plaintext a single TLS record carries.
    char buffer[16384];
    for (;;) {
        ERR_clear_error();
        int r = SSL_read(ssl_, buffer, sizeof buffer);
        if (r > 0) {
            pending_.append(buffer, r);
            return fill_result::data;
        }
        int e = SSL_get_error(ssl_, r);
        // A read can also need to write, so the wait follows whichever direction OpenSSL asks for.
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            if (!wait_fd(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline))
                return fill_result::timeout;
            continue;
        }
        peer_closed_ = true;
        return fill_result::closed;
    }
}

// Serves a line from bytes already buffered before reading more, so lines left over by
// lines_waiting or an earlier fill come out first. For example, pending_ "ab\ncd" yields "ab" and
// leaves "cd". On timeout or close, a partial line stays in pending_ for a later call.
bool demo_connection::read_line(std::string& line, demo_clock::time_point deadline) {
    for (;;) {
        size_t at = pending_.find('\n');
        if (at != std::string::npos) {
            line = pending_.substr(0, at);
            pending_.erase(0, at + 1);
            return true;
        }
        if (fill(deadline) != fill_result::data) return false;
    }
}

std::vector<std::string> demo_connection::lines_waiting() {
    // fill with a deadline of now never waits: it loops while SSL_read has bytes ready and stops
    // at the first WANT_READ or close.
    while (fill(demo_clock::now()) == fill_result::data) {
    }
    std::vector<std::string> lines;
    // Scans without erasing, so the same lines come back on the next call and later read_line
    // calls still see them; an unfinished last line is left out. Callers compare counts to find
    // the new lines.
    for (size_t start = 0, at; (at = pending_.find('\n', start)) != std::string::npos;
         start = at + 1)
        lines.push_back(pending_.substr(start, at - start));
    return lines;
}

// Discards nothing but ignores incoming data, which stays in pending_, until the peer closes or
// the deadline passes. Because fill reports closed on any TLS or socket error and on a locally
// closed descriptor, those count as the client closing too.
bool demo_connection::wait_closed(demo_clock::time_point deadline) {
    for (;;) {
        fill_result r = fill(deadline);
        if (r == fill_result::closed) return true;
        if (r == fill_result::timeout) return false;
    }
}

// Writes all of bytes or fails. Each call has its own 30-second budget, independent of any script
// deadline. Partial writes advance done; an empty string returns true at once, and a closed
// descriptor returns false.
bool demo_connection::send(const std::string& bytes) {
    if (fd_ < 0) return false;
    size_t done = 0;
    auto deadline = demo_clock::now() + std::chrono::seconds(30);
    while (done < bytes.size()) {
        ERR_clear_error();
        int r = SSL_write(ssl_, bytes.data() + done, (int)(bytes.size() - done));
        if (r > 0) {
            done += r;
            continue;
        }
        int e = SSL_get_error(ssl_, r);
        // Any error other than a retry request, or a retry whose wait times out, fails the whole
        // send, possibly after part of the bytes went out.
        if ((e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) &&
            wait_fd(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

void demo_connection::close_orderly() {
    if (fd_ < 0) return;
    // The return value is not checked, so the close alert is sent once without waiting for the
    // client's reply; shutting down the write side then sends the FIN.
    SSL_shutdown(ssl_);
    ::shutdown(fd_, SHUT_WR);
    // Give the client a moment to read the close before the socket goes, so
    // unread input on our side cannot turn the close into a reset.
    auto deadline = demo_clock::now() + std::chrono::seconds(2);
    char sink[4096];
    // Reads raw bytes below TLS and throws them away, stopping at the client's own close, an
    // error, or after two seconds.
    while (wait_fd(POLLIN, deadline)) {
        ssize_t n = ::recv(fd_, sink, sizeof sink, 0);
        if (n <= 0) break;
    }
    ::close(fd_);
    // -1 makes closed() true, makes later send and fill calls fail, and makes a second
    // close_orderly or reset return at once.
    fd_ = -1;
}

void demo_connection::reset() {
    if (fd_ < 0) return;
    // Linger on with a zero timeout makes close drop any unsent data and send a reset, with no TLS
    // close alert first.
    linger l{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd_);
    fd_ = -1;
}

// ---- scripts ----

std::string unescape(const std::string& text) {
    // Decodes the escapes of script text in one pass. A backslash at the very end is kept as is,
    // and an unknown escape keeps both characters, so "\q" stays "\q".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\' || i + 1 >= text.size()) {
            out.push_back(c);
            continue;
        }
        char n = text[++i];
        switch (n) {
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'e':
            out.push_back('\x1b');
            break;
        case 'a':
            out.push_back('\x07');
            break;
        case '\\':
            out.push_back('\\');
            break;
        case 'x':
            // Takes exactly two hex digits after the x: "\x4a" becomes the byte 0x4a and i skips
            // both digits. With fewer than two digits, the two characters "\x" are copied and
            // whatever follows is handled as ordinary text.
            if (i + 2 < text.size() + 0 && isxdigit((unsigned char)text[i + 1]) &&
                isxdigit((unsigned char)text[i + 2])) {
                out.push_back((char)strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                out += "\\x";
            }
            break;
        default:
            out.push_back('\\');
            out.push_back(n);
        }
    }
    return out;
}

// Appends steps in file order. At the first bad line it stops, sets error with the 1-based line
// number, counted over all lines including blanks and comments, and leaves the steps parsed so far
// in steps.
bool parse_script(const std::string& text, std::vector<script_step>& steps, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Strips a CRLF ending so such scripts parse the same, then drops the indentation. Only
        // the first space separates the keyword, and the argument is kept verbatim, so "send  x"
        // sends " x".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        size_t space = line.find(' ');
        std::string word = line.substr(0, space);
        std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        // This default lets close, reset and expect-close set only what, keeping the text empty
        // and ms at zero.
        script_step step{script_step::send, "", 0};
        if (word == "send") {
            step = {script_step::send, unescape(rest), 0};
        } else if (word == "expect") {
            step = {script_step::expect, unescape(rest), 0};
        } else if (word == "expect-prefix") {
            step = {script_step::expect_prefix, unescape(rest), 0};
        } else if (word == "sleep" || word == "timeout" || word == "expect-no-connection") {
            char* end = nullptr;
            long ms = strtol(rest.c_str(), &end, 10);
            // strtol gives 0 for an empty string, so empty input is rejected separately, and *end
            // catches trailing text: "sleep 250" gives 250, while "sleep 25x" fails.
            if (rest.empty() || *end || ms < 0) {
                error = "line " + std::to_string(number) + ": bad milliseconds '" + rest + "'";
                return false;
            }
            script_step::kind kind = word == "sleep"     ? script_step::sleep
                                     : word == "timeout" ? script_step::timeout
                                                         : script_step::no_second_connection;
            step = {kind, "", (int)ms};
        } else if (word == "repeat") {
            // "repeat COUNT TEXT": TEXT sent COUNT times, for floods.
            size_t gap = rest.find(' ');
            const std::string count_text = rest.substr(0, gap);
            char* end = nullptr;
            long count = strtol(count_text.c_str(), &end, 10);
            // A space after the count is required: "repeat 3 ab" yields the text "ab" with 3 in
            // the ms field, while "repeat 3" fails because gap is npos.
            if (gap == std::string::npos || *end || count < 0 || count > 100000000) {
                error = "line " + std::to_string(number) + ": bad repeat '" + rest + "'";
                return false;
            }
            step = {script_step::repeat, unescape(rest.substr(gap + 1)), (int)count};
        } else if (word == "close" && rest.empty()) {
            step.what = script_step::close;
        } else if (word == "reset" && rest.empty()) {
            step.what = script_step::reset;
        } else if (word == "expect-close" && rest.empty()) {
            step.what = script_step::expect_close;
        } else if (word == "ignore" && !rest.empty()) {
            step = {script_step::ignore, unescape(rest), 0};
        } else {
            error = "line " + std::to_string(number) + ": unknown step '" + line + "'";
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

namespace {
// Renders bytes for the log: printable ASCII as is, and every other byte plus the backslash itself
// as \xNN, so a logged backslash cannot be mistaken for an escape. For example, "ok\r" logs as
// "ok\x0d".
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '\\') {
            out.push_back((char)c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}
} // namespace

// Performs the steps in order and stops at the first failure, with a message naming the step's
// 1-based index, counted over all steps. deadline bounds every expect and expect-close; the
// timeout step does nothing here. Ignore prefixes accumulate and apply only to expects after them.
bool run_script(demo_connection& connection, const std::vector<script_step>& steps,
                demo_clock::time_point deadline, int listener) {
    int index = 0;
    std::vector<std::string> ignored;
    for (const script_step& step : steps) {
        ++index;
        std::string line;
        switch (step.what) {
        case script_step::timeout:
            break;
        case script_step::ignore:
            ignored.push_back(step.text);
            break;
        case script_step::send:
            if (!connection.send(step.text)) {
                fprintf(stderr, "script step %d: send failed\n", index);
                return false;
            }
            break;
        case script_step::expect:
        case script_step::expect_prefix: {
            bool skipped;
            // Lines that start with any ignored prefix are logged and skipped, so the expect
            // compares against the first line that is not ignored.
            do {
                if (!connection.read_line(line, deadline)) {
                    fprintf(stderr, "script step %d: no line (wanted '%s')\n", index,
                            printable(step.text).c_str());
                    return false;
                }
                skipped = false;
                for (const std::string& prefix : ignored)
                    if (line.compare(0, prefix.size(), prefix) == 0) skipped = true;
                fprintf(stderr, "%s %s\n", skipped ? "<(ignored)" : "<", printable(line).c_str());
            } while (skipped);
            // expect needs the whole line, including any trailing "\r" that read_line leaves in
            // it; expect-prefix needs only its start.
            bool met = step.what == script_step::expect
                           ? line == step.text
                           : line.compare(0, step.text.size(), step.text) == 0;
            if (!met) {
                fprintf(stderr, "script step %d: got '%s', wanted %s'%s'\n", index,
                        printable(line).c_str(), step.what == script_step::expect ? "" : "prefix ",
                        printable(step.text).c_str());
                return false;
            }
            break;
        }
        case script_step::repeat: {
            // Sent in large pieces, so the flood runs as fast as TLS allows.
            std::string piece;
            // Example: a 3-byte text gives 21845 copies per piece (65535 bytes), and a count of
            // 50000 sends two full pieces, then 6310 copies. Text longer than 65536 bytes gives
            // one copy per piece, and empty text sends nothing.
            int per_piece = step.text.empty() ? 1 : std::max<int>(1, 65536 / (int)step.text.size());
            for (int i = 0; i < per_piece; ++i)
                piece += step.text;
            // Lines already waiting are counted first, so only those arriving during the flood get
            // logged; none are consumed, so later expects still read them.
            size_t heard = connection.lines_waiting().size();
            for (int left = step.ms; left > 0; left -= per_piece) {
                bool ok = left >= per_piece
                              ? connection.send(piece)
                              : connection.send(piece.substr(0, step.text.size() * left));
                if (!ok) {
                    fprintf(stderr, "script step %d: send failed\n", index);
                    return false;
                }
                // What the client sends while the flood runs shows it still answers.
                std::vector<std::string> waiting = connection.lines_waiting();
                for (; heard < waiting.size(); ++heard)
                    fprintf(stderr, "< (during repeat) %s\n", printable(waiting[heard]).c_str());
            }
            fprintf(stderr, "> repeat of %d sent\n", step.ms);
            break;
        }
        case script_step::sleep:
            // Blocks the thread without reading, so whatever the client sends meanwhile waits in
            // the socket.
            std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
            break;
        case script_step::close:
            connection.close_orderly();
            break;
        case script_step::reset:
            connection.reset();
            break;
        case script_step::expect_close:
            if (!connection.wait_closed(deadline)) {
                fprintf(stderr, "script step %d: the client did not close\n", index);
                return false;
            }
            break;
        case script_step::no_second_connection: {
            pollfd p{listener, POLLIN, 0};
            // POLLIN on a listening socket means a connection is waiting; it is not accepted here.
            // With no listener the check is skipped, and a poll error counts as no connection.
            if (listener >= 0 && poll(&p, 1, step.ms) > 0) {
                fprintf(stderr, "script step %d: a second connection arrived\n", index);
                return false;
            }
            break;
        }
        }
    }
    return true;
}

// ---- demo ----

namespace {

// Server text must not carry a lone ";" or the telnet escape. Colour escapes
// carry one parameter each, since ";" belongs to the tag protocol.
std::string as_text(const std::string& s) {
    // For example, "a;b\r" becomes "a;;b". Room text, help, chat, scenery and said lines all pass
    // through here before being sent.
    std::string out;
    for (char c : s) {
        if (c == ';')
            out += ";;";
        else if ((unsigned char)c != 255 && c != '\r')
            out.push_back(c);
    }
    return out;
}

std::string character_name(const std::string& typed) {
    // Keeps only letters, lowercased, up to 20 of them, then capitalises the first: "rAT king2"
    // becomes "Ratking", and input without letters gives "Traveller". The result therefore holds
    // no ";" or control bytes.
    std::string name;
    for (char c : typed)
        if (isalpha((unsigned char)c) && name.size() < 20)
            name.push_back((char)tolower((unsigned char)c));
    if (name.empty()) name = "traveller";
    name[0] = (char)toupper((unsigned char)name[0]);
    return name;
}

// One of these is printed at random on each idle tick; they go through as_text, which doubles the
// ";" in the merchant's line.
const char* const scenery[] = {
    "\x1b[32mA cool breeze rustles through the leaves of the old oak.\x1b[0m\n",
    "\x1b[36mSomewhere to the east, a river murmurs over smooth stones.\x1b[0m\n",
    "\x1b[1m\x1b[33mA merchant calls out: \"Fresh bread; warm from the oven!\"\x1b[0m\n",
    "\x1b[35mA raven lands on the signpost, tilts its head and croaks.\x1b[0m\n",
    "\x1b[1m\x1b[34mClouds drift across the sky above Mirethorn.\x1b[0m\n",
    "\x1b[31mA distant bell tolls the hour.\x1b[0m\n",
};

// A small world of four rooms, enough to walk with the direction buttons.
struct demo_room {
    const char* name;
    const char* description;
    int exits[10]; // room index for north, northeast, east, southeast, south,
                   // southwest, west, northwest, up, down; -1 for none
};

// Exits are indices into this array, in direction_words order, and each is paired with a way back:
// 0 north to 1 and 1 south to 0, 0 east to 2 and 2 west to 0, 2 up to 3 and 3 down to 2. place
// only ever moves along these indices.
const demo_room rooms[] = {
    {"The Crossroads of Mirethorn",
     "Four worn roads meet beneath a leaning signpost. To the north the walls of\n"
     "the town rise grey against the hills; east lies the market.\n",
     {1, -1, 2, -1, -1, -1, -1, -1, -1, -1}},
    {"The North Gate",
     "Iron-bound doors stand open in the town wall. A guard leans on his spear and\n"
     "watches the road.\n",
     {-1, -1, -1, -1, 0, -1, -1, -1, -1, -1}},
    {"The Market Square",
     "Stalls crowd the square: bread, rope, lamp oil and questionable potions. A\n"
     "narrow stair climbs to the watchtower.\n",
     {-1, -1, -1, -1, -1, -1, 0, -1, 3, -1}},
    {"The Watchtower",
     "Wind whistles through the arrow slits. Far below, the roads of Mirethorn\n"
     "wind away into the hills.\n",
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, 2}},
};

// The full word and the abbreviation for each direction, in the same order as the exits array; a
// typed command matches either.
const char* const direction_words[10][2] = {
    {"north", "n"}, {"northeast", "ne"}, {"east", "e"}, {"southeast", "se"},
    {"south", "s"}, {"southwest", "sw"}, {"west", "w"}, {"northwest", "nw"},
    {"up", "u"},    {"down", "d"},
};

std::string room_text(int index) {
    // Lists exits in direction order; for room 2 this gives "Obvious exits: west, up.". index must
    // be a valid room.
    const demo_room& r = rooms[index];
    std::string exits;
    for (int d = 0; d < 10; ++d)
        if (r.exits[d] >= 0)
            exits += std::string(exits.empty() ? "" : ", ") + direction_words[d][0];
    return std::string("\n\x1b[1m\x1b[37m") + r.name + "\x1b[0m\n" + r.description +
           "\x1b[33mObvious exits: " + exits + ".\x1b[0m\n";
}

// The exits word of the "dirs" tag: five bits per letter from "A".
std::string exits_word(int index) {
    // Bit d is set for each direction with an exit, and the ten bits split into a high and a low
    // five. Room 0 has north and east, so the mask is 5 and the word "AF"; room 2 has west and up,
    // so the mask is 320 and the word "KA".
    int mask = 0;
    for (int d = 0; d < 10; ++d)
        if (rooms[index].exits[d] >= 0) mask |= 1 << d;
    return std::string(1, char('A' + (mask >> 5))) + char('A' + (mask & 31));
}

// What a newcomer can try here: every panel of the client shows itself with
// one of these.
std::string demo_help_text() {
    // Returned raw; the caller passes it through as_text, which doubles the ";" inside it.
    return "\n\x1b[1m\x1b[37mThings to try in the demo world\x1b[0m\n"
           "  north, east, south, west, up, down (or the number pad, or the map's arrows)\n"
           "                 walk between the rooms; the map follows, a wall bumps it\n"
           "  look           the room again, with its exits on the direction buttons\n"
           "  score          your gauges: health, mana, movement and experience\n"
           "  kill rat       a fight: the enemy's health bar, a colour flash and a sound\n"
           "  flee           leave the fight\n"
           "  group          a companion joins or leaves the group display\n"
           "  sleep, wake    the sleeping picture on the status bar\n"
           "  flash          the status bar, command line and text area flash\n"
           "  who            fills the Who window (its button at the bottom opens it too)\n"
           "  chat           lines on the gossip and trade channels; turn on Preferences >\n"
           "                 Tabbed Channel Window to read them in tabs above the text\n"
           "  quit           leave the game (File > Exit asks first)\n"
           "The sky and the clock on the status bar move as time passes here.\n"
           "The buttons at the right were set by this server; F1 to F4 do the same.\n"
           "The buttons at the bottom open this server's windows, Who and Journal\n"
           "(also the Popups menu, or Control 1 and 2); the journal notes each room.\n"
           "Control+F finds words in the text above (Enter: the older one, Escape: back);\n"
           "Preferences > Split Scrollback keeps new text in view while you read back.\n"
           "To hear the game spoken, turn on Preferences > Speech (or start the client\n"
           "with --speech); Control Space stops it, Alt and the arrows read back.\n"
           "Vexor keeps a journal of this session (Preferences > Keep Session Journal):\n"
           "vexor --replay FILE plays it again, vexor --journal-text FILE prints it.\n"
           "//commands lists the client's own commands, //help its keys.\n";
}

std::string tag(const std::string& name, const std::string& data) {
    // Wraps data as ";sNAME;DATA;eNAME;", so tag("b1", "Look\nlook") gives ";sb1;Look\nlook;eb1;".
    // data is not escaped, so callers pass free text through as_text first.
    return ";s" + name + ";" + data + ";e" + name + ";";
}

// The two popup windows: name, title, size in characters, the command the
// client sends when one opens, options.
std::string demo_popup_windows() {
    // Fields are separated by "\n"; the Journal entry's command field is empty.
    return tag("window_create", "Who\nWho is in Mirethorn\n36 6\nwho\n") +
           tag("window_create", "Journal\nYour journal\n44 8\n\n");
}

// The "who" answer, replacing what the Who window showed.
std::string who_text(const std::string& name) {
    // The divert tag sends the text that follows to the Who window until ";tundivert;".
    return tag("divert", "Who") + "\x1b[1m\x1b[37mAdventurers in Mirethorn\x1b[0m\n  " +
           as_text(name) + ", a traveller\n  Mira, the innkeeper\n  Old Tobin, a fisherman\n" +
           ";tundivert;";
}

// A few lines of other players' talk, each marked with its channel.
std::string demo_chat(int round) {
    static const char* const lines[][2] = {
        {"gossip", "\x1b[36m[gossip] Mira: has anyone seen the cave rat today?\x1b[0m\n"},
        {"trade", "\x1b[33m[trade] Orrin: selling a lantern, barely used.\x1b[0m\n"},
        {"gossip", "\x1b[36m[gossip] Tobin: it bit me twice, watch your ankles.\x1b[0m\n"},
        {"trade", "\x1b[33m[trade] Mira: I'll give you three coppers for it.\x1b[0m\n"},
    };
    std::string out;
    for (int i = 0; i < 2; ++i) {
        const auto& l = lines[(round * 2 + i) % 4];
        out += tag("chdiv", l[0]) + as_text(l[1]) + ";tchudiv;";
    }
    return out;
}

} // namespace

// Runs until the client quits or closes, or a login read times out. The client's first line gets
// 30 seconds; the name and password reads get ten minutes each through soon().
void run_demo(demo_connection& c) {
    auto soon = [] { return demo_clock::now() + std::chrono::minutes(10); };
    std::string line;
    if (!c.read_line(line, demo_clock::now() + std::chrono::seconds(30))) return;
    fprintf(stderr, "vexor-demo-server: client says '%s'\n", printable(line).c_str());

    c.send("\x1b[1m\x1b[33mWelcome to Mirethorn\x1b[0m (the Vexor demo server).\n\n"
           "This little world exists to show the client at work.\n\n"
           "By what name are you known? ");
    if (!c.read_line(line, soon())) return;
    // character_name leaves only letters, so the name goes into the login tag and greetings
    // without as_text.
    std::string name = character_name(line);
    // DONT ECHO: the client hides what is typed; DO ECHO shows it again.
    c.send("\nPassword: \xff\xfe\x01");
    // The password line is read and discarded.
    if (!c.read_line(line, soon())) return;
    c.send("\xff\xfd\x01\nWelcome back, " + name + ".\n");
    c.send(";slogin;" + name + ";elogin;");

    // Buttons the server sets: hint buttons with a caption and a command, and
    // labels for the function keys (whose commands are f01..f08).
    c.send(tag("b1", "Look\nlook") + tag("b2", "Score\nscore") + tag("b3", "Fight\nkill rat") +
           tag("b4", "Flee\nflee") + tag("b5", "Flash\nflash") + tag("b6", "Say hi\nsay hello") +
           tag("b12", "Quit\nquit"));
    // These set labels only; the function keys send f01 and up, and the loop maps f01 to f04 back
    // to commands.
    c.send(tag("bf1", "Look around") + tag("bf2", "Score card") + tag("bf3", "Attack the rat") +
           tag("bf4", "Run away"));
    c.send(demo_popup_windows());

    // Seeded from the device, so combat damage, scenery choice and mana differ between runs.
    std::mt19937 random(std::random_device{}());
    // The maxima are fixed at 120, 80 and 60 in the hp tag; xp_parts reaches the xpp tag unchanged
    // until a kill.
    int hp = 120, mana = 80, moves = 60;
    int place = 0;
    demo_panels panels;
    int enemy = 0; // the rat's health in percent, 0 when not fighting
    int xp_parts[2] = {420, 130};
    auto status = [&] {
        return tag("hp", std::to_string(hp) + " 120 " + std::to_string(mana) + " 80 " +
                             std::to_string(moves) + " 60") +
               tag("xpp", std::to_string(xp_parts[0]) + " " + std::to_string(xp_parts[1]));
    };
    auto prompt = [&] {
        // No line end: the client shows a prompt after a short wait.
        return "\n\x1b[32m<" + std::to_string(hp) + "hp " + std::to_string(mana) + "m " +
               std::to_string(moves) + "mv>\x1b[0m ";
    };
    // Everything for an arrival goes out in one send: journal note, room text, exit buttons, area
    // name, map, gauges, sky and prompt. moved is the direction walked, or -1 for look and the
    // first arrival.
    auto arrive = [&](int moved = -1) {
        c.send(tag("append", "Journal") + "You were at " + as_text(rooms[place].name) + ".\n" +
               ";tunappend;" + as_text(room_text(place)) + tag("dirs", "on " + exits_word(place)) +
               tag("areaname", demo_area_name(place)) + tag("map", demo_map_payload(place, moved)) +
               status() + panels.skystate(place) + prompt());
    };
    arrive();
    c.send(tag("config", "hint_buttons flash"));
    c.send(panels.icons(false) + panels.group(name, hp, mana, moves));
    int chat_round = 0;
    c.send(demo_chat(chat_round++));

    // next_scene moves only on timer ticks, not on commands, so typing does not delay scenery or
    // combat rounds.
    auto next_scene = demo_clock::now() + std::chrono::seconds(2);
    for (;;) {
        // A false return is either a timeout, which runs a tick below, or a close, caught by the
        // checks that follow. Complete lines already buffered are still returned after next_scene
        // has passed.
        bool got = c.read_line(line, next_scene);
        if (c.closed() || c.peer_closed()) return;
        if (got) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            static const char* const fkeys[] = {"look", "score", "kill rat", "flee"};
            // f01 to f04 become their commands; f05 to f08 fall through and are said as text.
            if (line.size() == 3 && line[0] == 'f' && line[1] == '0' && line[2] >= '1' &&
                line[2] <= '4')
                line = fkeys[line[2] - '1'];
            int walk = -1;
            // Matches the full word or the abbreviation, so "n" and "north" both give 0. The
            // direction check comes before the other commands, while "l" is no direction and
            // reaches look.
            for (int d = 0; d < 10; ++d)
                if (line == direction_words[d][0] || line == direction_words[d][1]) walk = d;
            if (line == "vxping") {
                c.send(";sevent;vxpong;eevent;");
            } else if (line.rfind("vxl", 0) == 0) {
                // status and window notices need no answer
            } else if (line == "quit" || line == "quit -f") {
                c.send("\nFarewell, " + name + ".\n");
                c.close_orderly();
                return;
            } else if (line == "quit -check") {
                c.send("\nYou would leave the game now.\n" + prompt());
            } else if (walk >= 0) {
                int to = rooms[place].exits[walk];
                if (to < 0) {
                    c.send("\nAlas, you cannot go that way." +
                           tag("walkfail", demo_walkfail_payload(walk)) + prompt());
                } else {
                    place = to;
                    // Each step costs one move, and at 1 the next step refills to 60: 2 becomes 1,
                    // then 60.
                    moves = moves > 1 ? moves - 1 : 60;
                    arrive(walk);
                }
            } else if (line == "who") {
                c.send(who_text(name) + "\nYou look around for company." + prompt());
            } else if (line == "help") {
                c.send(as_text(demo_help_text()) + prompt());
            } else if (line == "group") {
                c.send("\n" + panels.toggle_companion() + panels.group(name, hp, mana, moves) +
                       prompt());
            } else if (line == "sleep" || line == "wake") {
                c.send("\n" + panels.set_asleep(line == "sleep") + panels.icons(enemy > 0) +
                       prompt());
            } else if (line == "chat") {
                std::string first = demo_chat(chat_round++);
                c.send(first + demo_chat(chat_round++) + prompt());
            } else if (line == "look" || line == "l") {
                arrive();
            } else if (line == "score") {
                c.send("\n\x1b[1m\x1b[37m" + name + "\x1b[0m, a traveller of the demo world.\n" +
                       status() + prompt());
            } else if (line == "kill rat") {
                enemy = 100;
                c.send("\n\x1b[1m\x1b[31mYou attack the cave rat!\x1b[0m\n" +
                       tag("enemyhp", "100 a cave rat") + tag("sound", "combat/hit") +
                       tag("combat", "") + tag("event", "colorflash 000000 400000 5 000000 5") +
                       panels.icons(true) + prompt());
            } else if (line == "flee") {
                enemy = 0;
                c.send("\nYou flee from combat.\n;tncombat;" + panels.icons(false) + prompt());
            } else if (line == "flash") {
                c.send(tag("config", "status_bar flash") + tag("config", "input_window flash") +
                       tag("config", "main_window flash") + prompt());
            } else if (!line.empty()) {
                c.send("\nYou say, '" + as_text(line) + "'\n" + prompt());
            } else {
                c.send(prompt());
            }
            continue;
        }
        if (c.peer_closed()) return;
        if (enemy > 0) {
            // Once a second while fighting, the rat loses 10 to 29 percent and the player 0 to 7
            // hp, so a fight lasts at most ten rounds.
            enemy -= 10 + (int)(random() % 20);
            hp -= (int)(random() % 8);
            if (enemy <= 0) {
                enemy = 0;
                // Each kill adds 50 to the second part and wraps to 100 past 500: 480 becomes 530,
                // which is stored as 100.
                xp_parts[1] += 50;
                if (xp_parts[1] > 500) xp_parts[1] = 100;
                c.send("\n\x1b[1m\x1b[33mThe cave rat dies.\x1b[0m\n;tncombat;" + status() +
                       panels.icons(false) + prompt());
            } else {
                c.send("\nYou hit the cave rat.\n" +
                       tag("enemyhp", std::to_string(enemy) + " a cave rat") + status() + prompt());
            }
            next_scene = demo_clock::now() + std::chrono::seconds(1);
            continue;
        }
        // Idle tick: a random piece of scenery, hp up by 3 while below 120, mana drawn from 60 to
        // 80, and the next tick 3 to 5 seconds later.
        c.send("\n" + as_text(scenery[random() % (sizeof scenery / sizeof scenery[0])]));
        hp = hp < 120 ? hp + 3 : 120;
        mana = 60 + (int)(random() % 21);
        c.send(status() + panels.tick(place) + panels.group(name, hp, mana, moves) + prompt());
        next_scene = demo_clock::now() + std::chrono::seconds(3 + random() % 3);
    }
}
