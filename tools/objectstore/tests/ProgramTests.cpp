// corvane-objectstore as the run script starts it: a child process on
// 127.0.0.1 with its credentials in the environment.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "tools/objectstore/tests/ObjectStoreFixture.h"

namespace ObjectStoreTests {
namespace {

// Runs the real executable for the lifetime of the object. The constructor returns once the
// program has printed its address or closed its output, so an empty origin means that it never
// came up. The destructor asks it to terminate and waits for it.
class ChildStore {
public:
    explicit ChildStore(const std::filesystem::path& root, std::vector<std::string> extra = {}) {
        // Port 0 lets the system pick a free port, which is why the address has to be read back
        // from the output.
        std::vector<std::string> args = {
            CORVANE_OBJECTSTORE_EXECUTABLE, "--root", root.string(), "--port", "0", "--bucket", Bucket};
        args.insert(args.end(), extra.begin(), extra.end());
        // These pointers refer into the strings of args, so args must not change from here until
        // execv. The closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe");
        pid = fork();
        if (pid == 0) {
            // After dup2 the child's standard output is the pipe, and both original descriptors
            // can go.
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("CORVANE_OBJECTSTORE_ACCESS_KEY_ID", AccessKeyId, 1);
            setenv("CORVANE_OBJECTSTORE_SECRET_ACCESS_KEY", Secret, 1);
            execv(CORVANE_OBJECTSTORE_EXECUTABLE, argv.data());
            // Reached only if execv fails. _exit ends the copy without running the test process's
            // exit handlers or flushing its buffers twice.
            _exit(127);
        }
        // The parent must drop its own write end, or fgets would never see the end of the output
        // and a refused start would hang the test.
        close(out[1]);
        stdoutFile = fdopen(out[0], "r");
        char line[512];
        // Blocks until the store has printed its address (or exited).
        while (fgets(line, sizeof line, stdoutFile)) {
            std::string text(line);
            auto at = text.find("listening on ");
            if (at != std::string::npos) {
                // "listening on " is 13 characters long; the address follows, with the line ending
                // that fgets keeps.
                origin = text.substr(at + 13);
                while (!origin.empty() && (origin.back() == '\n' || origin.back() == '\r'))
                    origin.pop_back();
                break;
            }
        }
    }
    ~ChildStore() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            // Waiting reaps the child and ensures that it is gone before a test reuses or removes
            // its folder.
            waitpid(pid, &status, 0);
        }
        if (stdoutFile)
            fclose(stdoutFile);
    }
    std::string origin;

private:
    pid_t pid = -1;
    FILE* stdoutFile = nullptr;
};

using ProgramTest = ObjectStoreFixture;

// The file check shows that the upload reached the child's folder and not the fixture's own
// server, which runs at the same time.
TEST_F(ProgramTest, TheProgramAcceptsASignedUploadAndRefusesAWrongSecret) {
    const auto childRoot = root / "child";
    ChildStore child(childRoot);
    ASSERT_FALSE(child.origin.empty());
    Net::ObjectStoreSettings settings;
    settings.endpoint = child.origin;
    settings.pathStyle = true;

    Net::ObjectStoreClient good(settings, {AccessKeyId, Secret}, &http);
    Await(good.PutObjectAsync(Bucket, "public/H/abcdef-photo.jpg", {'j', 'p', 'g'}));
    EXPECT_TRUE(std::filesystem::exists(childRoot / Bucket / "public/H/abcdef-photo.jpg"));

    Net::ObjectStoreClient bad(settings, {AccessKeyId, "wrong"}, &http);
    try {
        Await(bad.PutObjectAsync(Bucket, "public/H/other.jpg", {'x'}));
        ADD_FAILURE() << "the upload with a wrong secret was accepted";
    } catch (const Net::ObjectStoreException& e) {
        EXPECT_EQ(e.Code(), "SignatureDoesNotMatch");
    }
}

TEST_F(ProgramTest, SeededObjectsAreThereBeforeTheFirstRequestAndAnUnsafeKeyStopsTheStart) {
    const auto picture = root / "picture.jpg";
    std::ofstream(picture, std::ios::binary) << "jpeg bytes";
    const auto childRoot = root / "seeded";
    {
        // The file is read with no request sent, so the seed must have been stored by the time the
        // address was printed.
        ChildStore child(childRoot,
                         {"--seed", std::string("demo-pictures/harbour/dusk.jpg=") + picture.string()});
        ASSERT_FALSE(child.origin.empty());
        std::ifstream in(childRoot / "demo-pictures" / "harbour" / "dusk.jpg", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes, "jpeg bytes");
    }
    // A seed reads bucket/key=file. The three cases are a key that climbs out, a source file that
    // does not exist and a target without a key.
    for (const std::string& seed : {std::string("demo-pictures/../../escape.jpg=") + picture.string(),
                                    std::string("demo-pictures/x.jpg=") + (root / "missing.jpg").string(),
                                    std::string("no-key=") + picture.string()}) {
        ChildStore child(root / "refused", {"--seed", seed});
        EXPECT_TRUE(child.origin.empty()) << seed;
    }
    // From root/refused/demo-pictures, the two ".." steps of the first seed would have led to
    // exactly this file.
    EXPECT_FALSE(std::filesystem::exists(root / "escape.jpg"));
}

} // namespace
} // namespace ObjectStoreTests
