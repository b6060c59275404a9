// vexor-ingest: one end-to-end run of the real client against a TLS server of
// its own on loopback. It starts the client with its own user folders, sends
// the benchmark transcript, and prints what the run cost as "name value"
// lines; bench/ingest.sh repeats runs and takes medians.
//
// "Everything shown" is detected without guessing: after the transcript the
// server sends a login tag, which the client answers with its status line in
// the same tick that decoded the tag, so every byte before it has been
// decoded; from then on the client's processor time is watched until it stays
// quiet, which is after the repaint that shows the last line.
#include "bench/ingest/transcript.h"
#include "tools/demo_server/certs.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using bench_clock = std::chrono::steady_clock;

double seconds_between(bench_clock::time_point a, bench_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "vexor-ingest: %s\n", why.c_str());
    std::exit(1);
}

// Processor time of every thread of a process, in nanoseconds.
long long process_cpu_ns(int pid) {
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return -1;
    long long total = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(dir + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        if (f >> ns) total += ns;
    }
    closedir(d);
    return total;
}

// A "VmXXX:" figure of /proc/PID/status in kB.
long status_kb(int pid, const char* key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    size_t n = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n);
    return -1;
}

struct received_line {
    std::string text;
    bench_clock::time_point at;
};

// The server side of one TLS connection, non-blocking, so that lines from the
// client are timestamped when they arrive even while a flood is being written.
class bench_connection {
  public:
    bench_connection(SSL_CTX* ctx, int fd) : fd_(fd) {
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
        ssl_ = SSL_new(ctx);
        SSL_set_fd(ssl_, fd_);
        SSL_set_mode(ssl_, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_ENABLE_PARTIAL_WRITE);
    }
    ~bench_connection() {
        SSL_free(ssl_);
        ::close(fd_);
    }

    bool handshake(bench_clock::time_point deadline) {
        for (;;) {
            ERR_clear_error();
            int r = SSL_accept(ssl_);
            if (r == 1) return true;
            int e = SSL_get_error(ssl_, r);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) return false;
            if (bench_clock::now() > deadline) return false;
            pollfd p{fd_, short(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
            ::poll(&p, 1, 10);
        }
    }

    void queue(const std::string& bytes) { out_.append(bytes); }
    // Takes the bytes over without copying them when nothing else waits, so
    // a big transcript costs the server no copy while the client is timed.
    void queue(std::string&& bytes) {
        if (unsent()) {
            out_.append(bytes);
            return;
        }
        out_ = std::move(bytes);
        sent_ = 0;
    }
    size_t unsent() const { return out_.size() - sent_; }
    bool closed() const { return closed_; }

    // Writes and reads what it can, waiting at most ms for the socket.
    void pump(int ms) {
        write_some();
        read_some();
        pollfd p{fd_, short(POLLIN | (unsent() ? POLLOUT : 0)), 0};
        if (!closed_ && ::poll(&p, 1, ms) > 0) {
            write_some();
            read_some();
        }
    }

    // The next complete line from the client, if one has arrived.
    bool next_line(received_line& line) {
        if (lines_.empty()) return false;
        line = lines_.front();
        lines_.erase(lines_.begin());
        return true;
    }

  private:
    void write_some() {
        while (unsent() && !closed_) {
            ERR_clear_error();
            int chunk = int(std::min<size_t>(unsent(), 1 << 16));
            int r = SSL_write(ssl_, out_.data() + sent_, chunk);
            if (r > 0) {
                sent_ += size_t(r);
                continue;
            }
            int e = SSL_get_error(ssl_, r);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) closed_ = true;
            break;
        }
        if (sent_ > (64u << 20)) {
            out_.erase(0, sent_);
            sent_ = 0;
        }
    }
    void read_some() {
        char buffer[16384];
        while (!closed_) {
            ERR_clear_error();
            int r = SSL_read(ssl_, buffer, sizeof buffer);
            if (r <= 0) {
                int e = SSL_get_error(ssl_, r);
                if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) closed_ = true;
                break;
            }
            auto now = bench_clock::now();
            in_.append(buffer, size_t(r));
            for (size_t at; (at = in_.find('\n')) != std::string::npos; in_.erase(0, at + 1)) {
                std::string text = in_.substr(0, at);
                if (!text.empty() && text.back() == '\r') text.pop_back();
                lines_.push_back({text, now});
            }
        }
    }

    SSL* ssl_;
    int fd_;
    std::string out_, in_;
    size_t sent_ = 0;
    bool closed_ = false;
    std::vector<received_line> lines_;
};

