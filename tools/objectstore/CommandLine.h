#pragma once
// The command line of corvane-objectstore:
//
//   corvane-objectstore [--root DIR] [--port N] [--bucket NAME]...
//                       [--cdn-domain HOST[:PORT]] [--cdn-bucket NAME] [--cdn-origin-path PREFIX]
//                       [--key-pair ID=PUBLIC_KEY.pem]... [--cert FILE --cert-key FILE]
//                       [--header-timeout-ms N] [--body-timeout-ms N] [--write-timeout-ms N] [--workers N]
//                       [--seed BUCKET/KEY=FILE]...
//   corvane-objectstore --new-key-pair DIR
//   corvane-objectstore --new-certificate DIR
//
// The access key id and secret it accepts come from the environment
// (CORVANE_OBJECTSTORE_ACCESS_KEY_ID, CORVANE_OBJECTSTORE_SECRET_ACCESS_KEY),
// never from the command line, where other users could read them.
// --new-key-pair writes DIR/private.pem (readable by the user only) and
// DIR/public.pem for signing download links, and exits; --new-certificate
// writes DIR/key.pem and a self-signed DIR/cert.pem for --cert and --cert-key
// (clients trust cert.pem itself), and exits. A client has --header-timeout-ms (5000)
// from its connect to the end of its request headers, --body-timeout-ms (10000) for
// the body and --write-timeout-ms (30000) to take the answer; --workers (32) requests
// are served at once. --seed copies the file into the store as that object before
// serving (replacing one already there).
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace ObjectStore {

// Serves until waitForStop returns; the exit code.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::function<void()>& waitForStop);

} // namespace ObjectStore
