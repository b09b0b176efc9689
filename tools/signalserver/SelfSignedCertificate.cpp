/*
 * Makes a P-256 key and a certificate signed with that same key, and stores both as PEM files in a
 * folder. Ensure returns the paths of an existing pair untouched; otherwise it builds the
 * certificate in memory, signs it, and only then writes the key and the certificate. Problems
 * found on the way leave through Fail as exceptions.
 */
#include "tools/signalserver/SelfSignedCertificate.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <sys/stat.h>

namespace SignalServer::SelfSignedCertificate {

namespace {

struct FileCloser {
    // unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("self-signed certificate: " + what); }

} // namespace

Files Ensure(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An error here is not checked: a folder that could not be made shows up below as a file that
    // cannot be written.
    fs::create_directories(dir, ec);
    Files files{(fs::path(dir) / "signalserver-cert.pem").string(), (fs::path(dir) / "signalserver-key.pem").string()};
    // One file alone is not enough, since a key and a certificate fit only as a pair; both are
    // then made anew.
    if (fs::exists(files.certificateFile) && fs::exists(files.keyFile))
        return files;

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!key)
        Fail("no key");
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!cert)
        Fail("no certificate");
    // X.509 versions count from zero: 2 means v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(std::time(nullptr)));
    // Starting a minute in the past tolerates a client whose clock runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 365 * 5);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext)
            Fail("no extension");
        // X509_add_ext stores a copy, so ext still has to be freed here.
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers everything set above, so it must come last.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        Fail("signing failed");

    {
        // The key is written readable by the user only, from its creation on.
        const mode_t old = umask(077);
        File out(std::fopen(files.keyFile.c_str(), "wb"));
        // Restored before the check below can throw.
        umask(old);
        if (!out || PEM_write_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
            Fail("cannot write " + files.keyFile);
    }
    File out(std::fopen(files.certificateFile.c_str(), "wb"));
    if (!out || PEM_write_X509(out.get(), cert.get()) != 1)
        Fail("cannot write " + files.certificateFile);
    return files;
}

} // namespace SignalServer::SelfSignedCertificate
