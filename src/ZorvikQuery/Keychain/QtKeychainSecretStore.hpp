#pragma once

// The secret store of the desktop keychain (QtKeychain: Secret Service or KWallet), with the
// insecure fallback to a plain file switched off. A separate library, so that the client itself
// stays free of Qt. Each call runs a keychain job on the main thread, started through the main
// queue, and waits on the calling worker for its answer until the caller's stop (then it throws
// `platform::CancellationError`) or the answer bound (then the call fails with a sentence). So a
// QCoreApplication must exist and its event loop run; without one every call fails (and reads
// give nothing), and so does a call on the main thread itself, which must never wait. Without a
// session bus there is no keychain: a write fails and says so, a removal finds nothing to remove.
// A write or removal is read back (a wallet's refusal may reach the library as a success), and
// one whose job answers after the bound, its caller told that it failed, is taken back: the
// earlier password (or none) is put back. The bound lies below the keychain library's own wait
// for the wallet (D-Bus's 25 s), after which the library ends a job as if the wallet had answered:
// such an end is no answer, and the wallet is watched for a while for doing the store or removal
// late, which is then taken back too.

#include <chrono>
#include <string>

#include "ZorvikQuery/AccountPasswords.hpp"

namespace zorvikquery {

class QtKeychainSecretStore final : public SecretStore {
public:
    /// `service`: the keychain's service attribute of the items (empty: none). `answerBound`: how
    /// long a call waits for the keychain's answer (a keychain may first ask the user to unlock it).
    static constexpr std::chrono::milliseconds defaultAnswerBound = std::chrono::seconds(20);
    explicit QtKeychainSecretStore(std::string service = {}, std::chrono::milliseconds answerBound = defaultAnswerBound);

    std::optional<platform::Data> read(const std::string& key, const std::stop_token& stop) override;
    Result write(const std::string& key, const platform::Data& secret, const std::stop_token& stop) override;
    Result remove(const std::string& key, const std::stop_token& stop) override;

    /// The keychain's jobs that did not answer within the bound and have not answered since;
    /// while there is one, every call fails at once (the keychain runs its jobs one at a time).
    static int hangingJobs();

private:
    std::string service_;
    std::chrono::milliseconds answerBound_;
};

} // namespace zorvikquery
