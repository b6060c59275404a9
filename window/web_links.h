#pragma once
// The game's web pages that menu items open: on the web host (port 80 unless
// set otherwise) or on the game host's port 8080.
#include <string>

struct web_link {
    int menu_id;
    bool on_game_host; // port 8080 of the game host, else the web host
    const char* path;
    const char* query; // "" for none
    const char* message;
};

// The link of a menu id, or nullptr.
const web_link* find_web_link(int menu_id);

std::string web_link_url(const web_link& link, const std::string& web_host, int web_port,
                         const std::string& game_host);