int listen_loopback(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || bind(fd, (sockaddr*)&a, sizeof a) < 0 || listen(fd, 4) < 0) return -1;
    socklen_t size = sizeof a;
    getsockname(fd, (sockaddr*)&a, &size);
    *port = ntohs(a.sin_port);
    return fd;
}

// Standard output and error go to log_file, or standard output to out_fd.
int spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& log_file, int out_fd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    } else if (!log_file.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, log_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    int r = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

// This environment with the user folders moved into dir; the accessibility
// bridge stays off unless bridge is set.
std::vector<std::string> client_environment(const std::string& dir, bool bridge = false) {
    const char* const replaced[] = {
        "APPDATA=",         "HOME=",        "TMPDIR=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME=",
        "XDG_RUNTIME_DIR=", "NO_AT_BRIDGE="};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool keep = true;
        for (const char* r : replaced)
            if (std::strncmp(*e, r, std::strlen(r)) == 0) keep = false;
        if (keep) env.push_back(*e);
    }
    for (const char* sub : {"appdata", "home", "tmp", "state"})
        mkdir((dir + "/" + sub).c_str(), 0700);
    env.push_back("APPDATA=" + dir + "/appdata");
    env.push_back("HOME=" + dir + "/home");
    env.push_back("TMPDIR=" + dir + "/tmp");
    env.push_back("XDG_STATE_HOME=" + dir + "/state");
    if (!bridge) env.push_back("NO_AT_BRIDGE=1");
    return env;
}

// Presses keys through the X server's test extension, as a player's keyboard
// would, without the start-up of a helper process in the figure.
class x_typist {
  public:
    x_typist() : display_(XOpenDisplay(nullptr)) {
        if (!display_) fail("no X display to type on");
    }
    ~x_typist() { XCloseDisplay(display_); }
    x_typist(const x_typist&) = delete;
    x_typist& operator=(const x_typist&) = delete;

    // Lower-case letters and digits, then Return.
    void type_line(const std::string& text) {
        for (char c : text)
            press(XStringToKeysym(std::string(1, c).c_str()));
        press(XK_Return);
        XFlush(display_);
    }

    // One key (with Shift for upper-case letters), without Return.
    void type_key(KeySym symbol, bool shift = false) {
        KeyCode shift_code = XKeysymToKeycode(display_, XK_Shift_L);
        if (shift) XTestFakeKeyEvent(display_, shift_code, True, 0);
        press(symbol);
        if (shift) XTestFakeKeyEvent(display_, shift_code, False, 0);
        XFlush(display_);
    }

    Display* display() const { return display_; }

  private:
    void press(KeySym symbol) {
        KeyCode code = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
    }
    Display* display_;
};

// A rectangle of the screen read back as lit / dark pixels: the command line
// draws light text on black, so "lit" is any channel above a quarter (most of
// an anti-aliased glyph's pixels).
struct screen_rect {
    int x = 0, y = 0, width = 0, height = 0;
};

class lit_mask {
  public:
    lit_mask() = default;
    lit_mask(int width, int height)
        : width_(width), height_(height), lit_(size_t(width) * height) {}
    bool at(int x, int y) const { return lit_[size_t(y) * width_ + x]; }
    void set(int x, int y, bool on) { lit_[size_t(y) * width_ + x] = on; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_ = 0, height_ = 0;
    std::vector<char> lit_;
};

lit_mask capture(Display* display, const screen_rect& r) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), r.x, r.y, unsigned(r.width),
                              unsigned(r.height), AllPlanes, ZPixmap);
    if (!image) fail("cannot read the screen");
    lit_mask mask(r.width, r.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            bool lit = ((p >> 16) & 0xff) > 64 || ((p >> 8) & 0xff) > 64 || (p & 0xff) > 64;
            mask.set(x, y, lit);
        }
    XDestroyImage(image);
    return mask;
}

