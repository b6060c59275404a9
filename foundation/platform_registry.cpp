#include "foundation/platform_registry.h"

#include "foundation/atomic_file.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <vector>

namespace {

class registry_store : public xirr_key_store {
  public:
    explicit registry_store(const char* application)
        : store_(wxString::FromUTF8(application), wxEmptyString, wxEmptyString, wxEmptyString,
                 wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE) {
        // Values are names and identifiers: "$HOME" in one must stay literal.
        store_.SetExpandEnvVars(false);
    }
    bool read(const std::string& key, std::string* value) override {
        wxLogNull quiet; // a damaged store must not raise a dialog
        wxString text;
        if (!store_.Read(wxString::FromUTF8(key), &text)) return false;
        if (value) *value = std::string(text.utf8_str());
        return true;
    }
    void write(const std::string& key, const std::string& value) override {
        wxLogNull quiet;
        store_.Write(wxString::FromUTF8(key), wxString::FromUTF8(value));
    }
    void remove(const std::string& key) override {
        wxLogNull quiet;
        store_.DeleteEntry(wxString::FromUTF8(key), false);
    }
    // The toolkit's DeleteAll removes the file at once, so a crash before the
    // next save would lose the installation identifier: entries and groups go
    // in memory only. "registry_version" stays, since the file store crashes
    // when a value is added after its last line was deleted.
    void remove_all() override {
        wxLogNull quiet;
        store_.SetPath("/");
        std::vector<wxString> entries, groups;
        wxString name;
        long cookie = 0;
        for (bool more = store_.GetFirstEntry(name, cookie); more;
             more = store_.GetNextEntry(name, cookie))
            if (name != "registry_version") entries.push_back(name);
        for (bool more = store_.GetFirstGroup(name, cookie); more;
             more = store_.GetNextGroup(name, cookie))
            groups.push_back(name);
        for (const auto& entry : entries)
            store_.DeleteEntry(entry, false);
        for (const auto& group : groups)
            store_.DeleteGroup(group);
    }
    // The store's own save deletes its file before renaming the new one into
    // place; its text goes through the atomic writer instead.
    bool flush() override {
        wxLogNull quiet;
        auto* file_store = dynamic_cast<wxFileConfig*>(&store_);
        if (!file_store) return store_.Flush();
        file_store->DisableAutoSave();
        wxMemoryOutputStream text;
        if (!file_store->Save(text)) return false;
        const std::string path(
            wxFileConfig::GetLocalFileName(store_.GetAppName(), store_.GetStyle()).utf8_str());
        std::string bytes(text.GetLength(), '\0');
        if (!bytes.empty()) text.CopyTo(&bytes[0], bytes.size());
        return xirr_atomic_update_file(path, bytes) == atomic_write_result::done;
    }

  private:
    wxConfig store_;
};

} // namespace

std::unique_ptr<xirr_key_store> xirr_open_registry_store(const char* application) {
    wxLogNull quiet;
    return std::make_unique<registry_store>(application ? application : "");
}
