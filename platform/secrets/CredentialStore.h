#pragma once
// The protected credential store: secrets by key (the saved login password). The desktop's secret
// service when one answers; otherwise a file in the persistent data folder encrypted with
// AES-256-GCM under a random key kept in a second file, both readable only by the user (0600).
// Secrets are never logged.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CredentialStore {
public:
    static bool store(std::string_view key, std::string_view secret);
    [[nodiscard]] static std::optional<std::string> load(std::string_view key);
    static bool erase(std::string_view key);
    // Skip the secret service (tests, and machines where it must not be asked).
    static void setUseSecretService(bool use);
};

} // namespace platform
