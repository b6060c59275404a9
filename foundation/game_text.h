#pragma once
// Game bytes turned into text for the toolkit. A server names popups,
// channels, group members and characters with bytes that need not be UTF-8
// and may hold anything; the toolkit wants valid UTF-8 and chokes on empty
// labels, so every such name passes through here on its way to a window.
#include <string>
#include <string_view>

// The bytes as they are when they are valid UTF-8, else each byte as its
// Latin-1 character; control characters (C0, DEL, C1) become blanks.
std::string game_text_utf8(std::string_view bytes);

// The same for a label the toolkit shows on its own (a menu entry, a window
// name): "(unnamed)" when nothing but blanks would be left.
std::string game_label_utf8(std::string_view bytes);

// Whether the bytes are well-formed UTF-8: no overlong forms, surrogates or
// code points past U+10FFFF.
bool is_valid_utf8(std::string_view bytes);
