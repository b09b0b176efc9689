#pragma once
// Runtime permissions as the headset's operating system grants them.
// Requests are not awaited: the answer shows in a later
// HasUserAuthorizedPermission call. Main thread.
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Device {

class IPermissions {
public:
    virtual ~IPermissions() = default;
    virtual bool HasUserAuthorizedPermission(std::string_view permission) const = 0;
    virtual void RequestPermission(std::string_view permission) = 0;
};

// Linux has no runtime permissions: everything is granted. Requests are
// recorded so a run can show what the application asked for.
class LinuxPermissions final : public IPermissions {
public:
    bool HasUserAuthorizedPermission(std::string_view permission) const override;
    void RequestPermission(std::string_view permission) override;
    std::vector<std::string> Requests() const;

private:
    mutable std::mutex mutex;
    std::vector<std::string> requests;
};

// Test double: nothing is granted until granted here or answered. Each
// request is recorded and answered at once with the current answer.
class FakePermissions final : public IPermissions {
public:
    enum class Answer { Grant, Refuse, None };

    bool HasUserAuthorizedPermission(std::string_view permission) const override;
    void RequestPermission(std::string_view permission) override;

    void Grant(std::string_view permission);
    void Revoke(std::string_view permission);
    // How the user answers the following requests (default: Grant).
    void SetAnswer(Answer answer);
    std::vector<std::string> Requests() const;
    bool WasRefused(std::string_view permission) const;

private:
    mutable std::mutex mutex;
    std::set<std::string, std::less<>> granted;
    std::set<std::string, std::less<>> refused;
    std::vector<std::string> requests;
    Answer answer = Answer::Grant;
};

} // namespace Device