double worst_of(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// The nearest-rank percentile p (0..100) of v.
double percentile_of(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t rank = size_t(std::ceil(p / 100.0 * double(v.size())));
    return v[std::min(v.size(), std::max<size_t>(rank, 1)) - 1];
}

double median_of(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times how long a typed key takes to be drawn in the command line. Before
// any flood it finds the line by typing "WW" and watching what changes on the
// screen, then learns where and how a third 'W' is drawn. The caret blinks, so
// pixels are classed over a whole blink period: lit in every capture is text,
// lit in some is the caret, whose columns are left out of every count. A try
// types 'W' and polls only that character's cell until at least half of its
// reference pixels are lit, then erases it again with BackSpace.
class echo_probe {
  public:
    explicit echo_probe(Display* display) : display_(display) {}

    // pump keeps the connection served while the probe waits.
    template <typename Pump> void locate(x_typist& typist, Pump pump) {
        int sw = DisplayWidth(display_, DefaultScreen(display_));
        int sh = DisplayHeight(display_, DefaultScreen(display_));
        screen_rect whole{0, 0, sw, sh};
        lit_mask before = capture(display_, whole);
        typist.type_key(XK_w, true);
        typist.type_key(XK_w, true);
        // The rows that change are the command line's.
        int top = sh, bottom = -1, changed = 0;
        auto deadline = bench_clock::now() + std::chrono::seconds(10);
        while (changed < 40) {
            if (bench_clock::now() > deadline) fail("typed text never appeared on the screen");
            pump(20);
            lit_mask now = capture(display_, whole);
            top = sh, bottom = -1, changed = 0;
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x)
                    if (now.at(x, y) && !before.at(x, y)) {
                        ++changed;
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
        }
        band_ = {0, std::max(0, top - 4), sw, std::min(sh, bottom + 5) - std::max(0, top - 4)};
        lit_mask text_before, caret_before;
        observe(band_, pump, text_before, caret_before);
        typist.type_key(XK_w, true);
        lit_mask text_after, caret_after;
        observe(band_, pump, text_after, caret_after);
        // The new character: text now that was not text before.
        int left = band_.width, right = -1;
        top = band_.height, bottom = -1;
        for (int y = 0; y < band_.height; ++y)
            for (int x = 0; x < band_.width; ++x)
                if (text_after.at(x, y) && !text_before.at(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0) fail("the third 'W' was not drawn");
        // Only the rows the glyph covers: the line's frame stays outside.
        top = std::max(0, top - 1);
        bottom = std::min(band_.height - 1, bottom + 1);
        cell_ = {band_.x + left, band_.y + top, right - left + 1, bottom - top + 1};
        // Pixels lit without the character (a frame, a neighbour's edge) are
        // not counted either.
        steady_ = lit_mask(cell_.width, cell_.height);
        caret_columns_.assign(size_t(cell_.width), 0);
        reference_ = 0;
        for (int x = 0; x < cell_.width; ++x)
            for (int y = 0; y < cell_.height; ++y) {
                int bx = left + x, by = top + y;
                steady_.set(x, y, text_before.at(bx, by));
                if (caret_before.at(bx, by) || caret_after.at(bx, by)) caret_columns_[x] = 1;
            }
        for (int x = 0; x < cell_.width; ++x)
            for (int y = 0; y < cell_.height; ++y)
                if (!caret_columns_[x] && !steady_.at(x, y) && text_after.at(left + x, top + y))
                    ++reference_;
        // VEXOR_INGEST_DEBUG=1 draws what was learned: # text before, N the
        // new character, b and c the caret before and after.
        if (std::getenv("VEXOR_INGEST_DEBUG")) {
            std::fprintf(stderr, "band y %d h %d cell x %d w %d ref %d\n", band_.y, band_.height,
                         left, cell_.width, reference_);
            for (int y = 0; y < band_.height; ++y) {
                for (int x = std::max(0, left - 30); x < std::min(band_.width, right + 10); ++x)
                    std::fputc(text_after.at(x, y)     ? (text_before.at(x, y) ? '#' : 'N')
                               : caret_after.at(x, y)  ? 'c'
                               : caret_before.at(x, y) ? 'b'
                                                       : '.',
                               stderr);
                std::fputc('\n', stderr);
            }
        }
        if (reference_ < 10) fail("the character cell is too small to watch");
        if (caret_columns() == 0)
            std::fprintf(stderr, "vexor-ingest: no blinking caret seen; if one is drawn steadily "
                                 "inside the cell, the echo figures are too low\n");
        typist.type_key(XK_BackSpace);
        wait_cell(pump, false, 10);
    }

    // Types 'W' and returns the seconds until it is drawn; then erases it.
    template <typename Pump> double try_once(x_typist& typist, Pump pump, double limit) {
        typist.type_key(XK_w, true);
        double seconds = wait_cell(pump, true, limit);
        typist.type_key(XK_BackSpace);
        wait_cell(pump, false, limit);
        return seconds;
    }

    screen_rect cell() const { return cell_; }
    int reference() const { return reference_; }
    int caret_columns() const {
        return int(std::count(caret_columns_.begin(), caret_columns_.end(), 1));
    }

  private:
    // Lit pixels of the cell outside the caret's columns.
    int cell_count() {
        lit_mask m = capture(display_, cell_);
        int n = 0;
        for (int x = 0; x < cell_.width; ++x)
            if (!caret_columns_[x])
                for (int y = 0; y < cell_.height; ++y)
                    n += m.at(x, y) && !steady_.at(x, y);
        return n;
    }

    // Polls the cell until the character is drawn (or erased); seconds taken.
    template <typename Pump> double wait_cell(Pump pump, bool drawn, double limit) {
        auto start = bench_clock::now();
        for (;;) {
            int n = cell_count();
            if (drawn ? 2 * n >= reference_ : 4 * n < reference_)
                return seconds_between(start, bench_clock::now());
            if (seconds_between(start, bench_clock::now()) > limit)
                fail(drawn ? "the typed 'W' was never drawn" : "the typed 'W' was never erased");
            pump(1);
        }
    }

    // Captures r over a little more than one caret blink (1.2 s by default):
    // text is lit in every capture, the caret in only some.
    template <typename Pump>
    void observe(const screen_rect& r, Pump pump, lit_mask& text, lit_mask& caret) {
        auto start = bench_clock::now();
        // Let the key be drawn before sampling.
        while (seconds_between(start, bench_clock::now()) < 0.3)
            pump(10);
        lit_mask all = capture(display_, r), any = all;
        while (seconds_between(start, bench_clock::now()) < 1.8) {
            pump(30);
            lit_mask m = capture(display_, r);
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x) {
                    all.set(x, y, all.at(x, y) && m.at(x, y));
                    any.set(x, y, any.at(x, y) || m.at(x, y));
                }
        }
        text = all;
        caret = lit_mask(r.width, r.height);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                caret.set(x, y, any.at(x, y) && !all.at(x, y));
    }

    Display* display_;
    screen_rect band_, cell_;
    lit_mask steady_;
    std::vector<char> caret_columns_;
    int reference_ = 0;
};

struct options {
    std::string client = "vexor";
    long long bytes = 20000000;
    uint64_t seed = 20261216;
    double idle_seconds = 0;
    long long flood_bytes = 0;
    int tries = 10;
    std::string write_file;
    std::string bare;
    // Leaves the client's accessibility bridge on (the caller runs a bus).
    bool bridge = false;
};

void usage() {
    std::fprintf(stderr,
                 "usage: vexor-ingest [--client PATH] [--bytes N] [--seed N] [--idle SECONDS]\n"
                 "                    [--flood BYTES --tries N] [--write FILE]\n"
                 "  --bytes N       transcript size (default 20000000)\n"
                 "  --idle S        after the transcript, measure S seconds of idle\n"
                 "  --flood BYTES   instead: flood at least that much and time N lines\n"
                 "                  typed during it\n"
                 "  --write FILE    only write the transcript to FILE and describe it\n"
                 "  --bare PATH     instead: time the bare toolkit frame PATH to its first\n"
                 "                  paint, and its RSS then and after --idle seconds\n"
                 "  --bridge        leave the accessibility bridge on (a bus must run)\n");
}

options parse(int argc, char** argv) {
    options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--bridge") {
            o.bridge = true;
            continue;
        }
        if (i + 1 >= argc) {
            usage();
            std::exit(2);
        }
        std::string v = argv[++i];
        if (a == "--client")
            o.client = v;
        else if (a == "--bytes")
            o.bytes = std::atoll(v.c_str());
        else if (a == "--seed")
            o.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (a == "--idle")
            o.idle_seconds = std::atof(v.c_str());
        else if (a == "--flood")
            o.flood_bytes = std::atoll(v.c_str());
        else if (a == "--tries")
            o.tries = std::atoi(v.c_str());
        else if (a == "--write")
            o.write_file = v;
        else if (a == "--bare")
            o.bare = v;
        else {
            usage();
            std::exit(2);
        }
    }
    return o;
}

