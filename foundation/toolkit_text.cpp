/*
 * Converts game bytes to UTF-8 through the game_text helpers and then to wxString.
 */
#include "foundation/toolkit_text.h"

#include "foundation/game_text.h"

wxString game_wx_text(std::string_view bytes) {
    const std::string text = game_text_utf8(bytes);
    return wxString::FromUTF8(text.data(), text.size());
}

wxString game_wx_menu_label(std::string_view bytes) {
    const std::string text = game_label_utf8(bytes);
    wxString label = wxString::FromUTF8(text.data(), text.size());
    // A single '&' marks a mnemonic in menu labels, so "Salt & Pepper" becomes "Salt && Pepper"
    // and shows one '&'.
    label.Replace("&", "&&");
    return label;
}
