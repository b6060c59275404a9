#include "foundation/platform_registry.h"

#include <wx/config.h>
#include <wx/log.h>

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
    void remove_all() override {
        wxLogNull quiet;
        store_.DeleteAll();
    }
    void flush() override {
        wxLogNull quiet;
        store_.Flush();
    }

  private:
    wxConfig store_;
};

} // namespace

std::unique_ptr<xirr_key_store> xirr_open_registry_store(const char* application) {
    wxLogNull quiet;
    return std::make_unique<registry_store>(application ? application : "");
}