// A fresh folder for one run's user folders (and certificates).
std::string make_run_folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexor-ingest-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data())) return buffer.data();
    char fallback[] = "/tmp/vexor-ingest-XXXXXX";
    if (!mkdtemp(fallback)) fail("cannot make a temporary folder");
    return fallback;
}

void remove_run_folder(const std::string& dir) {
    std::string command = "rm -rf '" + dir + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", dir.c_str());
}

// The start of the first 100 ms in which the process used under 10 % of a
// core: the repaint after the last decode is over by then. pump(ms) serves
// whatever the process talks to while waiting; cpu_ns gets the processor
// time the process had used by then.
template <typename Pump>
bench_clock::time_point quiet_since(int pid, Pump pump, long long* cpu_ns) {
    struct sample {
        bench_clock::time_point at;
        long long ns;
    };
    std::vector<sample> samples;
    size_t first = 0;
    auto deadline = bench_clock::now() + std::chrono::seconds(60);
    const double window = 0.1, share = 0.1;
    while (bench_clock::now() < deadline) {
        samples.push_back({bench_clock::now(), process_cpu_ns(pid)});
        const sample& last = samples.back();
        while (seconds_between(samples[first].at, last.at) >= window) {
            double span = seconds_between(samples[first].at, last.at);
            if (double(last.ns - samples[first].ns) <= share * span * 1e9) {
                *cpu_ns = samples[first].ns;
                return samples[first].at;
            }
            ++first;
        }
        pump(2);
    }
    fail("the process never went quiet");
}

