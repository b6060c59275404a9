// speech-dispatcher through libspeechd, and the look for a running screen reader.
#include "speech/speech_dispatcher.h"

#include "foundation/background_result.h"
#include "foundation/log.h"

#include <dirent.h>
#include <gio/gio.h>
#include <libspeechd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

// The library's callbacks carry no user data: the one open sink is found here.
std::mutex sink_lock;
// Set by open() and cleared by close(), both under sink_lock; opening a second sink replaces the
// first here, so events go only to the newest sink.
speech_dispatcher_sink* open_sink = nullptr;

// A value outside the enum falls back to the message priority, as speech_priority_name does.
SPDPriority library_priority(speech_priority priority) {
    switch (priority) {
    case speech_priority::important:
        return SPD_IMPORTANT;
    case speech_priority::message:
        return SPD_MESSAGE;
    case speech_priority::text:
        return SPD_TEXT;
    case speech_priority::notification:
        return SPD_NOTIFICATION;
    case speech_priority::progress:
        return SPD_PROGRESS;
    }
    return SPD_MESSAGE;
}

void library_event(size_t id, size_t client, SPDNotificationType state) {
    // Both ends of a message free its place in the queue.
    if (state != SPD_EVENT_END && state != SPD_EVENT_CANCEL) return;
    // The lock is held across the callback, so close() cannot clear open_sink and let the sink be
    // destroyed while an event is being delivered to it.
    std::lock_guard<std::mutex> hold(sink_lock);
    if (open_sink) speech_dispatcher_sink::on_event_for(open_sink, int(id));
}

} // namespace

speech_dispatcher_sink::speech_dispatcher_sink(finished_callback on_finished)
    : on_finished_(std::move(on_finished)) {}

speech_dispatcher_sink::~speech_dispatcher_sink() {
    close();
}

void speech_dispatcher_sink::on_event_for(speech_dispatcher_sink* sink, int id) {
    if (sink->on_finished_) sink->on_finished_(id);
}

// Calling this again while connected keeps the first connection. The library's reason string is
// freed on both the failure and the success path.
bool speech_dispatcher_sink::open(std::string* error) {
    if (connection_) return true;
    char* reason = nullptr;
    SPDConnection* c = spd_open2("vexor", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &reason);
    if (!c) {
        if (error) *error = reason ? reason : "no connection";
        XIRR_LOG(1, "Error in speech_dispatcher_sink::open(), %s.\n",
                 reason ? reason : "no connection");
        free(reason);
        return false;
    }
    free(reason);
    // The callbacks are installed before end and cancel notifications are turned on, so the first
    // event already finds library_event.
    c->callback_end = library_event;
    c->callback_cancel = library_event;
    spd_set_notification_on(c, SPD_END);
    spd_set_notification_on(c, SPD_CANCEL);
    {
        std::lock_guard<std::mutex> hold(sink_lock);
        open_sink = this;
    }
    connection_ = c;
    return true;
}

// open_sink is cleared under the lock before the connection closes, so no later library event
// reaches this sink.
void speech_dispatcher_sink::close() {
    if (!connection_) return;
    {
        std::lock_guard<std::mutex> hold(sink_lock);
        if (open_sink == this) open_sink = nullptr;
    }
    spd_close(static_cast<SPDConnection*>(connection_));
    connection_ = nullptr;
}

// Returns the library's message id, or a negative value when not connected or when the line is
// refused; speech_queue drops lines that get a negative id.
int speech_dispatcher_sink::speak(const std::string& text, speech_priority priority) {
    if (!connection_) return -1;
    int id =
        spd_say(static_cast<SPDConnection*>(connection_), library_priority(priority), text.c_str());
    if (id < 0) XIRR_LOG(2, "Warning in speech_dispatcher_sink::speak(), refused.\n");
    return id;
}

void speech_dispatcher_sink::cancel() {
    if (connection_) spd_cancel(static_cast<SPDConnection*>(connection_));
}

namespace {

// The setting counts as off when there is no schema source, no such schema, or no such key.
bool desktop_setting_on() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return false;
    // Looked up first: GSettings aborts the process on an unknown schema.
    GSettingsSchema* schema =
        g_settings_schema_source_lookup(source, "org.gnome.desktop.a11y.applications", TRUE);
    if (!schema) return false;
    bool on = false;
    if (g_settings_schema_has_key(schema, "screen-reader-enabled")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        on = g_settings_get_boolean(settings, "screen-reader-enabled");
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return on;
}

// Only /proc entries that start with a digit and are owned by this user are checked, and a comm
// file that reads exactly "orca" ends the scan. A process that exits during the scan fails stat or
// the read and is skipped.
bool orca_process_running() {
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    bool found = false;
    const uid_t me = getuid();
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::string folder = std::string("/proc/") + entry->d_name;
        struct stat info;
        if (stat(folder.c_str(), &info) != 0 || info.st_uid != me) continue;
        std::ifstream comm(folder + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "orca") {
            found = true;
            break;
        }
    }
    closedir(proc);
    return found;
}

xirr_background_result<bool> orca_look;

} // namespace

void begin_screen_reader_check() {
    orca_look.begin(orca_process_running);
}

// Uses the result of a check begun earlier when one is pending, and otherwise reads /proc here;
// the desktop setting is read only when no Orca process was found.
bool screen_reader_running() {
    const bool orca = orca_look.pending() ? orca_look.take() : orca_process_running();
    return orca || desktop_setting_on();
}
