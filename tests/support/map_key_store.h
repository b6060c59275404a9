#pragma once
// The registry store as a plain map, for headless tests: the same keys and
// values the toolkit's store would hold, readable and writable by the test.
#include "foundation/key_store.h"

#include <map>
#include <string>

class map_key_store : public xirr_key_store {
  public:
    explicit map_key_store(std::map<std::string, std::string>* values) : values_(values) {}
    bool read(const std::string& key, std::string* value) override {
        auto it = values_->find(key);
        if (it == values_->end()) return false;
        if (value) *value = it->second;
        return true;
    }
    void write(const std::string& key, const std::string& value) override {
        (*values_)[key] = value;
    }
    void remove(const std::string& key) override { values_->erase(key); }
    void remove_all() override { values_->clear(); }
    bool flush() override { return true; }

  private:
    std::map<std::string, std::string>* values_;
};

// Adds "key=value" lines, as the store's file would hold them.
inline void add_store_lines(std::map<std::string, std::string>* values, const std::string& lines) {
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        std::string line = lines.substr(start, end - start);
        size_t eq = line.find('=');
        if (eq != std::string::npos) (*values)[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
}
