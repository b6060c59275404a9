/*
 * Starts the GUI client. It sets up logging, signals, SSL and the config directory, decodes
 * built-in images and fonts, parses the command line and loads settings. Given a replay file, it
 * reads the journal, refuses a foreign one, makes a journal_player and keeps the settings
 * read-only. Audio and the screen reader check begin before the window is built. Then either the
 * replay begins or the sound pack updater starts. FilterEvent wakes the main timer on user input.
 */
#include "link/app.h"

#include "config/registry_store.h"
#include "config/shared_fonts.h"
#include "config/vx_config.h"
#include "foundation/directories.h"
#include "foundation/log.h"
#include "foundation/platform_registry.h"
#include "foundation/platform_signals.h"
#include "foundation/random.h"
#include "foundation/toolkit_log.h"
#include "journal/journal_player.h"
#include "journal/journal_reader.h"
#include "link/command_line.h"
#include "link/tls.h"
#include "net/soundpack_updater.h"
#include "panels/themes.h"
#include "resources/embedded_resources.h"
#include "sound/audio_output.h"
#include "speech/speech_dispatcher.h"

#include <wx/display.h>
#include <wx/event.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/window.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

// Built on first use and shared for the life of the process.
xirr_process_state& xirr_state() {
    static xirr_process_state state;
    return state;
}

xirr_builtin_images& xirr_images() {
    static xirr_builtin_images images;
    return images;
}

namespace {

// Finds an embedded PNG by name and converts it to a 32-bit bitmap; false when the resource is
// missing or does not decode.
bool decode_one(const char* name, wxBitmap* out) {
    const embedded_resource* res = find_embedded_resource(name);
    if (!res) return false;
    wxMemoryInputStream stream(res->data, res->size);
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    if (!image.IsOk()) return false;
    *out = wxBitmap(image, 32);
    return out->IsOk();
}

void apply_run_overrides(const xirr_command_line& c) {
    VxConfig& config = VxConfig::instance();
    auto refused = [](const char* option, const std::string& value) {
        XIRR_LOG(1, "Warning - command line %s '%s' is not a valid value, ignored.\n", option,
                 value.c_str());
    };
    // Only options given on the command line are applied; a refused value is logged and the loaded
    // setting stays.
    if (!c.server.empty() && !config.override_server(c.server.c_str()))
        refused("--server", c.server);
    if (!c.web_host.empty() && !config.override_web_host(c.web_host.c_str()))
        refused("--web-host", c.web_host);
    if (!c.game_host.empty() && !config.override_game_host(c.game_host.c_str()))
        refused("--game-host", c.game_host);
    // The CA file and the speech switch are applied without a check of their own.
    if (!c.tls_ca_file.empty()) config.override_tls_ca_file(c.tls_ca_file.c_str());
    if (c.speech) config.override_speech_enable();
}

// Logs the message and ends the process with status 1; never returns.
[[noreturn]] void boot_failed(const char* message) {
    XIRR_LOG(1, "%s", message);
    std::exit(1);
}

} // namespace

int decode_builtin_images() {
    xirr_builtin_images& images = xirr_images();
    // Counts the images that failed: 0 means all seven loaded, two plus five indicators.
    int failed = 0;
    failed += !decode_one("logo.png", &images.logo);
    failed += !decode_one("scroll_lock.png", &images.scroll_lock);
    for (int i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "indicator_%d.png", i);
        failed += !decode_one(name, &images.indicator[i]);
    }
    return failed;
}