// The client answers a login tag with its status line: once that arrives,
// everything before the tag has been decoded.
const std::string login_tag = ";slogin;Bench;elogin;";

std::string with_login(std::string text) {
    text += login_tag;
    return text;
}

class client_run {
  public:
    explicit client_run(const options& o) : o_(o), dir_(make_run_folder()) {
        demo_cert_options certs;
        certs.state_dir = dir_ + "/certs";
        ctx_ = make_demo_server_context(certs);
        if (!ctx_) fail("no TLS context");
        listener_ = listen_loopback(&port_);
        if (listener_ < 0) fail("cannot listen on loopback");
    }
    ~client_run() {
        connection_.reset();
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            for (int i = 0; i < 500 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (waitpid(pid_, nullptr, WNOHANG) == 0) {
                ::kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        if (listener_ >= 0) ::close(listener_);
        if (ctx_) SSL_CTX_free(ctx_);
        remove_run_folder(dir_);
    }

    // Starts the client and waits for its identification line.
    void start() {
        started_ = bench_clock::now();
        pid_ = spawn({o_.client, "--server", "127.0.0.1:" + std::to_string(port_), "--ca-file",
                      dir_ + "/certs/ca.pem"},
                     client_environment(dir_, o_.bridge), dir_ + "/client.txt");
        if (pid_ < 0) fail("cannot start " + o_.client);
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0) fail("the client did not connect: " + client_log());
        int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) fail("accept failed");
        connection_.reset(new bench_connection(ctx_, fd));
        if (!connection_->handshake(bench_clock::now() + std::chrono::seconds(30)))
            fail("TLS handshake failed: " + client_log());
        connected_ = wait_line("_Vexor ", 30).at;
    }

    received_line wait_line(const std::string& prefix, double seconds) {
        auto deadline = bench_clock::now() + std::chrono::duration_cast<bench_clock::duration>(
                                                 std::chrono::duration<double>(seconds));
        received_line line;
        while (bench_clock::now() < deadline && !connection_->closed()) {
            while (connection_->next_line(line))
                if (line.text.compare(0, prefix.size(), prefix) == 0) return line;
            connection_->pump(5);
        }
        fail("no line '" + prefix + "' from the client: " + client_log());
    }

    // Sends the text and the login tag after it (see with_login); returns
    // when the client has decoded all of it (its status line) and its
    // processor has gone quiet (shown).
    void ingest(std::string payload) {
        connection_->queue(std::move(payload));
        decoded_ = wait_line("vxlstatus ", 600).at;
        shown_ = wait_quiet();
        shown_cpu_ns_ = quiet_cpu_ns_;
    }

    bench_clock::time_point wait_quiet() {
        return quiet_since(
            pid_, [this](int ms) { connection_->pump(ms); }, &quiet_cpu_ns_);
    }

