#pragma once

// The running program's door for later starts. A start that finds a running program hands its
// files and intent options over a local socket and ends with the answer; the running program
// opens the files, carries out the intent and answers with what went wrong (nothing when all
// went well). One program per user session, so that every intent reaches the windows the user
// sees.
//
// The socket lives in the user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder,
// named with the user's id). A message is one line of JSON: {"arguments": [...]} with every file
// already made absolute by the sender; the answer is one line {"error": "..."}.
//
// Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "Platform/Foundation/UUID.hpp"

class QLocalServer;

namespace velorametrics {

class ProgramChannel : public QObject {
public:
    /// Handles the arguments of a later start (the program's name first) and gives the error
    /// text, empty when all went well.
    using Handler = std::function<std::string(const std::vector<std::string>& arguments)>;

    explicit ProgramChannel(QObject* parent = nullptr);
    ~ProgramChannel() override;

    /// The socket's path for this user.
    static std::string socketPath();

    /// Hands the arguments to a running program and waits up to `timeoutMs` for its answer: the
    /// error text (empty when done), or none when no program runs (or it does not answer).
    static std::optional<std::string> handOver(const std::vector<std::string>& arguments, int timeoutMs = 10000);

    /// The arguments with the files to open and the --file value made absolute against the
    /// current folder, so that the running program finds them from its own.
    static std::vector<std::string> withAbsoluteFiles(const std::vector<std::string>& arguments);

    /// The arguments with "--project <id>" of the frontmost project added to an intent that acts
    /// on a project and names none. Throws IntentCommandLineError when such an intent names none
    /// and no project is open.
    static std::vector<std::string> withFrontmostProject(std::vector<std::string> arguments,
                                                         const std::optional<platform::UUID>& frontmost);

    /// Listens for later starts; a stale socket left by a program that ended is replaced. False
    /// when the socket cannot be made (the program then runs on alone).
    bool listen(Handler handler);

private:
    void answerNext();

    QLocalServer* server_ = nullptr;
    Handler handler_;
};

} // namespace velorametrics
