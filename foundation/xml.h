#pragma once
// The element-only XML dialect of the configuration files: a streaming writer and a
// pull reader, each with its own stack of open elements so closing tags can be checked.
// Neither builds a tree; the caller decides per tag whether to read, descend or skip.
#include <cstdio>
#include <string>
#include <vector>

// Element names on the tag stacks are cut to this many characters.
constexpr int xirr_xml_tag_name_max = 999;

class xirr_xml_writer {
  public:
    xirr_xml_writer() = default;
    xirr_xml_writer(const xirr_xml_writer&) = delete;
    xirr_xml_writer& operator=(const xirr_xml_writer&) = delete;

    // Emits text unchanged; the number of characters written (0 means nothing).
    virtual int write_raw(const char* text) = 0;
    virtual ~xirr_xml_writer() = default;

    int write_xml_header();
    void write_tag(const char* name, bool newline_after, const char* attributes = nullptr);
    void end_tag(const char* expected_name, bool indent_before);
    void write_string(const char* text);
    void write_int_tag(const char* name, int value, const char* attributes = nullptr);
    void write_string_tag(const char* name, const char* text, const char* attributes = nullptr);
    void write_indent();
    void write_newline();

    int depth() const { return depth_; }
    int open_tag_count() const { return static_cast<int>(stack_.size()); }

  protected:
    int depth_ = 0;
    std::vector<std::string> stack_;
};

// Writes to a stdio stream the caller opened "wb" and will flush and close.
class xirr_xml_file_writer : public xirr_xml_writer {
  public:
    explicit xirr_xml_file_writer(FILE* stream);
    int write_raw(const char* text) override;

  private:
    FILE* stream_;
};

class xirr_xml_reader {
  public:
    xirr_xml_reader() = default;
    xirr_xml_reader(const xirr_xml_reader&) = delete;
    xirr_xml_reader& operator=(const xirr_xml_reader&) = delete;

    // The next input byte 0..255, or -1 at the end of the input.
    virtual int get_char() = 0;
    virtual ~xirr_xml_reader() = default;

    // Validates a declaration line the caller read itself (version and encoding required).
    static bool check_xml_header_string(const char* line);

    // True with the next opening tag's text; false at the enclosing closing tag
    // (consumed and popped), at the end of input or on a damaged tag.
    bool read_tag(char* dest, int capacity);
    // The value of the element just opened, unescaped; consumes its closing tag.
    bool read_data(char dest[], int capacity);
    bool read_data(int* dest);
    // Consumes the rest of the element just opened, children and closing tag included.
    void skip_data();

    bool read_block(char* dest, int capacity, bool in_tag);
    bool skip_chunk();
    void pop_stack_entry(const char* closing_text);
    static void compact_string(char* text);

    int open_tag_count() const { return static_cast<int>(stack_.size()); }

  private:
    void push_stack_entry(const char* text);

    std::vector<std::string> stack_;
};

// Reads a stdio stream the caller opened "rb" and will close.
class xirr_xml_file_reader : public xirr_xml_reader {
  public:
    explicit xirr_xml_file_reader(FILE* stream);
    int get_char() override;

  private:
    FILE* stream_;
};

// Reads from a byte range in memory (tests, fuzzing); the bytes must outlive the reader.
class xirr_xml_memory_reader : public xirr_xml_reader {
  public:
    xirr_xml_memory_reader(const char* data, size_t size) : data_(data), size_(size) {}
    int get_char() override {
        return position_ < size_ ? static_cast<unsigned char>(data_[position_++]) : -1;
    }

  private:
    const char* data_;
    size_t size_;
    size_t position_ = 0;
};

// Collects output in a string (tests, and saves that must be complete before touching disk).
class xirr_xml_string_writer : public xirr_xml_writer {
  public:
    int write_raw(const char* text) override {
        size_t before = text_.size();
        text_ += text;
        return static_cast<int>(text_.size() - before);
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};
