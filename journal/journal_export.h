#pragma once
// A journal as text without a window: the server's text through the same
// decoder and the same headless display as the main window, written as plain
// text or as the HTML of "Save Logfile". Text the server diverted to a channel
// or a popup window is prefixed with that name in brackets; lines the player
// saw echoed are shown as the echo showed them.
#include <cstdio>
#include <string>

enum class journal_export_format { text, html };

// Writes the export to out and, when the file cannot be read whole, one line
// to err naming the file and the offset where reading stopped. The exit
// status: 0, also for a torn tail (what precedes it is written); 1 for a file
// that cannot be read, is damaged or is no journal.
int journal_export(const std::string& path, journal_export_format format, FILE* out, FILE* err);
