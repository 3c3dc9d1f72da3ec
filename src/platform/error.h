// The one base of the setup's exceptions. It keeps its message in a
// std::string of its own: std::runtime_error would drag the library's
// copy-on-write string into the stub.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace sk {

class Error : public std::exception {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A mistake of the program itself (an unknown control, key or variable name).
class ProgramError : public Error {
public:
    using Error::Error;
};

}  // namespace sk
