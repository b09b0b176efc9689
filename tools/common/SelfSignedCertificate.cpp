/*
 * Makes a P-256 key and a certificate signed by that same key, keeps both as PEM text, and moves
 * the pair to and from disk. Generate works in memory alone: it fills in the certificate, signs it
 * last and copies the PEM out of memory BIOs. WriteTo and ReadFrom handle plain text and parse
 * nothing, so malformed PEM first shows where the text is used. OpenSSL objects sit in Owned
 * pointers, so they are freed when Fail throws halfway.
 */
#include "tools/common/SelfSignedCertificate.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace Tools {

namespace {

// One deleter type with an overload per OpenSSL type: unique_ptr picks the matching free function
// from the pointer it holds. A new type used with Owned needs its overload here.
struct Deleters {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Deleters>;

[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("certificate: ") + what);
}

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate stands as both issuer and subject, since it signs itself. "hash" for the key
    // identifier is computed from the subject's public key, so the key must be set before this
    // runs.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    // X509_add_ext stores a copy, so ext still owns and frees its own; -1 appends at the end.
    if (!ext || X509_add_ext(cert, ext.get(), -1) != 1)
        Fail("cannot add an extension");
}

std::string BioText(BIO* bio) {
    char* data = nullptr;
    // data points into the BIO's own memory, so the text is copied before the BIO is freed.
    long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("certificate: cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const std::filesystem::path& path, const std::string& text, bool secret) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // The temporary file sits beside the target, so the rename stays within one filesystem and
    // readers see the old file or the new one, not half of it.
    auto tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // The mode is narrowed before the text is written, and the rename carries it over to the
        // final name.
        if (secret)
            std::filesystem::permissions(
                tmp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                std::filesystem::perm_options::replace);
        out << text;
        // Buffered output can fail as late as the flush, so the stream is tested after it; a
        // failure leaves the target as it was.
        out.flush();
        if (!out)
            throw std::runtime_error("certificate: cannot write " + path.string());
    }
    std::filesystem::rename(tmp, path);
}

} // namespace

SelfSignedCertificate SelfSignedCertificate::Generate(int daysValid) {
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    if (!key)
        Fail("cannot make a key");
    Owned<X509> cert(X509_new());
    if (!cert)
        Fail("out of memory");
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        Fail("no random bytes");
    // Clearing the top bit keeps the serial within 127 bits: a first byte of 0x9c becomes 0x1c.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // Counted from now, not from notBefore: 825 days are 71,280,000 seconds. The cast comes first
    // so that the product is computed in long.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(daysValid) * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    // This pointer is into the certificate itself, so the entries added below change its subject
    // directly.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Corvane local services"), -1, -1, 0);
    // Copies the subject, so it must follow both entries; equal subject and issuer mark the
    // certificate as self-issued.
    X509_set_issuer_name(cert.get(), name);
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost");
    // The signature covers everything set above, so any new field or extension belongs before this
    // call.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        Fail("cannot sign");

    SelfSignedCertificate out;
    Owned<BIO> certBio(BIO_new(BIO_s_mem()));
    Owned<BIO> keyBio(BIO_new(BIO_s_mem()));
    if (!certBio || !keyBio || PEM_write_bio_X509(certBio.get(), cert.get()) != 1 ||
        PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        Fail("cannot write PEM");
    out.certificatePem = BioText(certBio.get());
    out.privateKeyPem = BioText(keyBio.get());
    return out;
}

void SelfSignedCertificate::WriteTo(const std::filesystem::path& certificateFile,
                                    const std::filesystem::path& keyFile) const {
    // The key goes first: if writing it throws, the certificate file has not been touched.
    WriteAll(keyFile, privateKeyPem, true);
    WriteAll(certificateFile, certificatePem, false);
}

SelfSignedCertificate SelfSignedCertificate::ReadFrom(const std::filesystem::path& certificateFile,
                                                      const std::filesystem::path& keyFile) {
    return SelfSignedCertificate{ReadAll(certificateFile), ReadAll(keyFile)};
}

} // namespace Tools
