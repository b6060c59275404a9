#pragma once
// The system clipboard, as plain text that the client can show.
#include <string>

// Keeps tab, line feed, carriage return and codes 32..126; other control codes
// become "."; a code above 126 becomes "." followed by its low eight bits.
// utf8 is decoded leniently; the result is 8-bit text.
std::string printable_text(const std::string& utf8);

// text is the client's 8-bit text (each byte one character). Both try for about
// three seconds before giving up; GUI thread only.
bool set_clipboard_data(const char* text);
// out receives the clipboard's text as filtered 8-bit text; false when none.
bool get_clipboard_data(std::string* out);
