#pragma once
// The sound pack: sound names from the server's "sound" tags turned into decoded
// samples (the player's custom folder first, then the pack), cached for the rest
// of the run, and played through the mixer, at most three at a time per sound.
#include "sound/audio_output.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One sound name requested during the run. Entries and their data are never
// freed while the program runs: playouts read the data on the audio thread.
struct xirr_soundpack_entry {
    enum : int { not_loaded = 0, loaded_from_pack = 3, loaded_custom = 5, unusable = 99 };

    std::string key;                 // "soundpack/" + name + ".ogg"
    std::vector<unsigned char> data; // 16-bit little-endian PCM, channels interleaved
    long size = 0;
    int channels = 0;
    int load_state = not_loaded;
    xirr_playout_counter playouts;
    xirr_soundpack_entry* next = nullptr;
};

class xirr_soundpack {
  public:
    static constexpr long max_decoded_bytes = 1764000;
    static constexpr int max_playouts = 3;
    static constexpr size_t max_key_length = 999;
    // Bounds against a server that names endless distinct sounds: the number
    // of names kept, and the decoded bytes held by all of them together.
    static constexpr int max_entries = 4096;
    static constexpr long max_cached_bytes = 256L * 1024 * 1024;

    // The program's one cache, made on first use and never destroyed.
    static xirr_soundpack& instance();

    // root: the folder holding "soundpack/"; empty means the configuration directory.
    // cache_budget: the decoded bytes all entries may hold together;
    // entry_limit: the number of names kept.
    explicit xirr_soundpack(std::string root = "", long cache_budget = max_cached_bytes,
                            int entry_limit = max_entries);
    ~xirr_soundpack();
    xirr_soundpack(const xirr_soundpack&) = delete;
    xirr_soundpack& operator=(const xirr_soundpack&) = delete;

    // A "sound" tag: plays the sound its first word names.
    void parse_audio_tag(const char* payload);
    // The entry ready to play, or nullptr.
    xirr_soundpack_entry* get_sound_data(const char* name);
    // True when the file opened (the outcome is then in the entry's state).
    bool load_from_file(xirr_soundpack_entry* entry, const char* path);

  private:
    std::string root_directory() const;

    std::string root_;
    // A new entry that found no file at all: nothing refers to it yet.
    void forget(xirr_soundpack_entry* entry);

    std::mutex lock_;
    xirr_soundpack_entry* head_ = nullptr;
    int entry_count_ = 0;
    long cache_budget_;
    int entry_limit_;
    long cached_bytes_ = 0;
};

// A name is used in a path only when its file (name + ".ogg") stays inside the
// pack: the rule of disk_name_is_safe, which the updater applies too.
bool xirr_sound_name_is_safe(const std::string& name);
