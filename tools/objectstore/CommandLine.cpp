/*
 * Turns command-line arguments into one of three actions: printing usage, writing a fresh key pair
 * or certificate to a directory, or running the object store server until the caller's wait
 * function returns. Run first parses everything into a ServerOptions and a list of seeds, and only
 * then touches the store or generates files. The two phases have separate catch blocks, so a bad
 * argument exits with 2 and the usage text, while an exception in the work itself exits with 1 and
 * just its message. The file helpers report trouble by throwing, and those catch blocks turn it
 * into exit codes.
 */
#include "tools/objectstore/CommandLine.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <sys/stat.h>

#include "tools/common/CommandLine.h"
#include "tools/objectstore/Crypto.h"
#include "tools/objectstore/Server.h"
#include "tools/objectstore/Store.h"

namespace ObjectStore {
namespace {

std::string Usage() {
    return "usage: corvane-objectstore [--root DIR] [--port N] [--bucket NAME]...\n"
           "         [--cdn-domain HOST[:PORT]] [--cdn-bucket NAME] [--cdn-origin-path PREFIX]\n"
           "         [--key-pair ID=PUBLIC_KEY.pem]... [--cert FILE --cert-key FILE]\n"
           "         [--header-timeout-ms N] [--body-timeout-ms N] [--write-timeout-ms N] [--workers N]\n"
           "         [--seed BUCKET/KEY=FILE]...\n"
           "       corvane-objectstore --new-key-pair DIR | --new-certificate DIR\n"
           "Credentials: CORVANE_OBJECTSTORE_ACCESS_KEY_ID and CORVANE_OBJECTSTORE_SECRET_ACCESS_KEY.\n" +
           Tools::HttpLimitsUsage();
}

// Reads the whole file into memory, byte for byte because of binary mode. A file that cannot be
// opened throws, while an empty one gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes to a temporary name beside the target and renames it at the end, so a failed write throws
// with the previous file at the path still intact.
void WriteFile(const std::filesystem::path& path, const std::string& text, std::filesystem::perms perms) {
    const auto temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // The permissions are set while the file is still empty. Done after the write, a private
        // key would sit on disk for a moment with the default mode.
        std::filesystem::permissions(temp, perms);
        out << text;
        // Buffered output may fail only when it is flushed, so the stream is checked after this
        // and not straight after the insertion.
        out.flush();
        if (!out)
            throw std::runtime_error("Cannot write " + path.string());
    }
    // The block above has closed the stream by now, so the renamed file is complete.
    std::filesystem::rename(temp, path);
}

// The private half readable by the user only, the public half by everyone; in that order.
void WritePair(const std::string& dir, const char* privateName, const std::string& privatePem,
               const char* publicName, const std::string& publicPem) {
    using std::filesystem::perms;
    WriteFile(std::filesystem::path(dir) / privateName, privatePem, perms::owner_read | perms::owner_write);
    WriteFile(std::filesystem::path(dir) / publicName, publicPem,
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
}

} // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::function<void()>& waitForStop) {
    ServerOptions options;
    options.root = "objectstore-data";
    std::string newKeyPairDir;
    std::string newCertificateDir;
    struct Seed {
        std::string bucket, key, file;
    };
    std::vector<Seed> seeds;
    try {
        Tools::Arguments reader(args);
        while (reader.Next()) {
            const std::string& arg = reader.Option();
            // Called only by branches whose option takes a value, since it consumes the next one
            // from the reader.
            auto value = [&] { return reader.Value(); };
            if (arg == "--help" || arg == "-h") {
                // Returns at once, so arguments after the help option are not looked at.
                out << Usage();
                return 0;
            } else if (arg == "--root") {
                options.root = value();
            } else if (arg == "--port") {
                options.port = std::stoi(value());
            } else if (arg == "--bucket") {
                options.buckets.push_back(value());
            } else if (arg == "--cdn-domain") {
                options.cdnDomain = value();
            } else if (arg == "--cdn-bucket") {
                options.cdnBucket = value();
            } else if (arg == "--cdn-origin-path") {
                options.cdnOriginPath = value();
            } else if (arg == "--key-pair") {
                const std::string pair = value();
                // Splits at the first equals sign, so the path may contain more of them but the ID
                // cannot. The PEM is read here during parsing, so an unreadable file exits with 2;
                // a repeated ID replaces the earlier key.
                const auto eq = pair.find('=');
                if (eq == std::string::npos || eq == 0)
                    throw std::invalid_argument("--key-pair takes ID=PUBLIC_KEY.pem");
                options.keyPairs[pair.substr(0, eq)] = ReadFile(pair.substr(eq + 1));
            } else if (arg == "--cert") {
                options.certificateFile = value();
            } else if (arg == "--cert-key") {
                options.privateKeyFile = value();
            } else if (arg == "--seed") {
                const std::string seed = value();
                const auto slash = seed.find('/');
                const auto eq = seed.find('=');
                // For "pics/a/b.png=x.png" the slash is at 4 and the equals sign at 12, giving
                // bucket "pics", key "a/b.png" and file "x.png". Requiring the equals sign at
                // slash + 2 or later rejects an empty key, as in "pics/=x.png", and a slash that
                // occurs only in the file part, as in "pics=dir/x.png".
                if (slash == std::string::npos || slash == 0 || eq == std::string::npos || eq < slash + 2 ||
                    eq + 1 == seed.size())
                    throw std::invalid_argument("--seed takes BUCKET/KEY=FILE");
                seeds.push_back(
                    {seed.substr(0, slash), seed.substr(slash + 1, eq - slash - 1), seed.substr(eq + 1)});
            } else if (arg == "--new-key-pair") {
                newKeyPairDir = value();
            } else if (arg == "--new-certificate") {
                newCertificateDir = value();
            } else if (Tools::ReadHttpLimitOption(arg, value, options.http)) {
            } else {
                throw std::invalid_argument("unknown option " + arg);
            }
        }
    } catch (const std::exception& e) {
        err << "corvane-objectstore: " << e.what() << "\n" << Usage();
        return 2;
    }

