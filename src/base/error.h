// The setup's exceptions, by kind. Error is the base of what the system or
// the input can cause (a file, a registry key, a cabinet, a text); the step
// edges catch it and only it. A ProgramError is a mistake of the program
// and goes through every step edge to the top. Both keep their message in a
// std::string of their own: std::runtime_error would drag the library's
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

// A mistake of the program itself (an unknown control, key or variable name,
// a misused library call).
class ProgramError : public std::exception {
public:
    explicit ProgramError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Throws E(message): a call in place of a throw expression, whose
// allocation, construction and clean-up each site would hold (some 60 bytes
// of the stub a site).
template <class E>
[[noreturn]] void Raise(std::string message) {
    throw E(std::move(message));
}

}  // namespace sk
