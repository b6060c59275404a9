/*
 * Writes and reads a simple XML form: the writer indents tags by depth and escapes <, > and &,
 * while the reader pulls characters one at a time through get_char and tracks open tags on a stack
 * of names. Both sides push a name on opening and pop it on closing, logging rather than failing
 * when the closing name differs. The file classes supply write_raw and get_char over a FILE, and a
 * separate routine checks the declaration line for a version and an encoding.
 */
#include "foundation/xml.h"

#include "foundation/log.h"
#include "foundation/text.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Names on both stacks are cut to xirr_xml_tag_name_max characters.
std::string cut_tag_name(const char* text) {
    std::string name(text);
    if (name.size() > static_cast<size_t>(xirr_xml_tag_name_max))
        name.resize(xirr_xml_tag_name_max);
    return name;
}

} // namespace

// ---------------------------------------------------------------- writer

int xirr_xml_writer::write_xml_header() {
    // write_string passes every byte except <, > and & through unchanged.
    return write_raw("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
}

void xirr_xml_writer::write_tag(const char* name, bool newline_after, const char* attributes) {
    if (!name) {
        log_channel("Error in xirr_xml_writer::write_tag(), NULL tag.\n", LOG_CALLER);
        return;
    }
    // The name is pushed before anything is written, so end_tag can close the element without
    // being told its name.
    stack_.push_back(cut_tag_name(name));
    write_indent();
    write_raw("<");
    write_string(name);
    if (attributes) {
        write_raw(" ");
        write_raw(attributes);
    }
    // newline_after false keeps the value on the tag's own line, as write_int_tag and
    // write_string_tag need.
    write_raw(newline_after ? ">\n" : ">");
    depth_++;
}

void xirr_xml_writer::end_tag(const char* expected_name, bool indent_before) {
    // Depth drops before the indent, so a closing tag lines up with its opening tag.
    depth_--;
    if (indent_before) write_indent();
    write_raw("</");
    if (stack_.empty()) {
        log_channel("Error in xirr_xml_writer::end_tag(), tag stack empty.\n", LOG_CALLER);
        // With nothing open, a placeholder name still gives the output a closing tag.
        write_raw("_BOGUS_ENDING_TAG_");
    } else {
        std::string name = std::move(stack_.back());
        stack_.pop_back();
        // A wrong expected_name is only logged; the popped name is written anyway, so the output
        // stays properly nested.
        if (expected_name && name != expected_name)
            log_channel("Warning in xirr_xml_writer::end_tag(), tried to close wrong tag.\n",
                        LOG_CONTENT);
        write_string(name.c_str());
    }
    write_raw(">\n");
}

void xirr_xml_writer::write_string(const char* text) {
    if (!text) {
        log_channel("Error in xirr_xml_writer::write_string(), NULL data.\n", LOG_CALLER);
        return;
    }
    for (const char* p = text; *p; p++) {
        switch (*p) {
        case '<':
            write_raw("&lt;");
            break;
        case '>':
            write_raw("&gt;");
            break;
        case '&':
            write_raw("&amp;");
            break;
        default: {
            char one[2] = {*p, 0};
            write_raw(one);
        }
        }
    }
}

void xirr_xml_writer::write_int_tag(const char* name, int value, const char* attributes) {
    char number[16];
    // 16 bytes hold any int, the longest being "-2147483648" with its NUL in 12.
    snprintf(number, sizeof number, "%d", value);
    write_tag(name, false, attributes);
    write_string(number);
    // Without an indent the whole element, e.g. <count>42</count>, stays on one line.
    end_tag(nullptr, false);
}

void xirr_xml_writer::write_string_tag(const char* name, const char* text, const char* attributes) {
    write_tag(name, false, attributes);
    write_string(text);
    end_tag(nullptr, false);
}

void xirr_xml_writer::write_indent() {
    for (int i = 0; i < depth_; i++)
        write_raw("  ");
}

void xirr_xml_writer::write_newline() {
    write_raw("\n");
}

xirr_xml_file_writer::xirr_xml_file_writer(FILE* stream) : stream_(stream) {
    if (!stream_)
        log_channel("Error in xirr_xml_file_writer::xirr_xml_file_writer(), NULL file handle.\n",
                    LOG_CONSTRUCTION);
}

int xirr_xml_file_writer::write_raw(const char* text) {
    if (!stream_ || !text) return 0;
    // Returns the bytes written, or 0 when there is no stream, text is null or the write fails.
    int written = fprintf(stream_, "%s", text);
    return written < 0 ? 0 : written;
}

// ---------------------------------------------------------------- reader

xirr_xml_file_reader::xirr_xml_file_reader(FILE* stream) : stream_(stream) {
    if (!stream_)
        log_channel("Error in xirr_xml_file_reader::xirr_xml_file_reader(), NULL file handle.",
                    LOG_CONSTRUCTION);
}

int xirr_xml_file_reader::get_char() {
    if (!stream_) return -1;
    int c = fgetc(stream_);
    // End of file and a missing stream both give -1, so readers need only one test.
    return c == EOF ? -1 : c;
}

void xirr_xml_reader::push_stack_entry(const char* text) {
    stack_.push_back(cut_tag_name(text));
}

bool xirr_xml_reader::read_block(char* dest, int capacity, bool in_tag) {
    if (!dest) {
        log_channel("Error in xirr_xml_reader::read_block(), NULL dest?", LOG_CALLER);
        return false;
    }
    if (capacity < 1) {
        log_channel("Error in xirr_xml_reader::read_block(), dest is too small?", LOG_CALLER);
        return false;
    }
    int length = 0;
    int bad = 0;
    int c;
    for (;;) {
        c = get_char();
        // A block ends at either bracket or at end of input; characters past capacity-1 are read
        // and dropped so the stream still reaches the bracket.
        if (c < 0 || c == '<' || c == '>') break;
        if (length < capacity - 1) {
            // Only bytes 32..126 are accepted: a tab, newline or byte above 126 in the stored part
            // makes the call return false, with dest still filled.
            if (c < 32 || c > 126) bad++;
            dest[length++] = static_cast<char>(c);
        }
    }
    dest[length] = 0;
    if (c < 0) {
        log_channel("Warning in xirr_xml_reader::read_block(), file corruption - got EOF before "
                    "trailing bracket.",
                    LOG_CONTENT);
        return false;
    }
    // Inside a tag the block should end at '>', outside at '<'; the other bracket is only logged.
    if (in_tag && c == '<')
        log_channel("Warning in xirr_xml_reader::read_block(), got second open bracket?",
                    LOG_CONTENT);
    else if (!in_tag && c == '>')
        log_channel("Warning in xirr_xml_reader::read_block(), got second closing bracket?",
                    LOG_CONTENT);
    if (bad) return false;
    // Entities are decoded only once a block has passed the checks.
    compact_string(dest);
    return true;
}

void xirr_xml_reader::compact_string(char* text) {
    if (!text) return;
    static const struct {
        const char* entity;
        char value;
    } entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    char* out = text;
    const char* in = text;
    // Decodes in place; each entity is longer than its character, so out never passes in:
    // "a&lt;b&amp;c" becomes "a<b&c".
    while (*in) {
        if (*in != '&') {
            *out++ = *in++;
            continue;
        }
        bool known = false;
        for (const auto& e : entities) {
            size_t n = strlen(e.entity);
            if (strncmp(in, e.entity, n) == 0) {
                *out++ = e.value;
                in += n;
                known = true;
                break;
            }
        }
        // An unknown '&' is copied as it is, so "&quot;" stays as written.
        if (!known) {
            log_channel("Warning in xirr_xml_reader::compact_string(), unknown '&' conversion "
                        "found?",
                        LOG_CONTENT);
            *out++ = *in++;
        }
    }
    *out = 0;
}

bool xirr_xml_reader::read_tag(char* dest, int capacity) {
    if (!dest) {
        log_channel("Error in xirr_xml_reader::read_tag(), NULL dest?", LOG_CALLER);
        return false;
    }
    if (capacity < 1) {
        log_channel("Error in xirr_xml_reader::read_tag(), dest is too small?", LOG_CALLER);
        return false;
    }
    int c;
    // Everything before the next '<', text included, is skipped.
    do {
        c = get_char();
        if (c < 0) {
            dest[0] = 0;
            return false;
        }
    } while (c != '<');
    if (!read_block(dest, capacity, true)) return false;
    // A closing tag pops the stack and gives false, so a loop reading child tags stops at its
    // parent's closing tag.
    if (dest[0] == '/') {
        pop_stack_entry(dest);
        return false;
    }
    push_stack_entry(dest);
    return true;
}

void xirr_xml_reader::pop_stack_entry(const char* closing_text) {
    if (!closing_text) closing_text = "";
    std::string text;
    // The text should start with '/'; text without one is logged and compared whole.
    if (closing_text[0] == '/') {
        text = closing_text + 1;
    } else {
        text = closing_text;
        std::string message =
            "Warning in xirr_xml_reader::pop_stack_entry() - got bad closing tag '";
        message += text;
        message += "'?";
        log_channel(message.c_str(), LOG_CONTENT);
    }
    if (stack_.empty()) {
        // A stray closing tag at the top level: nothing to close, and the reader must go on.
        std::string message = "Warning in xirr_xml_reader::pop_stack_entry() - closing tag '" +
                              text + "' with no open tag.";
        log_channel(message.c_str(), LOG_CONTENT);
        return;
    }
    // Pops even on a mismatch, so the stack's depth follows the closing tags read, not their
    // names.
    std::string name = std::move(stack_.back());
    stack_.pop_back();
    if (text != name) {
        std::string message = "Warning in xirr_xml_reader::pop_stack_entry() - popped tag '" +
                              text + "' did not match expected tag '" + name + "'.";
        log_channel(message.c_str(), LOG_CONTENT);
    }
}

bool xirr_xml_reader::skip_chunk() {
    for (;;) {
        int c = get_char();
        if (c < 0) return false;
        // Returns just after the '<' of the next tag, leaving the tag's text for read_block.
        if (c == '<') return true;
        if (c == '>')
            log_channel("Warning in xirr_xml_reader::skip_chunk(), got closing bracket?",
                        LOG_CONTENT);
    }
}

void xirr_xml_reader::skip_data() {
    if (stack_.empty()) {
        log_channel("Error in xirr_xml_reader::skip_data() - you must read at least the opening "
                    "tag before skipping data.",
                    LOG_CALLER);
        return;
    }
    // The element to finish is identified by its depth: it is popped when the stack
    // falls below it, whatever name the closing tag carries.
    const size_t element_depth = stack_.size();
    char block[1000];
    for (;;) {
        if (!skip_chunk()) {
            log_channel("Warning in xirr_xml_reader::skip_data() - unable to read chunk?",
                        LOG_CONTENT);
            return;
        }
        if (!read_block(block, sizeof block, true)) {
            log_channel("Warning in xirr_xml_reader::skip_data() - unable to read block?",
                        LOG_CONTENT);
            return;
        }
        // Blocks that start with '!' are neither pushed nor popped.
        if (block[0] == '!') continue;
        if (block[0] == '/') {
            pop_stack_entry(block);
            if (stack_.size() < element_depth) return;
            continue;
        }
        push_stack_entry(block);
    }
}

bool xirr_xml_reader::read_data(char dest[], int capacity) {
    if (!dest) {
        log_channel("Error in xirr_xml_reader::read_data(char[]), NULL dest?", LOG_CALLER);
        return false;
    }
    if (capacity < 1) {
        log_channel("Error in xirr_xml_reader::read_data(char[]), dest is too small?", LOG_CALLER);
        return false;
    }
    // Entities shrink when decoded, so the raw text may be up to five times longer
    // than what fits in dest; cutting it first would cut escaped text short.
    std::vector<char> raw(static_cast<size_t>(capacity) * 5);
    bool ok = read_block(raw.data(), static_cast<int>(raw.size()), false);
    // At most capacity-1 decoded bytes reach dest, whether or not the read succeeded.
    size_t length = strnlen(raw.data(), static_cast<size_t>(capacity) - 1);
    memcpy(dest, raw.data(), length);
    dest[length] = 0;
    // On failure the closing tag is left unread and this element stays on the stack.
    if (!ok) return false;
    char closing[1000];
    // The closing text "/name" ends at '>', and popping it finishes the element read_tag opened.
    read_block(closing, sizeof closing, true);
    pop_stack_entry(closing);
    return true;
}

bool xirr_xml_reader::read_data(int* dest) {
    if (!dest) {
        log_channel("Error in xirr_xml_reader::read_data(int), NULL dest?", LOG_CALLER);
        return false;
    }
    char scratch[100];
    if (!read_block(scratch, sizeof scratch, false)) return false;
    int value = 0;
    bool number = parse_int(scratch, &value) != 0;
    // A non-number leaves *dest unchanged; the closing tag is still consumed so the reader stays
    // in step, and false is returned.
    if (number) {
        *dest = value;
    } else {
        std::string message = "Warning in xirr_xml_reader::read_data(int) - got non-number'";
        message += scratch;
        message += "'.";
        log_channel(message.c_str(), LOG_CONTENT);
    }
    read_block(scratch, sizeof scratch, true);
    pop_stack_entry(scratch);
    return number;
}

// ---------------------------------------------------------------- declaration

namespace {

// Space and tab only: a newline or '\r' ends the declaration line through is_line_end instead.
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_line_end(char c) {
    return c == 0 || c == '\n' || c == '\r';
}

void declaration_warning(const char* text) {
    std::string message = "Warning in xirr_xml_reader::check_xml_header_string(), ";
    message += text;
    log_channel(message.c_str(), LOG_DECLARATION);
}

// Parses ` = "value" ` after a keyword; on failure reports with the keyword's name.
bool parse_attribute_value(const char*& p, const char* keyword) {
    // On success p has passed the closing quote and any blanks after it; what lies between the
    // quotes is never examined.
    std::string name = keyword;
    while (is_blank(*p))
        p++;
    if (*p != '=') {
        declaration_warning(("'" + name + "' tag found, but no " + name + ".").c_str());
        return false;
    }
    p++;
    while (is_blank(*p))
        p++;
    if (*p != '"') {
        declaration_warning(
            ("'" + name + "' tag found, but no opening " + name + " quote.").c_str());
        return false;
    }
    p++;
    // There is no escaping inside the quotes: the first '"' closes the value.
    while (*p && *p != '"')
        p++;
    if (*p != '"') {
        declaration_warning(
            ("'" + name + "' tag found, but no closing " + name + " quote.").c_str());
        return false;
    }
    p++;
    while (is_blank(*p))
        p++;
    return true;
}

} // namespace

bool xirr_xml_reader::check_xml_header_string(const char* line) {
    if (!line) line = "";
    const char* p = line;
    const char* word = p;
    // The first word runs to a blank or newline and must be "<?xml" in any case.
    while (*p && !is_blank(*p) && *p != '\n')
        p++;
    static const char opening[] = "<?xml";
    size_t word_length = static_cast<size_t>(p - word);
    // Example: "<?XML" passes, while "<?xml-stylesheet" fails on its length.
    if (word_length != strlen(opening) || strncasecmp(word, opening, word_length) != 0) {
        log_channel("Warning in xirr_xml_reader::check_xml_header_string(), missing opening "
                    "'<?xml' tag.",
                    LOG_DECLARATION);
        return false;
    }
    bool got_version = false;
    bool got_encoding = false;
    for (;;) {
        while (is_blank(*p))
            p++;
        // Parsing stops at the end of the line or at "?>", and nothing after "?>" is read.
        if (is_line_end(*p) || (p[0] == '?' && p[1] == '>')) break;
        // Attribute names are compared with case and may come in any order; a repeated one is
        // parsed again and accepted.
        if (strncmp(p, "version", 7) == 0) {
            p += 7;
            if (!parse_attribute_value(p, "version")) return false;
            got_version = true;
        } else if (strncmp(p, "encoding", 8) == 0) {
            p += 8;
            if (!parse_attribute_value(p, "encoding")) return false;
            got_encoding = true;
        } else {
            declaration_warning("unknown tag found.");
            return false;
        }
    }
    // Both are required: `<?xml version="1.0"?>` logs "didn't get encoding." and returns false.
    if (got_version && got_encoding) return true;
    if (!got_version && !got_encoding)
        declaration_warning("didn't get either version or encoding.");
    else if (!got_version)
        declaration_warning("didn't get version.");
    else
        declaration_warning("didn't get encoding.");
    return false;
}