    try {
        // Both generating modes come before the credential check, so they work without the
        // environment variables. If both are given, only the certificate is written.
        if (!newCertificateDir.empty()) {
            std::filesystem::create_directories(newCertificateDir);
            const auto certificate = GenerateSelfSignedCertificate();
            WritePair(newCertificateDir, "key.pem", certificate.privateKeyPem, "cert.pem",
                      certificate.certificatePem);
            out << "corvane-objectstore: certificate written to " << newCertificateDir << "\n";
            return 0;
        }
        if (!newKeyPairDir.empty()) {
            std::filesystem::create_directories(newKeyPairDir);
            const auto pair = GenerateRsaKeyPair();
            WritePair(newKeyPairDir, "private.pem", pair.privateKeyPem, "public.pem", pair.publicKeyPem);
            out << "corvane-objectstore: key pair written to " << newKeyPairDir << "\n";
            return 0;
        }

        const char* id = std::getenv("CORVANE_OBJECTSTORE_ACCESS_KEY_ID");
        const char* secret = std::getenv("CORVANE_OBJECTSTORE_SECRET_ACCESS_KEY");
        // A variable that is set but empty is refused like an unset one; the null tests come first
        // because the dereferences rely on them.
        if (!id || !*id || !secret || !*secret) {
            err << "corvane-objectstore: set CORVANE_OBJECTSTORE_ACCESS_KEY_ID and "
                   "CORVANE_OBJECTSTORE_SECRET_ACCESS_KEY in the environment\n";
            return 2;
        }
        options.credentials[id] = secret;
        options.log = Tools::LineWriter(err, "");
        // Objects that are there before the first request, such as a demo's pictures.
        if (!seeds.empty()) {
            // This store lives only inside the block, so it is gone before the server is built on
            // the same root. Seed files are first read here, so a missing one exits with 1.
            Store store(options.root);
            for (const auto& seed : seeds) {
                // Several seeds may share a bucket, and the root may hold it from an earlier run,
                // so it is created only when absent.
                if (!store.HasBucket(seed.bucket))
                    store.CreateBucket(seed.bucket);
                store.Put(seed.bucket, seed.key, ReadFile(seed.file));
            }
        }
        // The options are moved away here, so credentials, log and all other settings must be in
        // place before this line.
        Server server(std::move(options));
        server.Start();
        // Printed only after Start has returned, and flushed by endl so that a process reading
        // this output through a pipe sees the line before the wait begins.
        out << "corvane-objectstore listening on " << server.Origin() << std::endl;
        waitForStop();
        server.Stop();
        return 0;
    } catch (const std::exception& e) {
        err << "corvane-objectstore: " << e.what() << "\n";
        return 1;
    }
}

} // namespace ObjectStore
