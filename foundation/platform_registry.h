#pragma once
// The toolkit's registry store (on this platform a per-user file, with the
// machine-wide file consulted) behind the plain key store interface.
#include "foundation/key_store.h"

#include <memory>

// The store of `application`; values are taken literally ("$HOME" stays as
// written). Toolkit errors on a damaged store are kept quiet. nullptr when
// the store cannot be opened.
std::unique_ptr<xirr_key_store> xirr_open_registry_store(const char* application);
