#pragma once
// The server stream decoder: splits the byte stream into text runs, a small
// telnet subset and in-band tags (";s" name ";" data ";e" name ";" and
// ";t" name ";"). Its state carries over between received pieces, so a tag or
// telnet command may be split across reads. It never answers the server.

// What the decoder hands on. Each call covers a whole run or a whole tag.
class xirr_stream_sink {
  public:
    virtual ~xirr_stream_sink() = default;
    virtual void begin_batch() {}
    virtual void end_batch() {}
    // A chunk of text: at most text_chunk_size bytes, not NUL-terminated.
    virtual void server_text(const char* text, int length) = 0;
    // A complete tag; data is NUL-terminated, length excludes the NUL.
    virtual void tagged_data(const char* name, const char* data, int length) = 0;
    // DONT ECHO (after its line break went out as text) and DO ECHO.
    virtual void echo_off() {}
    virtual void echo_on() {}
    virtual void bell() {}
    // Warnings about malformed input; by default to the debug log at level 2.
    virtual bool warnings_wanted() const;
    virtual void warning(const char* line);
};

class xirr_stream_decoder {
  public:
    static constexpr int text_chunk_size = 2560;
    static constexpr int name_size = 65;    // 63 characters + the one that overflows + NUL
    static constexpr int data_size = 15000; // 14999 bytes + NUL

    enum class state : int {
        text = 1,
        after_iac = 10,
        telnet_option = 11,
        after_semicolon = 20,
        start_name = 21,
        end_name = 22,
        tag_data = 23,
        single_name = 30,
    };

    xirr_stream_decoder();

    // Decodes one received piece: begin_batch, the runs and tags, end_batch.
    void process(const char* bytes, int length, xirr_stream_sink& sink);
    // Back to the text state with both tag names emptied (a new connection, or
    // a block of the client's own text); an open tag is lost.
    void reset();

    state current_state() const { return state_; }
    const char* start_name() const { return start_name_; }
    const char* end_name() const { return end_name_; }

  private:
    int take_name(const unsigned char* in, int i, int length, char* name);
    // A name that reached its limit: reported ("vxs", "vxe" or "vxt" tag), then
    // dropped with its tag, back to text.
    void drop_long_name(xirr_stream_sink& sink, char* name, const char* kind);
    void warn(xirr_stream_sink& sink, const char* format, const char* a = nullptr,
              const char* b = nullptr);

    state state_ = state::text;
    unsigned char telnet_command_ = 0;
    char start_name_[name_size];
    char end_name_[name_size];
    int tag_counter_ = 0;
    char tag_data_[data_size];
};
