/*
 * Keeps a private CA and a server certificate on disk for a TLS server, and builds the server
 * context from them. make_demo_server_context loads both pairs with load. When the CA lacks name
 * constraints or the server certificate is missing, it makes a fresh self-signed CA with
 * make_certificate, issues a localhost certificate from that CA, and writes both with save. save's
 * write_pem goes through a temporary file and a rename, and the CA certificate is renamed into
 * place last. Test options can swap in a certificate from a throwaway CA, or one for another host;
 * neither is stored.
 */
#include "tools/demo_server/certs.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// Deleters that let unique_ptr release OpenSSL keys and certificates, so every early return in the
// builders frees whatever was already made.
struct key_free {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct cert_free {
    void operator()(X509* x) const { X509_free(x); }
};
using key_ptr = std::unique_ptr<EVP_PKEY, key_free>;
using cert_ptr = std::unique_ptr<X509, cert_free>;

// A key and its certificate. An empty issued{} is the failure value, and callers test for it
// through a null cert or key.
struct issued {
    key_ptr key;
    cert_ptr cert;
};

// Adds one extension parsed from its config text, such as "critical,CA:TRUE". The issuer is set in
// the context because values like "keyid:always" and "hash" read key material from it. With no
// config database, only inline values work. Returns false when the text does not parse or the add
// fails.
bool add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// The private CA is trusted by whoever runs the demo, so it may only vouch for
// the loopback names it serves, never for a real host.
const char* const demo_ca_name_constraints =
    "critical,permitted;DNS:localhost,permitted;IP:127.0.0.0/255.0.0.0,"
    "permitted;IP:::1/ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff";

// A CA counts as usable only if it carries a name constraints extension. A CA on disk without one
// fails this test, and the caller then regenerates everything.
bool constrained(const issued& ca) {
    return ca.cert && X509_get_ext_by_NID(ca.cert.get(), NID_name_constraints, -1) >= 0;
}

// A certificate for subject_cn; self-signed when issuer is null (a CA).
issued make_certificate(const char* subject_cn, const issued* issuer,
                        const std::string& alt_names) {
    issued out;
    // Every certificate gets a fresh P-256 key, including each issued leaf.
    out.key.reset(EVP_EC_gen("P-256"));
    out.cert.reset(X509_new());
    if (!out.key || !out.cert) return {};
    X509* x = out.cert.get();
    // The version value 2 means an X.509 v3 certificate, which is what the extensions below need.
    X509_set_version(x, 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the 128-bit random serial positive when it is read as a DER
    // integer.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x));
    BN_free(bn);
    // Valid from one hour ago, which tolerates small clock skew, for 3650 days.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 3650L * 24 * 3600);
    X509_set_pubkey(x, out.key.get());
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, (const unsigned char*)"Vexor demo", -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, (const unsigned char*)subject_cn, -1, -1,
                               0);
    // With no issuer the certificate signs itself with its own key, so its issuer name equals its
    // own subject name.
    X509* signer_cert = issuer ? issuer->cert.get() : x;
    EVP_PKEY* signer_key = issuer ? issuer->key.get() : out.key.get();
    X509_set_issuer_name(x, X509_get_subject_name(signer_cert));
    bool ok;
    if (!issuer) {
        ok = add_extension(x, x, NID_basic_constraints, "critical,CA:TRUE") &&
             add_extension(x, x, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             add_extension(x, x, NID_subject_key_identifier, "hash") &&
             add_extension(x, x, NID_name_constraints, demo_ca_name_constraints);
    } else {
        // A leaf for TLS servers: not a CA, a signature-only key usage, serverAuth, the given
        // subjectAltName list, and the CA's key identifier. That last value needs a CA whose
        // subject key identifier was added, as the CA branch above does.
        ok = add_extension(x, signer_cert, NID_basic_constraints, "critical,CA:FALSE") &&
             add_extension(x, signer_cert, NID_key_usage, "critical,digitalSignature") &&
             add_extension(x, signer_cert, NID_ext_key_usage, "serverAuth") &&
             add_extension(x, signer_cert, NID_subject_alt_name, alt_names.c_str()) &&
             add_extension(x, signer_cert, NID_authority_key_identifier, "keyid:always");
    }
    // A failed extension or signature returns an empty issued, which callers detect by its null
    // cert.
    if (!ok || X509_sign(x, signer_key, EVP_sha256()) <= 0) return {};
    return out;
}

std::string alt_names_for(const std::string& host) {
    unsigned char buf[16];
    if (inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1)
        return "IP:" + host;
    return "DNS:" + host;
}

void print_errors(const char* what) {
    fprintf(stderr, "vexor-demo-server: %s\n", what);
    ERR_print_errors_fp(stderr);
}

// Writes a PEM file through a temporary name, so a reader never sees half of it.
template <typename Writer> bool write_pem(const std::string& path, mode_t mode, Writer write) {
    // The temporary sits beside the target, so rename replaces the target in one step on the same
    // filesystem. O_TRUNC clears any leftover from an earlier failed write. The mode applies only
    // when the temporary is newly created.
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "w");
    if (!f) {
        ::close(fd);
        return false;
    }
    bool ok = write(f);
    // fclose flushes buffered data, so its result counts too. The file is renamed only when both
    // writing and closing succeeded.
    ok = (fclose(f) == 0) && ok;
    return ok && rename(temp.c_str(), path.c_str()) == 0;
}

bool save(const issued& item, const std::string& cert_path, const std::string& key_path) {
    // The key is written first with owner-only mode 0600, then the certificate with 0644. If the
    // key write fails, the certificate is not written.
    return write_pem(key_path, 0600,
                     [&](FILE* f) {
                         return PEM_write_PrivateKey(f, item.key.get(), nullptr, nullptr, 0,
                                                     nullptr, nullptr) == 1;
                     }) &&
           write_pem(cert_path, 0644,
                     [&](FILE* f) { return PEM_write_X509(f, item.cert.get()) == 1; });
}

// Both files must open and parse, or an empty issued comes back, which the caller treats as
// absent. It does not check that the key matches the certificate.
issued load(const std::string& cert_path, const std::string& key_path) {
    issued out;
    FILE* f = fopen(cert_path.c_str(), "r");
    if (f) {
        out.cert.reset(PEM_read_X509(f, nullptr, nullptr, nullptr));
        fclose(f);
    }
    f = fopen(key_path.c_str(), "r");
    if (f) {
        out.key.reset(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
        fclose(f);
    }
    if (!out.cert || !out.key) return {};
    return out;
}

} // namespace

SSL_CTX* make_demo_server_context(const demo_cert_options& options) {
    const std::string dir = options.state_dir;
    // The result is ignored: an existing folder is fine, and a real failure surfaces when save
    // cannot write its files.
    mkdir(dir.c_str(), 0700);
    // ca.pem is written last, so its presence means the whole set is there.
    issued ca = load(dir + "/ca.pem", dir + "/ca.key");
    issued server = load(dir + "/server.pem", dir + "/server.key");
    // Both pairs are remade together whenever the constrained CA or the server certificate is
    // missing, so a newly issued leaf is never paired with a CA loaded from disk.
    if (!constrained(ca) || !server.cert) {
        ca = make_certificate("Vexor demo CA", nullptr, "");
        server = make_certificate("localhost", &ca, "DNS:localhost,IP:127.0.0.1");
        if (!ca.cert || !server.cert) {
            print_errors("unable to generate certificates");
            return nullptr;
        }
        // The CA certificate is written as ca.pem.new and renamed to ca.pem only after the server
        // files are written.
        if (!save(ca, dir + "/ca.pem.new", dir + "/ca.key") ||
            !save(server, dir + "/server.pem", dir + "/server.key") ||
            rename((dir + "/ca.pem.new").c_str(), (dir + "/ca.pem").c_str()) != 0) {
            fprintf(stderr, "vexor-demo-server: unable to write certificates into %s\n",
                    dir.c_str());
            return nullptr;
        }
    }

    // Test variants are made fresh for the run and never stored.
    issued presented;
    // The stranger CA exists only inside this block. The leaf it signs holds its own key, and the
    // stranger's key is freed when the block ends.
    if (options.other_ca) {
        issued stranger = make_certificate("Vexor stranger CA", nullptr, "");
        presented = make_certificate("localhost", &stranger, "DNS:localhost,IP:127.0.0.1");
    } else if (!options.cert_host.empty()) {
        presented =
            make_certificate(options.cert_host.c_str(), &ca, alt_names_for(options.cert_host));
    } else {
        // The stored server pair is moved out, leaving server empty; server is not read after
        // this.
        presented = std::move(server);
    }
    if (!presented.cert) {
        print_errors("unable to make the presented certificate");
        return nullptr;
    }

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // Any failure frees the context and returns null. The use_certificate and use_PrivateKey calls
    // take their own references, so the issued pointers freed on return do not free what the
    // context holds. check_private_key confirms that the key matches the certificate.
    if (!ctx || SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate(ctx, presented.cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, presented.key.get()) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        print_errors("unable to set up the TLS context");
        if (ctx) SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}
