#pragma once
// A self-made TLS certificate for local servers on this machine: an EC P-256
// key and a self-signed certificate for 127.0.0.1, ::1 and localhost that also
// serves as the CA file its clients trust. Main-thread or any thread; plain data.
#include <filesystem>
#include <string>

namespace Tools {

struct SelfSignedCertificate {
    std::string certificatePem;
    std::string privateKeyPem;

    // A new key and certificate, valid from an hour ago for daysValid days.
    // Throws std::runtime_error when OpenSSL fails.
    static SelfSignedCertificate Generate(int daysValid = 825);

    // Writes both files (the key readable by the user only), each replaced
    // atomically; throws std::runtime_error or std::filesystem_error on failure.
    void WriteTo(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile) const;

    // Reads a pair written before; throws std::runtime_error when either file is missing.
    static SelfSignedCertificate ReadFrom(const std::filesystem::path& certificateFile,
                                          const std::filesystem::path& keyFile);
};

} // namespace Tools
