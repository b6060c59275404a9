// The sound pack cache and the "sound" tag.
#include "sound/soundpack.h"

#include "foundation/directories.h"
#include "foundation/disk_names.h"
#include "foundation/log.h"
#include "sound/ogg_decode.h"

#include <cstdio>

bool xirr_sound_name_is_safe(const std::string& name) {
    // Judged as the file it reaches, so that exactly the names the updater may
    // install can play. The custom file's name is a tail of the same name.
    return disk_name_is_safe(name + ".ogg");
}

xirr_soundpack& xirr_soundpack::instance() {
    // Never destroyed: the audio thread may still read sample data at exit.
    static xirr_soundpack* pack = new xirr_soundpack;
    return *pack;
}

xirr_soundpack::xirr_soundpack(std::string root, long cache_budget, int entry_limit)
    : root_(std::move(root)), cache_budget_(cache_budget), entry_limit_(entry_limit) {}

xirr_soundpack::~xirr_soundpack() {
    while (head_) {
        xirr_soundpack_entry* next = head_->next;
        delete head_;
        head_ = next;
    }
}

// An explicit root wins; otherwise the client config directory, or an empty string when that is
// null, which get_sound_data treats as no sounds at all.
std::string xirr_soundpack::root_directory() const {
    if (!root_.empty()) return root_;
    const char* dir = xirr_client_config_directory();
    return dir ? dir : "";
}

// Only the first word counts, delimited by space, tab or newline: "  door/open extra" plays
// "door/open"; the miss warning prints the whole payload.
void xirr_soundpack::parse_audio_tag(const char* payload) {
    if (!payload) payload = "";
    const char* start = payload;
    while (*start == ' ' || *start == '\t' || *start == '\n')
        ++start;
    const char* end = start;
    while (*end && *end != ' ' && *end != '\t' && *end != '\n')
        ++end;
    const std::string name(start, end);

    xirr_soundpack_entry* entry = get_sound_data(name.c_str());
    if (!entry) {
        XIRR_LOG(1, "xirr_soundpack::parse_audio_tag - no sound available for '%s'\n", payload);
        return;
    }
    // Reaping first destroys finished playouts, whose destructors lower the count, before it is
    // compared with max_playouts.
    reap_sources();
    if (entry->playouts.get() >= max_playouts) {
        XIRR_LOG(3, "xirr_soundpack::parse_audio_tag() - too many simultaneous playouts of '%s'\n",
                 entry->key.c_str());
        return;
    }
    // The playout borrows the entry's buffer and its counter.
    if (entry->channels == 1)
        xirr_audio_playout_mono_memory::play(entry->data.data(), entry->size, &entry->playouts);
    else if (entry->channels == 2)
        xirr_audio_playout_stereo_memory::play(entry->data.data(), entry->size, &entry->playouts);
    else
        XIRR_LOG(1, "xirr_soundpack::parse_audio_tag() - data for '%s' has %d channel format?\n",
                 entry->key.c_str(), entry->channels);
}

// A name such as "door/open" gives key "soundpack/door/open.ogg", custom file
// "<root>/soundpack/custom/open.ogg" and pack file "<root>/soundpack/door/open.ogg".
xirr_soundpack_entry* xirr_soundpack::get_sound_data(const char* name_text) {
    const std::string name = name_text ? name_text : "";
    const std::string key = "soundpack/" + name + ".ogg";
    const std::string root = root_directory();
    // Outside names and overlong keys play nothing, as if the file were missing.
    if (!xirr_sound_name_is_safe(name) || key.size() > max_key_length || root.empty())
        return nullptr;

    xirr_soundpack_entry* entry = nullptr;
    bool created = false;
    {
        // The lock covers only the list and the count; decoding happens after it is released.
        std::lock_guard<std::mutex> hold(lock_);
        for (xirr_soundpack_entry* e = head_; e; e = e->next)
            if (e->key == key) {
                entry = e;
                break;
            }
        // Once entry_limit_ entries exist, a name not already cached gets no entry and yields
        // nullptr.
        if (!entry && entry_count_ < entry_limit_) {
            entry = new xirr_soundpack_entry;
            entry->key = key;
            entry->next = head_;
            head_ = entry;
            ++entry_count_;
            created = true;
        }
    }
    if (!entry) {
        XIRR_LOG(1,
                 "xirr_soundpack::get_sound_data() - could not create sound effect for name '%s', "
                 "wtf?\n",
                 name.c_str());
        return nullptr;
    }

    // The custom file is tried only for entries never loaded: a good decode becomes loaded_custom,
    // while a file that exists but is rejected is reset to not_loaded so the pack file is tried
    // next.
    if (entry->load_state == xirr_soundpack_entry::not_loaded) {
        const size_t slash = name.find('/');
        const std::string last_part = slash == std::string::npos ? name : name.substr(slash + 1);
        const std::string custom = root + "/soundpack/custom/" + last_part + ".ogg";
        if (load_from_file(entry, custom.c_str())) {
            if (entry->load_state == xirr_soundpack_entry::loaded_from_pack)
                entry->load_state = xirr_soundpack_entry::loaded_custom;
            else
                entry->load_state = xirr_soundpack_entry::not_loaded;
        } else {
            XIRR_LOG(3,
                     "xirr_soundpack::get_sound_data() - unable to open custom soundpack file "
                     "'%s'.  Falling back to normal locations.\n",
                     key.c_str());
        }
    }
    // Stored outcomes are returned as they are; an unusable entry stays cached, so a broken file
    // is not decoded again at each tag.
    switch (entry->load_state) {
    case xirr_soundpack_entry::loaded_custom:
        XIRR_LOG(3, "xirr_soundpack::get_sound_data() - got custom sound '%s'.\n", name.c_str());
        return entry;
    case xirr_soundpack_entry::loaded_from_pack:
        return entry;
    case xirr_soundpack_entry::unusable:
        return nullptr;
    default:
        break;
    }

    const std::string path = root + "/" + key;
    // A true result with any state other than loaded_from_pack means the file existed but was
    // rejected; the entry stays cached as unusable.
    if (load_from_file(entry, path.c_str())) {
        if (entry->load_state == xirr_soundpack_entry::loaded_from_pack) {
            XIRR_LOG(3, "xirr_soundpack::get_sound_data() - loaded sound '%s'.\n", key.c_str());
            return entry;
        }
        XIRR_LOG(3, "xirr_soundpack::get_sound_data() - file '%s' failed decode.\n", key.c_str());
        return nullptr;
    }
    XIRR_LOG(3, "xirr_soundpack::get_sound_data() - file '%s' not found.\n", key.c_str());
    // Missing names are looked up afresh at each tag anyway; keeping them would
    // let a server fill the cache with names that exist nowhere.
    if (created) forget(entry);
    return nullptr;
}