    // Processor share over the given seconds while connected and quiet.
    double idle_cpu_percent(double seconds) {
        long long before = process_cpu_ns(pid_);
        auto start = bench_clock::now();
        auto end = start + std::chrono::duration_cast<bench_clock::duration>(
                               std::chrono::duration<double>(seconds));
        received_line ignored;
        while (bench_clock::now() < end) {
            connection_->pump(50);
            while (connection_->next_line(ignored)) {
            }
        }
        long long after = process_cpu_ns(pid_);
        return 100.0 * double(after - before) / 1e9 / seconds_between(start, bench_clock::now());
    }

    // Types a short line into the client and returns the seconds until it
    // reaches the server.
    double typed_line_latency(x_typist& typist, const std::string& text, double limit) {
        auto start = bench_clock::now();
        typist.type_line(text);
        auto deadline = start + std::chrono::duration_cast<bench_clock::duration>(
                                    std::chrono::duration<double>(limit));
        received_line line;
        while (bench_clock::now() < deadline && !connection_->closed()) {
            while (connection_->next_line(line))
                if (line.text == text) return seconds_between(start, line.at);
            connection_->pump(1);
        }
        fail("the typed line '" + text + "' never arrived");
    }

    bench_connection& connection() { return *connection_; }
    int pid() const { return pid_; }
    double connect_seconds() const { return seconds_between(started_, connected_); }
    double decoded_seconds() const { return seconds_between(started_, decoded_); }
    double shown_seconds() const { return seconds_between(started_, shown_); }
    // The client's processor time until everything was shown: on a busy
    // machine it is steadier than the wall time.
    double shown_cpu_seconds() const { return double(shown_cpu_ns_) / 1e9; }

  private:
    std::string client_log() {
        std::ifstream f(dir_ + "/client.txt");
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
    }

    const options& o_;
    std::string dir_;
    SSL_CTX* ctx_ = nullptr;
    int listener_ = -1, port_ = 0, pid_ = -1;
    std::unique_ptr<bench_connection> connection_;
    bench_clock::time_point started_, connected_, decoded_, shown_;
    long long quiet_cpu_ns_ = 0, shown_cpu_ns_ = 0;
};

void report(const char* name, double value) {
    std::printf("%s %.10g\n", name, value);
    std::fflush(stdout);
}

// The floor: the bare frame from exec to its first paint (its "painted"
// line) and until it goes quiet, started with fresh user folders like the
// client.
int bare_run(const options& o) {
    const std::string dir = make_run_folder();
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) fail("no pipe");
    auto started = bench_clock::now();
    int pid = spawn({o.bare}, client_environment(dir), "", out[1]);
    ::close(out[1]);
    if (pid < 0) fail("cannot start " + o.bare);
    std::string said;
    auto deadline = started + std::chrono::seconds(30);
    while (said.find("painted\n") == std::string::npos) {
        if (bench_clock::now() > deadline) fail("the bare frame never painted");
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) fail("the bare frame ended before it painted");
        said.append(buffer, size_t(n));
    }
    auto painted = bench_clock::now();
    long long cpu_ns = 0;
    auto sleep_ms = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    auto quiet = quiet_since(pid, sleep_ms, &cpu_ns);
    report("painted_s", seconds_between(started, painted));
    report("shown_s", seconds_between(started, quiet));
    report("shown_cpu_s", double(cpu_ns) / 1e9);
    report("rss_kb", double(status_kb(pid, "VmRSS:")));
    if (o.idle_seconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(o.idle_seconds));
        report("idle_rss_kb", double(status_kb(pid, "VmRSS:")));
    }
    ::kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    ::close(out[0]);
    remove_run_folder(dir);
    return 0;
}

