#pragma once
// A flat store of text values under keys: the toolkit's registry store in the
// app (foundation/platform_registry.h), a plain map in the headless tests.
#include <string>

class xirr_key_store {
  public:
    virtual ~xirr_key_store() = default;
    // false when the key holds no value.
    virtual bool read(const std::string& key, std::string* value) = 0;
    virtual void write(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual void remove_all() = 0;
    // Puts what was written where the next start reads it.
    virtual void flush() = 0;
};