// Unlinks by pointer under the lock; a pointer not in the list leaves it unchanged.
void xirr_soundpack::forget(xirr_soundpack_entry* entry) {
    std::lock_guard<std::mutex> hold(lock_);
    for (xirr_soundpack_entry** link = &head_; *link; link = &(*link)->next)
        if (*link == entry) {
            *link = entry->next;
            delete entry;
            --entry_count_;
            return;
        }
}

// The probe separates a missing file (false) from one that exists but cannot be used (true, with
// the entry marked unusable).
bool xirr_soundpack::load_from_file(xirr_soundpack_entry* entry, const char* path) {
    FILE* probe = std::fopen(path, "rb");
    if (!probe) return false;
    std::fclose(probe);

    xirr_ogg_decoded decoded;
    const int code = xirr_ogg_decode_from_file_to_memory(path, max_decoded_bytes, &decoded);
    switch (code) {
    case ogg_decode_ok:
        break;
    case ogg_decode_cannot_open:
        XIRR_LOG(2, "Error in xirr_soundpack::load_from_file() - cannot open '%s'.\n", path);
        return false;
    case ogg_decode_not_vorbis:
        XIRR_LOG(2, "Error in xirr_soundpack::load_from_file() - bad file format for '%s'.\n",
                 path);
        entry->load_state = xirr_soundpack_entry::unusable;
        return true;
    case ogg_decode_too_large:
        XIRR_LOG(2,
                 "Error in xirr_soundpack::load_from_file() - file '%s' exceeds available decode "
                 "space.\n",
                 path);
        entry->load_state = xirr_soundpack_entry::unusable;
        return true;
    default:
        XIRR_LOG(2, "Error in xirr_soundpack::load_from_file() - decode failed for file '%s'.\n",
                 path);
        entry->load_state = xirr_soundpack_entry::unusable;
        return true;
    }
    if (decoded.sample_rate != 44100) {
        XIRR_LOG(2,
                 "Error in xirr_soundpack::load_from_file() - file '%s' had unusable sample rate "
                 "%d.\n",
                 path, decoded.sample_rate);
        entry->load_state = xirr_soundpack_entry::unusable;
        return true;
    }
    if (decoded.channels != 1 && decoded.channels != 2) {
        XIRR_LOG(2,
                 "Error in xirr_soundpack::load_from_file() - file '%s' had unusable channel "
                 "count %d.\n",
                 path, decoded.channels);
        entry->load_state = xirr_soundpack_entry::unusable;
        return true;
    }
    // Checked against what is already cached: with a budget of 1000000 and 900000 bytes cached, a
    // 200000-byte decode is refused.
    if (decoded.size > cache_budget_ - cached_bytes_) {
        XIRR_LOG(2,
                 "Error in xirr_soundpack::load_from_file() - file '%s' exceeds available decode "
                 "space.\n",
                 path);
        entry->load_state = xirr_soundpack_entry::unusable;
        return true;
    }
    // On success the state is loaded_from_pack; get_sound_data turns it into loaded_custom when
    // the path was the custom file.
    cached_bytes_ += decoded.size;
    entry->data = std::move(decoded.data);
    entry->size = decoded.size;
    entry->channels = decoded.channels;
    entry->load_state = xirr_soundpack_entry::loaded_from_pack;
    return true;
}
