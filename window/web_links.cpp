/*
 * Maps menu ids to web pages, and builds the URL to open for a chosen entry. find_web_link scans a
 * fixed table, and web_link_url joins the host, port, path and query into an http URL. Each entry
 * also carries the message to show while the page opens.
 */
#include "window/web_links.h"

namespace {

// Entries flagged true are served from the game host's port 8080; the rest are served from the
// configured web host.
const web_link links[] = {
    {79, false, "/", "?vx", "\nOpening the main Mirethorn web page in your browser..."},
    {80, false, "/forum", "", "\nOpening the Mirethorn Player Forums in your browser..."},
    {81, false, "/guides", "?vx", "\nOpening the Mirethorn Player Guides page in your browser..."},
    {82, true, "/help", "", "\nOpening the help page search engine in your browser..."},
    {83, false, "/maps", "?vx", "\nOpening the Mirethorn Maps page in your web browser..."},
    {84, true, "/shops", "",
     "\nOpening the Mirethorn Stores and Shops page in your web browser..."},
    {85, true, "/spells", "",
     "\nOpening the Mirethorn Spells and Skills page in your web browser..."},
    {86, false, "/quests", "?vx", "\nOpening the Mirethorn Quest Guides in your web browser..."},
    {87, true, "/areas", "", "\nOpening the Mirethorn Area list in your web browser..."},
    {88, true, "/rules", "", "\nOpening the Mirethorn Rules in your web browser..."},
    {89, true, "/commands", "", "\nOpening the Mirethorn Command list in your web browser..."},
    {90, true, "/socials", "", "\nOpening the Mirethorn Social list in your web browser..."},
    {91, true, "/faq", "", "\nOpening the Mirethorn FAQ in your web browser..."},
    {92, true, "/changes", "", "\nOpening the Mirethorn Changelog in your web browser..."},
};

} // namespace

const web_link* find_web_link(int menu_id) {
    // Returns the first match; the pointer is into a static table, so it stays valid for the whole
    // run.
    for (const web_link& link : links)
        if (link.menu_id == menu_id) return &link;
    return nullptr;
}

std::string web_link_url(const web_link& link, const std::string& web_host, int web_port,
                         const std::string& game_host) {
    std::string url = "http://";
    if (link.on_game_host) {
        url += game_host + ":8080";
    } else {
        url += web_host;
        if (web_port > 0 && web_port != 80) url += ":" + std::to_string(web_port);
    }
    return url + link.path + link.query;
}
