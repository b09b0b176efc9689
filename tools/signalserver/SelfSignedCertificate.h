#pragma once
// A self-signed certificate for 127.0.0.1 and localhost, for serving TLS on this
// machine. Made once in a folder and reused on later starts. Any thread.
#include <string>

namespace SignalServer::SelfSignedCertificate {

struct Files {
    std::string certificateFile;
    std::string keyFile;
};

// Makes "signalserver-cert.pem" and "signalserver-key.pem" in dir unless both exist;
// the key file is readable by the user only. Throws std::runtime_error on failure.
Files Ensure(const std::string& dir);

} // namespace SignalServer::SelfSignedCertificate
