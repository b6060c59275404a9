/*
 * Tests the XML writer, which has string and file variants, and the pull-style XML reader, which
 * has memory and file variants, along with the static helpers compact_string and
 * check_xml_header_string. Each case runs under a log_capture, compares the produced text, and
 * uses logged_as_expected to check that the log holds the expected warning or is empty. Reader
 * cases are driven through run_reader, which turns a string of step letters into a
 * one-word-per-step transcript, and then check open_tag_count for how many tags remain open. The
 * last test writes with the string writer and reads the result back with the memory reader.
 */
#include "foundation/xml.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The case's message (after `prefix`) is in the log, or, when it has none, the log is empty.
::testing::AssertionResult logged_as_expected(const std::string& logged, const char* message,
                                              const std::string& prefix = "") {
    // With a message, success means prefix plus message appears anywhere in the log. Without one,
    // success needs a completely empty log, so an unexpected warning fails the case.
    if (message ? logged.find(prefix + message) != std::string::npos : logged.empty())
        return ::testing::AssertionSuccess();
    if (message)
        return ::testing::AssertionFailure() << "no \"" << prefix + message << "\" in: " << logged;
    return ::testing::AssertionFailure() << "expected an empty log, got: " << logged;
}

// ---------------------------------------------------------------- writer

struct writer_case {
    const char* name;
    // Runs against a fresh string writer for each case.
    std::function<void(xirr_xml_writer&)> steps;
    // Exact expected text, including newlines and two-space indentation.
    std::string output;
    const char* message; // expected in the log, or nullptr for a clean log
};