int flood_run(const options& o) {
    transcript_stats stats;
    const std::string piece =
        make_transcript(std::min<long long>(o.flood_bytes, 20000000), o.seed, &stats);
    client_run run(o);
    run.start();
    run.ingest(with_login(make_transcript(2048, o.seed)));
    // The same typing before the flood: what a quiet client takes (up to a tick).
    x_typist typist;
    double quiet_worst = 0;
    for (int i = 0; i < std::min(o.tries, 3); ++i)
        quiet_worst =
            std::max(quiet_worst, run.typed_line_latency(typist, "quiet" + std::to_string(i), 10));
    // The echo of one key in the command line, found and timed while quiet.
    auto pump = [&run](int ms) { run.connection().pump(ms); };
    echo_probe probe(typist.display());
    run.wait_quiet();
    probe.locate(typist, pump);
    const screen_rect cell = probe.cell();
    std::fprintf(stderr, "echo cell %dx%d at %d,%d, %d reference pixels, %d caret columns\n",
                 cell.width, cell.height, cell.x, cell.y, probe.reference(), probe.caret_columns());
    std::vector<double> quiet_echo;
    for (int i = 0; i < std::min(o.tries, 5); ++i)
        quiet_echo.push_back(probe.try_once(typist, pump, 10));
    for (long long queued = 0; queued < o.flood_bytes; queued += (long long)piece.size())
        run.connection().queue(piece);
    // Let the flood fill every buffer on the way before the first key.
    while (run.connection().unsent() > 0 &&
           (long long)run.connection().unsent() > o.flood_bytes - (8ll << 20))
        run.connection().pump(5);
    auto keep_flooding = [&run, &piece] {
        while (run.connection().unsent() < (8u << 20))
            run.connection().queue(piece);
    };
    auto pause = [&run, &keep_flooding] {
        auto until = bench_clock::now() + std::chrono::milliseconds(100);
        while (bench_clock::now() < until) {
            keep_flooding();
            run.connection().pump(5);
        }
    };
    std::vector<double> flood_echo;
    for (int i = 0; i < o.tries; ++i) {
        keep_flooding();
        flood_echo.push_back(probe.try_once(typist, pump, 120));
        pause();
    }
    // Empty the command line ("WW") before the typed lines.
    typist.type_key(XK_BackSpace);
    typist.type_key(XK_BackSpace);
    double worst = 0, total = 0;
    int done = 0;
    // The flood goes on past its size until every try has been typed during it.
    for (; done < o.tries; ++done) {
        keep_flooding();
        double latency = run.typed_line_latency(typist, "flood" + std::to_string(done), 120);
        worst = std::max(worst, latency);
        total += latency;
        pause();
    }
    report("quiet_typed_line_worst_ms", quiet_worst * 1000);
    report("flood_tries", done);
    report("flood_typed_line_worst_ms", worst * 1000);
    report("flood_typed_line_mean_ms", done ? total / done * 1000 : 0);
    report("quiet_key_echo_worst_ms", worst_of(quiet_echo) * 1000);
    report("quiet_key_echo_median_ms", median_of(quiet_echo) * 1000);
    report("flood_key_echo_worst_ms", worst_of(flood_echo) * 1000);
    report("flood_key_echo_median_ms", median_of(flood_echo) * 1000);
    report("flood_key_echo_p95_ms", percentile_of(flood_echo, 95) * 1000);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    options o = parse(argc, argv);
    if (!o.write_file.empty()) {
        transcript_stats s;
        std::string t = make_transcript(o.bytes, o.seed, &s);
        std::ofstream(o.write_file, std::ios::binary).write(t.data(), std::streamsize(t.size()));
        std::printf("bytes %lld\nlines %lld\ncoloured %.1f %%\ncrlf %.1f %%\nparagraphs %lld\n",
                    s.bytes, s.lines, 100.0 * double(s.coloured) / double(s.lines),
                    100.0 * double(s.crlf) / double(s.lines), s.paragraphs);
        return 0;
    }
    if (!o.bare.empty()) return bare_run(o);
    if (o.flood_bytes > 0) return flood_run(o);

    // Built whole before the client starts: the server then only encrypts
    // and sends while the client is timed.
    std::string payload = with_login(make_transcript(o.bytes, o.seed));
    const size_t bytes = payload.size() - login_tag.size();
    client_run run(o);
    run.start();
    run.ingest(std::move(payload));
    report("bytes", double(bytes));
    report("connect_s", run.connect_seconds());
    report("decoded_s", run.decoded_seconds());
    report("shown_s", run.shown_seconds());
    report("shown_cpu_s", run.shown_cpu_seconds());
    report("peak_rss_kb", double(status_kb(run.pid(), "VmHWM:")));
    report("rss_kb", double(status_kb(run.pid(), "VmRSS:")));
    if (o.idle_seconds > 0) {
        report("idle_cpu_percent", run.idle_cpu_percent(o.idle_seconds));
        report("idle_rss_kb", double(status_kb(run.pid(), "VmRSS:")));
    }
    return 0;
}
