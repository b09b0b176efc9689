// corvane-objectstore as the run script starts it: a child process on
// 127.0.0.1 with its credentials in the environment.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "tools/objectstore/tests/ObjectStoreFixture.h"

namespace ObjectStoreTests {
namespace {

class ChildStore {
public:
    explicit ChildStore(const std::filesystem::path& root) {
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe");
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("CORVANE_OBJECTSTORE_ACCESS_KEY_ID", AccessKeyId, 1);
            setenv("CORVANE_OBJECTSTORE_SECRET_ACCESS_KEY", Secret, 1);
            execl(CORVANE_OBJECTSTORE_EXECUTABLE, CORVANE_OBJECTSTORE_EXECUTABLE, "--root", root.c_str(),
                  "--port", "0", "--bucket", Bucket, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        stdoutFile = fdopen(out[0], "r");
        char line[512];
        // Blocks until the store has printed its address (or exited).
        while (fgets(line, sizeof line, stdoutFile)) {
            std::string text(line);
            auto at = text.find("listening on ");
            if (at != std::string::npos) {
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

} // namespace
} // namespace ObjectStoreTests
