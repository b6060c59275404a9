#pragma once
// The demo server's private CA and its server certificate, generated on first
// use into a state folder (keys 0600) and loaded from there afterwards.
#include <openssl/ssl.h>

#include <string>

struct demo_cert_options {
    std::string state_dir;
    bool other_ca = false; // present a certificate signed by a CA the client does not trust
    std::string cert_host; // present a certificate for this host instead of localhost/127.0.0.1
};

// Builds the server context (TLS 1.2 and later) with the chosen certificate;
// nullptr after printing why on stderr.
SSL_CTX* make_demo_server_context(const demo_cert_options& options);
