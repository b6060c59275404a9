/*
 * Replays a journal file into a headless ANSI display and writes what it shows as plain text or as
 * HTML. journal_export reads the whole file and walks its records. It sends server bytes through
 * xirr_stream_decoder into export_sink, which follows the channel and popup tags and prefixes text
 * that was diverted. It writes echoed player lines straight into the display. Output is written
 * even when reading stops early, and the reason goes to err.
 */
#include "journal/journal_export.h"

#include "display/ansi_display_core.h"
#include "display/textctrl_model.h"
#include "journal/journal_reader.h"
#include "link/stream_decoder.h"
#include "link/tag_table.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

namespace {

class export_sink : public xirr_stream_sink {
  public:
    explicit export_sink(xirr_ansi_display_core& main) : main_(main) {}

    void server_text(const char* text, int length) override {
        // A channel takes precedence over a popup when both are set.
        const std::string& name = !channel_.empty() ? channel_ : popup_;
        if (name.empty()) {
            to_main(text, length);
            return;
        }
        // emplace inserts true only the first time a name is seen, so each name keeps its own
        // line-start flag across pieces. Example: channel "ooc" with "hi\nyo" writes "[ooc] hi\n",
        // then "[ooc] yo" and leaves the flag false, so the next "ooc" piece continues that line
        // without a prefix.
        bool& at_start = line_start_.emplace(name, true).first->second;
        while (length > 0) {
            if (at_start) {
                // A prefix must begin its own line, so a newline is added first if the main text
                // stopped mid-line.
                if (!main_at_start_) to_main("\n", 1);
                const std::string prefix = "[" + name + "] ";
                to_main(prefix.data(), static_cast<int>(prefix.size()));
            }
            const char* end = static_cast<const char*>(std::memchr(text, '\n', size_t(length)));
            const int n = end ? static_cast<int>(end - text) + 1 : length;
            to_main(text, n);
            at_start = end != nullptr;
            text += n;
            length -= n;
        }
    }

    // The tag's data becomes the name. Tags of any other kind leave the diversion as it is.
    void tagged_data(const char* name, const char* data, int) override {
        switch (classify_tag(name)) {
        case server_tag::chdiv:
            channel_ = data;
            break;
        case server_tag::chudiv:
            channel_.clear();
            break;
        case server_tag::append:
        case server_tag::divert:
            popup_ = data;
            break;
        case server_tag::unappend:
        case server_tag::undivert:
            popup_.clear();
            break;
        default:
            break;
        }
    }

    bool warnings_wanted() const override { return false; }

    // The local echo as the session writes it.
    void echoed_line(const char* text, int length) {
        // Starts on a new line and wraps the text in ">" and "<" drawn with the same two codes,
        // resetting the colors after each. The display is then mid-line, so the next diverted
        // prefix gets a newline before it.
        main_.reset_colors();
        main_.display_text("\n");
        main_.process_ansi_code(0x01, 'm');
        main_.process_ansi_code(0x33, 'm');
        main_.display_text(">");
        main_.reset_colors();
        main_.display_text(text, length);
        main_.process_ansi_code(0x01, 'm');
        main_.process_ansi_code(0x33, 'm');
        main_.display_text("<");
        main_.reset_colors();
        main_at_start_ = false;
    }

  private:
    void to_main(const char* text, int length) {
        if (length <= 0) return;
        main_.display_socket_data(text, length);
        // The length check above keeps text[length - 1] in range.
        main_at_start_ = text[length - 1] == '\n';
    }

    xirr_ansi_display_core& main_;
    std::string channel_;
    std::string popup_;
    bool main_at_start_ = true;
    std::map<std::string, bool> line_start_;
};

void write_plain(xirr_ansi_display_core& display, FILE* out) {
    // Flushing first lets the render list hold all the text before it is walked. Carriage returns
    // are dropped from the plain output.
    display.rerender_flush();
    for (const xirr_render_list& node : display.render_list())
        for (int i = 0; i < node.length; ++i)
            if (node.text[i] != '\r') std::fputc(node.text[i], out);
}

} // namespace

int journal_export(const std::string& path, journal_export_format format, FILE* out, FILE* err) {
    std::string bytes;
    if (!journal_read_file(path, bytes)) {
        std::fprintf(err, "vexor: %s: cannot read (%s) at offset 0\n", path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    journal_reader reader(bytes.data(), bytes.size());
    auto model = std::make_unique<xirr_textctrl_model>();
    int widths[256] = {0};
    for (int c = 32; c <= 126; ++c)
        widths[c] = 8;
    model->set_metrics(widths, 16);
    model->set_client_size(800, 600);
    auto display = std::make_unique<xirr_ansi_display_core>(*model);
    export_sink sink(*display);
    xirr_stream_decoder decoder;

    journal_record record;
    journal_read_result result;
    while ((result = reader.next(record)) == journal_read_result::record) {
        switch (record.type) {
        case journal_record_type::server_bytes:
            decoder.process(record.payload, static_cast<int>(record.length), sink);
            break;
        case journal_record_type::player_line:
            // The first payload byte is the flag. Lines that were not echoed are skipped, and so
            // are empty records.
            if (record.length > 0 && (record.payload[0] & journal_line_echoed))
                sink.echoed_line(record.payload + 1, static_cast<int>(record.length) - 1);
            break;
        case journal_record_type::connection_start:
        case journal_record_type::continued:
            // A new or continued connection resets the decoder, so a partial sequence from before
            // does not run into the new stream.
            decoder.reset();
            break;
        default:
            break;
        }
    }
    if (format == journal_export_format::html)
        display->write_html_log(out);
    else
        write_plain(*display, out);
    std::fflush(out);
    const std::string problem = journal_problem(path, result, reader.offset());
    if (!problem.empty()) std::fprintf(err, "vexor: %s\n", problem.c_str());
    // A torn tail still returns 0, because everything before it was written.
    return result == journal_read_result::end || result == journal_read_result::torn ? 0 : 1;
}
