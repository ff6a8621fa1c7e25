#pragma once

// The secret store of the desktop keychain (QtKeychain: Secret Service or KWallet), with the
// insecure fallback to a plain file switched off. A separate library, so that the client itself
// stays free of Qt. Each call runs a keychain job to its end in a local event loop, so a
// QCoreApplication must exist; without one every call fails (and reads give nothing).

#include <string>

#include "ZorvikQuery/AccountPasswords.hpp"

namespace zorvikquery {

class QtKeychainSecretStore final : public SecretStore {
public:
    /// `service`: the keychain's service attribute of the items (empty: none).
    explicit QtKeychainSecretStore(std::string service = {});

    std::optional<platform::Data> read(const std::string& key) override;
    Result write(const std::string& key, const platform::Data& secret) override;
    Result remove(const std::string& key) override;

private:
    std::string service_;
};

} // namespace zorvikquery
