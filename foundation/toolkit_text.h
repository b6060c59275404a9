#pragma once
// Game bytes as the toolkit's text: the one road from a server's names to
// titles, tooltips, window names and menu labels.
#include <string_view>

#include <wx/string.h>

// Titles, tooltips and window names.
wxString game_wx_text(std::string_view bytes);

// Menu entries: never empty, and "&" stays a character instead of marking
// a mnemonic.
wxString game_wx_menu_label(std::string_view bytes);
