// Server bytes through the speech side: the spoken-line splitter fed in
// pieces the first byte chooses, and the whole spoken session with a
// recording sink. Every line handed to the speech service is valid UTF-8
// without escape or control characters and has a word in it; the queue's
// bounds hold however the bytes come.
#include "speech/speech_queue.h"
#include "speech/spoken_lines.h"
#include "speech/spoken_session.h"

#include "foundation/game_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check_line(const std::string& line) {
    if (line.empty() || !is_valid_utf8(line) || !has_words(line)) std::abort();
    for (unsigned char c : line)
        if (c < 0x20 || c == 0x7F) std::abort();
}

struct checking_sink : speech_sink {
    int next = 1;
    int speak(const std::string& text, speech_priority priority) override {
        // "N more lines" and the alerts are the client's own; the rest came from the bytes.
        if (priority == speech_priority::message || priority == speech_priority::notification)
            check_line(text);
        return next++;
    }
    void cancel() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t step = 1 + data[0] % 61;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    spoken_line_splitter splitter(check_line);
    for (size_t at = 0; at < length; at += step)
        splitter.feed(bytes + at, int(std::min(step, length - at)));
    const std::string partial = splitter.partial();
    if (!is_valid_utf8(partial)) std::abort();
    splitter.flush();

    checking_sink sink;
    spoken_session session(sink);
    session.set_enabled(true);
    for (size_t at = 0; at < length; at += step) {
        const int n = int(std::min(step, length - at));
        switch ((at / step) % 4) {
        case 0:
            session.server_text(bytes + at, n);
            break;
        case 1:
            session.channel_text("gossip", bytes + at, n);
            break;
        case 2:
            session.popup_text(bytes + at, n);
            break;
        default:
            session.server_text(bytes + at, n);
            session.end_batch();
            session.queue().finished(int(data[at] % 8));
            break;
        }
    }
    session.end_batch();
    if (session.queue().waiting() > speech_queue::waiting_bound ||
        session.queue().in_flight() > speech_queue::in_flight_limit)
        std::abort();
    return 0;
}
