#pragma once
// A request the hosted tour database would refuse: carries the HTTP status and
// the message of its {"errors":[{"message": ...}]} answer.
#include <stdexcept>
#include <string>

namespace LocalDb {

class RequestError : public std::runtime_error {
public:
    RequestError(int status, const std::string& message) : std::runtime_error(message), status(status) {}
    int Status() const { return status; }

private:
    int status;
};

} // namespace LocalDb
