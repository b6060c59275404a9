#include "link/tls.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "foundation/log.h"

namespace {

SSL_CTX* context = nullptr;
std::set<std::string>& trusted_files() {
    static std::set<std::string> files;
    return files;
}

int init_failure(const char* message) {
    log_channel(message, LOG_CONSTRUCTION);
    xirr_ssl_log_errors(0);
    if (context) {
        SSL_CTX_free(context);
        context = nullptr;
    }
    return 0;
}

// The roots file is parsed only when a chain needs a root that is not in the
// store yet: the whole system bundle costs more than the rest of start-up's
// TLS work, and a server whose CA came with --ca-file never needs it. Once
// loaded, every root is in the store exactly as an eager load would have put it.
// The file to read and whether that is done; the game connection and the
// updater's downloads may look up roots on two threads at once.
struct lazy_file {
    std::mutex lock;
    std::string path;
    bool loaded = false;
};

int lazy_file_by_subject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name,
                         X509_OBJECT* ret) {
    auto* file = static_cast<lazy_file*>(X509_LOOKUP_get_method_data(lookup));
    if (!file) return 0;
    {
        std::lock_guard<std::mutex> hold(file->lock);
        if (file->loaded) return 0; // everything it held is in the store already
        file->loaded = true;
        X509_load_cert_crl_file(lookup, file->path.c_str(), X509_FILETYPE_PEM);
        ERR_clear_error(); // a missing bundle only leaves fewer roots, as before
    }
    X509_STORE* store = X509_LOOKUP_get_store(lookup);
    X509_STORE_lock(store);
    X509_OBJECT* found = X509_OBJECT_retrieve_by_subject(X509_STORE_get0_objects(store), type,
                                                         const_cast<X509_NAME*>(name));
    int ok = 0;
    if (found && type == X509_LU_X509)
        ok = X509_OBJECT_set1_X509(ret, X509_OBJECT_get0_X509(found));
    else if (found && type == X509_LU_CRL)
        ok = X509_OBJECT_set1_X509_CRL(ret, X509_OBJECT_get0_X509_CRL(found));
    X509_STORE_unlock(store);
    return ok;
}

void lazy_file_free(X509_LOOKUP* lookup) {
    delete static_cast<lazy_file*>(X509_LOOKUP_get_method_data(lookup));
}

X509_LOOKUP_METHOD* lazy_file_method() {
    static X509_LOOKUP_METHOD* method = [] {
        X509_LOOKUP_METHOD* m = X509_LOOKUP_meth_new("Load file on first lookup");
        if (m) {
            X509_LOOKUP_meth_set_get_by_subject(m, lazy_file_by_subject);
            X509_LOOKUP_meth_set_free(m, lazy_file_free);
        }
        return m;
    }();
    return method;
}

} // namespace

// The library's default locations (SSL_CERT_FILE or the bundle, SSL_CERT_DIR
// or the hashed folder, the default store), with the file read on first need.
int xirr_ssl_load_system_roots(SSL_CTX* ctx) {
    X509_STORE* store = SSL_CTX_get_cert_store(ctx);
    X509_LOOKUP_METHOD* method = lazy_file_method();
    X509_LOOKUP* file = method ? X509_STORE_add_lookup(store, method) : nullptr;
    if (!file) return SSL_CTX_set_default_verify_paths(ctx);
    const char* named = std::getenv(X509_get_default_cert_file_env());
    auto* roots = new lazy_file;
    roots->path = named ? named : X509_get_default_cert_file();
    X509_LOOKUP_set_method_data(file, roots);
    X509_LOOKUP* dir = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir());
    if (!dir || X509_LOOKUP_add_dir(dir, nullptr, X509_FILETYPE_DEFAULT) != 1) return 0;
    if (X509_LOOKUP* uri = X509_STORE_add_lookup(store, X509_LOOKUP_store()))
        X509_LOOKUP_add_store(uri, nullptr);
    ERR_clear_error();
    return 1;
}

void xirr_ssl_log_errors(int code) {
    unsigned long error;
    char text[256];
    char line[320];
    bool any = false;
    while ((error = ERR_get_error()) != 0) {
        ERR_error_string_n(error, text, sizeof text);
        snprintf(line, sizeof line, "%s - err code %d.", text, code);
        log_channel(line, LOG_VERBOSE);
        any = true;
    }
    if (!any) {
        snprintf(line, sizeof line, "%s - err code %d.", "no TLS library error text", code);
        log_channel(line, LOG_VERBOSE);
    }
}

int init_ssl() {
    if (context) return 1;
    if (OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS,
                         nullptr) != 1)
        return init_failure("Error in init_ssl(), unable to allocate method?");
    const SSL_METHOD* method = TLS_client_method();
    if (!method) return init_failure("Error in init_ssl(), unable to allocate method?");
    context = SSL_CTX_new(method);
    if (!context) return init_failure("Error in init_ssl(), unable to allocate context?");
    // Nothing older than TLS 1.2 is accepted, which also rules out SSL 2 and 3.
    if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1)
        return init_failure("Error in init_ssl(), unable to set SSL options to disable SSLv2.");
    // TLS 1.2 suites with forward-secret key exchange only (TLS 1.3 suites all are).
    if (SSL_CTX_set_cipher_list(context, "ECDHE+AESGCM:ECDHE+CHACHA20:DHE+AESGCM:DHE+CHACHA20:"
                                         "@STRENGTH:!aNULL") != 1)
        return init_failure("Error in init_ssl(), unable to set cipher suite?");
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    // During a flood, one read takes several records off the socket at once.
    SSL_CTX_set_read_ahead(context, 1);
    SSL_CTX_set_default_read_buffer_len(context, 64 * 1024);
    // A missing system store only leaves fewer roots; the extra CA file may still verify.
    if (xirr_ssl_load_system_roots(context) != 1) xirr_ssl_log_errors(0);
    ERR_clear_error();
    return 1;
}

SSL_CTX* xirr_ssl_context() {
    return context;
}

int xirr_ssl_trust_ca_file(const char* path) {
    if (!path || !*path) return 1;
    if (!context) {
        XIRR_LOG(1, "Error in xirr_ssl_trust_ca_file(), TLS not started.\n");
        return 0;
    }
    if (trusted_files().count(path)) return 1;
    if (SSL_CTX_load_verify_locations(context, path, nullptr) != 1) {
        XIRR_LOG(1, "Error in xirr_ssl_trust_ca_file(), unable to load CA file '%s'.\n", path);
        xirr_ssl_log_errors(0);
        return 0;
    }
    trusted_files().insert(path);
    return 1;
}
