#pragma once
// The process-wide TLS client context. init_ssl runs once at start-up, before
// any connection; afterwards the context is only read (and extra trusted CA
// files are added on the GUI thread before a connect).

typedef struct ssl_ctx_st SSL_CTX;

// 1 on success; 0 after logging why the library or context could not be set up.
int init_ssl();

// The client context, or nullptr before init_ssl succeeded.
SSL_CTX* xirr_ssl_context();

// The system's trusted roots into a context, from the library's default
// locations (honouring SSL_CERT_FILE and SSL_CERT_DIR); the roots file is read
// when a chain first needs a root the store does not hold. 1 on success.
int xirr_ssl_load_system_roots(SSL_CTX* context);

// Trusts the certificates of a PEM file in addition to the system roots.
// Loading the same path again does nothing. 1 on success, 0 (logged) on failure.
int xirr_ssl_trust_ca_file(const char* path);

// Writes the pending TLS library errors as "%s - err code %d." (verbose), then
// clears the queue so later calls start clean.
void xirr_ssl_log_errors(int code);
