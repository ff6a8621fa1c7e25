#include "Velorametrics/Shell/ProgramChannel.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/CommandLine/IntentCommandLine.hpp"

namespace velorametrics {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("edu.Marnwick.Vexa.Tolvo.Velorametrics", "ProgramChannel");
    return log;
}

/// A message or an answer is at most this long: a command line, not a file.
constexpr qint64 largestMessage = 1 << 20;

/// Reads one line from the socket, waiting up to `timeoutMs`; none when none came whole.
std::optional<QByteArray> readLine(QLocalSocket& socket, int timeoutMs) {
    QByteArray received;
    while (!received.contains('\n')) {
        if (received.size() > largestMessage) return std::nullopt;
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs)) return std::nullopt;
        received += socket.readAll();
    }
    return received.left(received.indexOf('\n'));
}

} // namespace

ProgramChannel::ProgramChannel(QObject* parent) : QObject(parent) {}

ProgramChannel::~ProgramChannel() {
    if (server_) server_->close();
}

std::string ProgramChannel::socketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && std::filesystem::is_directory(runtime))
        return (std::filesystem::path(runtime) / "velorametrics.socket").string();
    return (std::filesystem::path(QDir::tempPath().toStdString()) /
            ("velorametrics-" + std::to_string(::getuid()) + ".socket"))
        .string();
}

std::vector<std::string> ProgramChannel::withAbsoluteFiles(const std::vector<std::string>& arguments) {
    std::vector<std::string> result;
    const auto absolute = [](const std::string& file) { return std::filesystem::absolute(file).string(); };
    bool filesOnly = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        result.push_back(argument);
        if (i == 0) continue;
        if (filesOnly) {
            result.back() = absolute(argument);
        } else if (argument == "--") {
            filesOnly = true;
        } else if (const auto values = intentOptionValueCount(argument)) {
            for (int v = 0; v < *values && i + 1 < arguments.size(); ++v) {
                ++i;
                result.push_back(argument == "--file" ? absolute(arguments[i]) : arguments[i]);
            }
        } else if (!argument.starts_with("-")) {
            result.back() = absolute(argument);
        }
    }
    return result;
}

std::vector<std::string> ProgramChannel::withFrontmostProject(std::vector<std::string> arguments,
                                                              const std::optional<platform::UUID>& frontmost) {
    // The intents that act on a project; importing a reference database acts on none.
    static const char* const onProject[]{"--export-data",  "--import-data",    "--create-project",
                                          "--open-project-dialog", "--open-statistics", "--open-catalog"};
    std::optional<std::string> intent;
    bool named = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--project") named = true;
        for (const char* option : onProject)
            if (arguments[i] == option &&
                !(arguments[i] == "--import-data" && i + 1 < arguments.size() && arguments[i + 1] == "referenceDatabase"))
                intent = arguments[i];
    }
    if (!intent || named) return arguments;
    if (!frontmost)
        throw IntentCommandLineError(*intent + " acts on a project, and no project window is open: open one first, "
                                               "or name it with --project UUID (its project settings show the UUID)");
    arguments.push_back("--project");
    arguments.push_back(frontmost->uuidString());
    return arguments;
}

std::optional<std::string> ProgramChannel::handOver(const std::vector<std::string>& arguments, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath()));
    if (!socket.waitForConnected(1000)) return std::nullopt;
    const std::string message = nlohmann::json{{"arguments", arguments}}.dump() + "\n";
    socket.write(message.data(), static_cast<qint64>(message.size()));
    if (!socket.waitForBytesWritten(timeoutMs)) return std::nullopt;
    const auto line = readLine(socket, timeoutMs);
    if (!line) return std::nullopt;
    try {
        const auto answer = nlohmann::json::parse(line->toStdString());
        return answer.value("error", std::string());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool ProgramChannel::listen(Handler handler) {
    handler_ = std::move(handler);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = QString::fromStdString(socketPath());
    // A program that answers keeps the socket; one nobody answers on was left by a program that
    // ended, and is replaced.
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) return false;
    }
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        logger().error("No channel for later starts at {}: {}", path.toStdString(), server_->errorString().toStdString());
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &ProgramChannel::answerNext);
    return true;
}

void ProgramChannel::answerNext() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The message is read as it arrives.
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            *received += socket->readAll();
            if (received->size() > largestMessage) return socket->abort();
            const auto end = received->indexOf('\n');
            if (end < 0) return;
            std::string error;
            try {
                const auto message = nlohmann::json::parse(received->left(end).toStdString());
                const auto arguments = message.at("arguments").get<std::vector<std::string>>();
                error = handler_ ? handler_(arguments) : std::string("The program takes no requests.");
            } catch (const nlohmann::json::exception&) {
                error = "The request could not be read.";
            }
            const std::string answer = nlohmann::json{{"error", error}}.dump() + "\n";
            socket->write(answer.data(), static_cast<qint64>(answer.size()));
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

} // namespace velorametrics
