#include "link/tls.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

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

} // namespace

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
    // A missing system store only leaves fewer roots; the extra CA file may still verify.
    if (SSL_CTX_set_default_verify_paths(context) != 1) xirr_ssl_log_errors(0);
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