// With true, write_tag ends its line and end_tag indents to the current depth. With false, the
// element stays inline, and end_tag still ends the line.
TEST(XmlWriter, WritesTheDialectAndReportsCallerErrors) {
    const writer_case cases[] = {
        {"int tag at depth 1",
         [](xirr_xml_writer& w) {
             // The int tag sits at depth 1, so it is indented by two spaces.
             w.write_tag("a", true);
             w.write_int_tag("font_size", 10);
         },
         "<a>\n  <font_size>10</font_size>\n", nullptr},
        {"three entities only", [](xirr_xml_writer& w) { w.write_string("a<b&c>\"'\xe9"); },
         "a&lt;b&amp;c&gt;\"'\xe9", nullptr},
        {"nested indentation lines up",
         [](xirr_xml_writer& w) {
             w.write_tag("a", true);
             w.write_tag("b", true);
             w.write_string_tag("c", "x");
             w.end_tag("b", true);
             w.end_tag("a", true);
         },
         "<a>\n  <b>\n    <c>x</c>\n  </b>\n</a>\n", nullptr},
        {"attributes unescaped after one blank",
         [](xirr_xml_writer& w) { w.write_string_tag("t", "v", "k=\"<1>\""); },
         "<t k=\"<1>\">v</t>\n", nullptr},
        {"tag names escaped", [](xirr_xml_writer& w) { w.write_int_tag("a&b", -3); },
         "<a&amp;b>-3</a&amp;b>\n", nullptr},
        {"closing with nothing open",
         [](xirr_xml_writer& w) {
             // With nothing open, end_tag writes a placeholder closing tag, logs an error and
             // lowers the depth.
             w.end_tag(nullptr, true);
             w.write_tag("x", false);
             w.end_tag(nullptr, true);
         },
         "</_BOGUS_ENDING_TAG_>\n<x></x>\n",
         "Error in xirr_xml_writer::end_tag(), tag stack empty.\n"},
        {"closing the wrong name writes the open one",
         [](xirr_xml_writer& w) {
             // Closing "y" while "x" is open writes "</x>" and only warns, so the output stays
             // well formed.
             w.write_tag("x", true);
             w.end_tag("y", false);
         },
         "<x>\n</x>\n", "Warning in xirr_xml_writer::end_tag(), tried to close wrong tag.\n"},
        {"null name writes nothing", [](xirr_xml_writer& w) { w.write_tag(nullptr, true); }, "",
         "Error in xirr_xml_writer::write_tag(), NULL tag.\n"},
        {"null text gives an empty element",
         [](xirr_xml_writer& w) { w.write_string_tag("u", nullptr); }, "<u></u>\n",
         "Error in xirr_xml_writer::write_string(), NULL data.\n"},
        {"declaration", [](xirr_xml_writer& w) { EXPECT_EQ(w.write_xml_header(), 44); },
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_capture log;
        // A new writer per case keeps depth and text from leaking between cases.
        xirr_xml_string_writer w;
        c.steps(w);
        EXPECT_EQ(w.text(), c.output);
        // The log is taken after the steps, so any message from any step counts.
        EXPECT_TRUE(logged_as_expected(log.take(), c.message));
    }
}

// The depth can go below zero. Indentation only appears once the depth is positive again.
TEST(XmlWriter, DepthBelowZeroIndentsNothingUntilPositiveAgain) {
    xirr_xml_string_writer w;
    w.end_tag(nullptr, false);
    w.end_tag(nullptr, false);
    EXPECT_EQ(w.depth(), -2);
    // Each write_tag raises the depth by one: from -2 to -1, then 0, then 1. So only <d> ends up
    // at depth 1 and is indented.
    w.write_tag("a", true); // depth -1
    w.write_tag("b", true); // depth 0
    w.write_tag("c", true); // depth 1
    w.write_int_tag("d", 1);
    EXPECT_EQ(w.text(),
              "</_BOGUS_ENDING_TAG_>\n</_BOGUS_ENDING_TAG_>\n<a>\n<b>\n<c>\n  <d>1</d>\n");
}

TEST(XmlWriter, FileWriterWritesToTheStreamAndNothingWithoutOne) {
    temp_dir dir;
    std::string path = dir / "out.xml";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    {
        // The inner block destroys the writer before fclose, so the writer never touches a closed
        // stream.
        xirr_xml_file_writer w(f);
        w.write_tag("a", false);
        w.write_string("1<2");
        w.end_tag("a", false);
    }
    fclose(f);
    EXPECT_EQ(read_file(path), "<a>1&lt;2</a>\n");

    log_capture log;
    // A null handle logs once from the constructor. Later writes produce nothing, and the header
    // reports 0 bytes.
    xirr_xml_file_writer none(nullptr);
    EXPECT_EQ(none.write_xml_header(), 0);
    none.write_int_tag("a", 1);
    EXPECT_NE(log.take().find("Error in xirr_xml_file_writer::xirr_xml_file_writer(), NULL file "
                              "handle.\n"),
              std::string::npos);
}

// ---------------------------------------------------------------- reader

// Steps: T read_tag, D read_data(text), d read_data(text) into 4 bytes, I read_data(int)
// starting from -7, S skip_data. Each step adds one word to the transcript.
std::string run_reader(xirr_xml_reader& r, const char* steps) {
    // Steps are separated by single spaces. A failed read_tag records only "T0", while failed data
    // reads still show whatever the buffer holds.
    std::string transcript;
    for (const char* s = steps; *s; s++) {
        if (!transcript.empty()) transcript += ' ';
        // The buffer is large enough that only the 'd' step ever hits a size limit.
        char text[10000];
        switch (*s) {
        case 'T': {
            bool ok = r.read_tag(text, sizeof text);
            transcript += ok ? std::string("T1:") + text : "T0";
            break;
        }
        case 'D':
        case 'd': {
            // A size of 4 leaves room for at most three characters and the terminator.
            bool ok = r.read_data(text, *s == 'D' ? (int)sizeof text : 4);
            transcript += (ok ? "D1:" : "D0:") + std::string(text);
            break;
        }
        case 'I': {
            // Starting at -7 shows whether a failed read_data(int) left the value untouched.
            int value = -7;
            bool ok = r.read_data(&value);
            transcript += (ok ? "I1:" : "I0:") + std::to_string(value);
            break;
        }
        case 'S':
            // skip_data returns nothing, so the transcript records only that the step ran.
            r.skip_data();
            transcript += "S";
            break;
        }
    }
    return transcript;
}

struct reader_case {
    const char* input;
    const char* steps;
    const char* transcript;
    // Value of open_tag_count after all steps; a rejected value or a truncated input leaves tags
    // open.
    int depth_after;
    const char* message; // expected in the log, or nullptr for a clean log
};

TEST(XmlReader, ReadsValuesTagsAndDamage) {
    // 1200 characters is longer than the 999 kept on the tag stack, so the closing name no longer
    // matches the stored one.
    const std::string long_name(1200, 'n');
    const std::string long_input = "<" + long_name + ">1</" + long_name + ">";
    const std::string long_transcript = "T1:" + long_name + " D1:1";
    // A lone "+" reads as 0, and trailing non-digits after a number are ignored. Entities are
    // decoded once, and an unknown one is kept with a warning. A high byte or a tab makes
    // read_data(text) fail while keeping the raw text. Comments are skipped. A stray '>' inside
    // data produces warnings from several functions, each checked in its own case. Input that ends
    // before '>' leaves the tag open.
    const reader_case cases[] = {
        {"<x>5</x>", "TI", "T1:x I1:5", 0, nullptr},
        {"<x>abc</x>", "TI", "T1:x I0:-7", 0,
         "Warning in xirr_xml_reader::read_data(int) - got non-number'abc'."},
        {"<x>+</x>", "TI", "T1:x I1:0", 0, nullptr},
        {"<x>-12abc</x>", "TI", "T1:x I1:-12", 0, nullptr},
        {"<x>&amp;lt;</x>", "TD", "T1:x D1:&lt;", 0, nullptr},
        {"<x>&quot;</x>", "TD", "T1:x D1:&quot;", 0,
         "Warning in xirr_xml_reader::compact_string(), unknown '&' conversion found?"},
        {"<x>a&lt;&gt;&amp;b</x>", "TD", "T1:x D1:a<>&b", 0, nullptr},
        {"<x></x>", "TD", "T1:x D1:", 0, nullptr},
        {"<x> two words </x>", "TD", "T1:x D1: two words ", 0, nullptr},
        // A rejected value keeps the raw text and leaves its closing tag unread; the
        // next read_tag drops it as text.
        {"<x>caf\xe9&amp;</x>", "TDT", "T1:x D0:caf\xe9&amp; T0", 1, nullptr},
        {"<x>a\tb</x><y>1</y>", "TDTD", "T1:x D0:a\tb T1:y D1:1", 1, nullptr},
        {"<x>abcdef</x>", "Td", "T1:x D1:abc", 0, nullptr},
        // The limit counts decoded characters: escaped text is not cut mid-entity.
        {"<x>&amp;&lt;&gt;&amp;</x>", "Td", "T1:x D1:&<>", 0, nullptr},
        {"<a><b>1</b></a><c>2</c>", "TTDTTD", "T1:a T1:b D1:1 T0 T1:c D1:2", 0, nullptr},
        {"", "T", "T0", 0, nullptr},
        {"just text", "T", "T0", 0, nullptr},
        {"<r><a><b>1</b><!-- note --><c><d>x</d></c></a><z>2</z></r>", "TTSTDT",
         "T1:r T1:a S T1:z D1:2 T0", 0, nullptr},
        {"<a>1</b>", "TD", "T1:a D1:1", 0,
         "Warning in xirr_xml_reader::pop_stack_entry() - popped tag 'b' did not match expected "
         "tag 'a'."},
        {"</x><y>1</y>", "TTD", "T0 T1:y D1:1", 0, "closing tag 'x' with no open tag."},
        {"<a<b>", "TT", "T1:a T0", 1,
         "Warning in xirr_xml_reader::read_block(), got second open bracket?"},
        {"<a>x>y</a>", "TD", "T1:a D1:x", 0,
         "Warning in xirr_xml_reader::pop_stack_entry() - got bad closing tag 'y'?"},
        {"<a>x>y</a>", "TD", "T1:a D1:x", 0,
         "Warning in xirr_xml_reader::read_block(), got second closing bracket?"},
        {"<a>x>y</a>", "TS", "T1:a S", 0,
         "Warning in xirr_xml_reader::skip_chunk(), got closing bracket?"},
        {"<a>12", "TI", "T1:a I0:-7", 1,
         "Warning in xirr_xml_reader::read_block(), file corruption - got EOF before trailing "
         "bracket."},
        {"<a><b>", "TS", "T1:a S", 2,
         "Warning in xirr_xml_reader::skip_data() - unable to read chunk?"},
        {"<a><b\x01>", "TS", "T1:a S", 1,
         "Warning in xirr_xml_reader::skip_data() - unable to read block?"},
        {"", "S", "S", 0,
         "Error in xirr_xml_reader::skip_data() - you must read at least the opening tag before "
         "skipping data."},
        // Names on the stack are cut at 999 characters, so the full closing name differs.
        {long_input.c_str(), "TD", long_transcript.c_str(), 0, "did not match expected tag '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input).substr(0, 60) + " / " + c.steps);
        log_capture log;
        std::string input = c.input;
        // The reader works on the copy in input, which lives until the end of the iteration.
        xirr_xml_memory_reader r(input.data(), input.size());
        EXPECT_EQ(run_reader(r, c.steps), c.transcript);
        // Checks how many tags are still open after the steps, not just what was returned.
        EXPECT_EQ(r.open_tag_count(), c.depth_after);
        EXPECT_TRUE(logged_as_expected(log.take(), c.message));
    }
}

// A null or zero-size destination is rejected before any character is read.
TEST(XmlReader, CallerErrorsAreReportedAndReadNothing) {
    log_capture log;
    std::string input = "<a>1</a>";
    xirr_xml_memory_reader r(input.data(), input.size());
    char text[8];
    // Each call is expected to log its own error line, collected and checked below.
    EXPECT_FALSE(r.read_tag(nullptr, 8));
    EXPECT_FALSE(r.read_tag(text, 0));
    EXPECT_FALSE(r.read_block(nullptr, 8, true));
    EXPECT_FALSE(r.read_block(text, 0, true));
    EXPECT_FALSE(r.read_data(nullptr, 8));
    EXPECT_FALSE(r.read_data(text, 0));
    EXPECT_FALSE(r.read_data(static_cast<int*>(nullptr)));
    std::string logged = log.take();
    for (const char* m : {"Error in xirr_xml_reader::read_tag(), NULL dest?",
                          "Error in xirr_xml_reader::read_tag(), dest is too small?",
                          "Error in xirr_xml_reader::read_block(), NULL dest?",
                          "Error in xirr_xml_reader::read_block(), dest is too small?",
                          "Error in xirr_xml_reader::read_data(char[]), NULL dest?",
                          "Error in xirr_xml_reader::read_data(char[]), dest is too small?",
                          "Error in xirr_xml_reader::read_data(int), NULL dest?"})
        EXPECT_NE(logged.find(m), std::string::npos) << m;
    // None of them consumed input.
    EXPECT_EQ(run_reader(r, "TI"), "T1:a I1:1");
}

TEST(XmlReader, FileReaderReadsTheStreamAndNothingWithoutOne) {
    temp_dir dir;
    write_file(dir / "in.xml", "<a>7</a>");
    FILE* f = fopen((dir / "in.xml").c_str(), "rb");
    ASSERT_TRUE(f);
    {
        xirr_xml_file_reader r(f);
        // The final T fails because the closing tag of "a" was consumed with its value and nothing
        // follows.
        EXPECT_EQ(run_reader(r, "TIT"), "T1:a I1:7 T0");
    }
    fclose(f);

    log_capture log;
    xirr_xml_file_reader none(nullptr);
    // With no stream, get_char returns -1 as if at end of input, so read_tag fails without
    // crashing.
    EXPECT_EQ(none.get_char(), -1);
    EXPECT_EQ(run_reader(none, "T"), "T0");
    EXPECT_NE(log.take().find("Error in xirr_xml_file_reader::xirr_xml_file_reader(), NULL file "
                              "handle."),
              std::string::npos);
}

// compact_string decodes in one pass without rescanning its output. So "&amp;lt;" becomes "&lt;",
// not "<". Entity names are case-sensitive, and a '&' without a complete known entity is copied as
// is.
TEST(XmlReader, CompactStringIsOnePassLeftToRight) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"&amp;lt;", "&lt;"}, {"&amp;amp;", "&amp;"}, {"&LT;", "&LT;"},
                 {"&&lt;", "&<"},      {"x&", "x&"},           {"&gt;&gt", ">&gt"}};
    for (const auto& c : cases) {
        char text[32];
        // compact_string edits in place, so the literal is first copied into a writable buffer.
        snprintf(text, sizeof text, "%s", c.in);
        xirr_xml_reader::compact_string(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

// ---------------------------------------------------------------- declaration

TEST(XmlReader, DeclarationLineNeedsVersionAndEncodingOnly) {
    // All warnings from the declaration check share this prefix.
    const std::string prefix = "Warning in xirr_xml_reader::check_xml_header_string(), ";
    // The line needs both version and encoding with quoted values, in either order. "<?XML",
    // whitespace around '=' and a missing "?>" are accepted. Any other attribute name, including a
    // differently cased "Version", is rejected, as is "<?xml" followed directly by text.
    const struct {
        const char* line;
        bool ok;
        const char* message;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", true, nullptr},
        {"<?xml encoding=\"x\" version=\"1\"?>", true, nullptr},
        {"<?XML  version = \"1.0\"\tencoding=  \"\" ?>\n", true, nullptr},
        {"<?xml version=\"1.0\" encoding=\"x\"", true, nullptr},
        {"<?xml version=\"1.0\" encoding=\"x\" standalone=\"yes\"?>", false, "unknown tag found."},
        {"<?xml version=\"1.0\"?>", false, "didn't get encoding."},
        {"<?xml encoding=\"x\"?>", false, "didn't get version."},
        {"<?xml ?>", false, "didn't get either version or encoding."},
        {"<?xml", false, "didn't get either version or encoding."},
        {"<system_config_list>", false, "missing opening '<?xml' tag."},
        {"<?xmlversion=\"1\"", false, "missing opening '<?xml' tag."},
        {"", false, "missing opening '<?xml' tag."},
        {"<?xml version \"1\" encoding=\"x\"?>", false, "'version' tag found, but no version."},
        {"<?xml version=1 encoding=\"x\"?>", false,
         "'version' tag found, but no opening version quote."},
        {"<?xml version=\"1 encoding=x?>", false,
         "'version' tag found, but no closing version quote."},
        {"<?xml version=\"1\" encoding?>", false, "'encoding' tag found, but no encoding."},
        {"<?xml version=\"1\" encoding=x?>", false,
         "'encoding' tag found, but no opening encoding quote."},
        {"<?xml version=\"1\" encoding=\"x?>", false,
         "'encoding' tag found, but no closing encoding quote."},
        {"<?xml Version=\"1\" encoding=\"x\"?>", false, "unknown tag found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        log_capture log;
        // The result is a plain true or false; the reason only appears in the log.
        EXPECT_EQ(xirr_xml_reader::check_xml_header_string(c.line), c.ok);
        EXPECT_TRUE(logged_as_expected(log.take(), c.message, prefix));
    }
}

// ---------------------------------------------------------------- round trip

TEST(XmlReader, ReadsBackWhatTheWriterWrote) {
    // These texts include characters the writer escapes and ones it leaves alone. Reading them
    // back must restore the original text each time.
    const char* texts[] = {"plain", "a<b>&c", "&amp;", "quote\" and 'apos'", ""};
    for (const char* t : texts) {
        xirr_xml_string_writer w;
        w.write_tag("list", true);
        w.write_string_tag("v", t);
        w.write_int_tag("n", -42);
        w.end_tag("list", true);
        // The reader points into the writer's text, so w must outlive r, as it does within the
        // loop body.
        xirr_xml_memory_reader r(w.text().data(), w.text().size());
        // The trailing T0 shows that end_tag("list") was consumed and no tag remains.
        EXPECT_EQ(run_reader(r, "TTDTIT"), std::string("T1:list T1:v D1:") + t + " T1:n I1:-42 T0")
            << t;
        // Every tag the writer opened was matched and closed by the reader.
        EXPECT_EQ(r.open_tag_count(), 0);
    }
}

} // namespace
