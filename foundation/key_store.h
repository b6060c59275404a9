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
    // Every key goes; a store kept in a file drops them in memory only, so a
    // crash before the next flush leaves the old file whole.
    virtual void remove_all() = 0;
    // Puts what was written where the next start reads it; false when it could not.
    virtual bool flush() = 0;
};