bool xirr_app::OnInit() {
    xirr_client_set_autoopen_debug_logfile_name("mirethorn_vexor.txt");
    route_toolkit_diagnostics_to_log();
    XIRR_LOG(2, "--------------------------- BOOT START --------------------------\n");

    // A peer that closes must never kill the client through SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    xirr_install_termination_handler();

    // No window handles idle or UI-update events; without this the toolkit
    // offers both to every window after each 20 ms tick, which is most of
    // what a quiet client costs.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);

    if (!init_ssl()) boot_failed("Boot failed, SSL startup is broken.\n");
    if (!xirr_client_set_up_config_directory("Mirethorn"))
        boot_failed("Boot failed, unable to get at system config directory.\n");

    xirr_global_random().mix(static_cast<int32_t>(std::time(nullptr)));
    build_themes();

    // The PNG handler must be registered before the images are decoded.
    wxImage::AddHandler(new wxPNGHandler);
    // A failed image is not fatal, since the count returned is ignored.
    decode_builtin_images();

    xirr_shared_fonts::instance().create();

    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(std::string(argv[i].utf8_str()));
    xirr_command_line command_line = parse_command_line(args);

    VxConfig& config = VxConfig::instance();
    // A replay plays with the player's settings and never writes them.
    const bool replay = !command_line.replay.empty();
    // Set before load_system_config, so the mode holds from the first setting read.
    config.set_read_only(replay);
    config.set_font_host(&xirr_shared_fonts::instance());
    // Set before load_system_config, which may open the store through it.
    set_registry_store_opener([] { return xirr_open_registry_store(config_registry_application); });
    config.load_system_config();

    std::unique_ptr<journal_player> player;
    if (replay) {
        std::string bytes;
        if (!journal_read_file(command_line.replay, bytes)) {
            std::fprintf(stderr, "vexor: %s: cannot read (%s) at offset 0\n",
                         command_line.replay.c_str(), std::strerror(errno));
            std::exit(1);
        }
        player = std::make_unique<journal_player>(std::move(bytes));
        // Only a foreign result stops start-up here; a torn or corrupt one goes on to the replay.
        if (player->stop_result() == journal_read_result::foreign) {
            std::fprintf(
                stderr, "vexor: %s\n",
                journal_problem(command_line.replay, player->stop_result(), player->stop_offset())
                    .c_str());
            std::exit(1);
        }
        player->set_speed(command_line.replay_speed);
        // The character the journal names, with the settings the player has now.
        if (!player->character().empty())
            config.select_character_config(player->character().c_str());
    }
    // strncpy leaves no terminator when the source fills all 256 bytes, so byte 256 is set to
    // zero.
    std::strncpy(xirr_state().launcher_version, command_line.launcher_version.c_str(), 256);
    xirr_state().launcher_version[256] = 0;
    apply_run_overrides(command_line);
    // Opening the audio device overlaps building the window; the window takes
    // the result when it starts its sound.
    if (config.get_system_audio_enable()) begin_audio_start();
    // Whether to offer speech is asked at the end of start-up; the look overlaps it.
    if (!config.get_speech_enable()) begin_screen_reader_check();

    switch_background_theme(config.get_current_background_theme());
    switch_button_theme(config.get_current_theme());

    app_window* window = create_app_window();
    wxWindow* frame = window->app_frame();
    frame->Show(true);
    SetTopWindow(frame);

    int display_index = wxDisplay::GetFromWindow(frame);
    // The display that holds the frame, or display 0 when it cannot be found.
    wxDisplay display(display_index == wxNOT_FOUND ? 0u : static_cast<unsigned>(display_index));
    wxRect area = display.GetClientArea();
    int width = area.GetWidth();
    int height = area.GetHeight();
    // A nonsensical client area falls back to 640 by 480, with the fault logged.
    if (width < 1) {
        XIRR_LOG(1, "Error in OnInit(), got bogus screen/display xsize of %d.  Setting to 640.\n",
                 width);
        width = 640;
    }
    if (height < 1) {
        XIRR_LOG(1, "Error in OnInit(), got bogus screen/display ysize of %d.  Setting to 480.\n",
                 height);
        height = 480;
    }
    xirr_state().display_width = width;
    xirr_state().display_height = height;
    XIRR_LOG(2, "OnInit(), got screen/display size of %d, %d.\n", width, height);

    // Runs in both modes, before the replay is handed to the window.
    window->delayed_initialization();
    // A replay returns here, so the sound pack updater never starts during one.
    if (player) {
        window->begin_replay(std::move(player), command_line.replay);
        return true;
    }

    // Last: the sound pack updater, on its own thread for the life of the program.
    if (const char* dir = xirr_client_config_directory()) {
        soundpack_updater_settings updater;
        updater.folder = std::string(dir) + "/soundpack";
        updater.host = config.get_web_host();
        updater.port = config.get_web_port();
        soundpack_start_updater(updater);
    }
    return true;
}

int xirr_app::FilterEvent(wxEvent& event) {
    // Update-UI events count as commands but come from idle time, not the user.
    if (event.GetEventCategory() == wxEVT_CATEGORY_USER_INPUT &&
        event.GetEventType() != wxEVT_UPDATE_UI)
        if (app_window* window = current_app_window()) window->wake_main_timer();
    // Event_Skip lets each event go on to normal processing; the filter only observes.
    return Event_Skip;
}

int xirr_app::OnExit() {
    XIRR_LOG(2, "--------------------------- PROGRAM EXIT --------------------------\n");
    return 0;
}
