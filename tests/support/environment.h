#pragma once
// An environment variable set (or removed) for one test, given back after it.
#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

class EnvironmentValue {
public:
    EnvironmentValue(const char* name, std::optional<std::string> value) : Name(name) {
        if (const char* old = std::getenv(name)) Old = old;
        Set(value);
    }
    ~EnvironmentValue() { Set(Old); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(Name, value->c_str(), 1);
        } else {
            ::unsetenv(Name);
        }
    }
    const char* Name;
    std::optional<std::string> Old;
};

}  // namespace testing_support
