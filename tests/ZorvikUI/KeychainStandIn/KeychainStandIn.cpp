// A stand-in of the desktop wallet's D-Bus service (org.kde.kwalletd5), which the keychain
// library reaches when no Secret Service library is installed: one wallet, kept in memory, for
// the accounts tests on a private session bus. With --silent it never answers a wallet's open,
// as a wallet that waits for a prompt nobody answers; with --refuse it refuses every write and
// removal; with --late write or --late remove it does the writes or the removals and answers them
// three seconds later. It says "ready" once its name is taken.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

class Wallet : public QDBusVirtualObject {
public:
    Wallet(bool silent, bool refuse, QString late) : silent_(silent), refuse_(refuse), late_(std::move(late)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        const auto key = [&] { return arguments.value(1).toString() + '/' + arguments.value(2).toString(); };
        const auto reply = [&](const QVariant& value) {
            const bool late = (late_ == "write" && member.startsWith("write")) || (late_ == "remove" && member == "removeEntry");
            if (!late) {
                connection.send(message.createReply(value));
                return;
            }
            QTimer::singleShot(3000, [connection, answer = message.createReply(value)] { connection.send(answer); });
        };
        if (member == "networkWallet" || member == "localWallet") {
            reply(QString("kdewallet"));
        } else if (member == "open") {
            if (silent_) return true; // the reply never comes
            reply(1);
        } else if (member == "isOpen" || member == "hasFolder" || member == "createFolder") {
            reply(true);
        } else if (member == "close") {
            reply(0);
        } else if (member == "hasEntry") {
            reply(entries_.contains(key()) || passwords_.contains(key()));
        } else if (member == "entryType") {
            // The wallet's kinds: 0 none, 1 password, 2 stream.
            reply(passwords_.contains(key()) ? 1 : entries_.contains(key()) ? 2 : 0);
        } else if (member == "readEntry") {
            reply(entries_.value(key()));
        } else if (member == "readPassword") {
            reply(passwords_.value(key()));
        } else if (refuse_ && (member.startsWith("write") || member == "removeEntry")) {
            reply(-1);
        } else if (member == "writeEntry") {
            passwords_.remove(key());
            entries_[key()] = arguments.value(3).toByteArray();
            reply(0);
        } else if (member == "writePassword") {
            entries_.remove(key());
            passwords_[key()] = arguments.value(3).toString();
            reply(0);
        } else if (member == "removeEntry") {
            entries_.remove(key());
            passwords_.remove(key());
            reply(0);
        } else {
            std::fprintf(stderr, "KeychainStandIn: no answer to %s\n", qPrintable(member));
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        }
        return true;
    }

private:
    bool silent_;
    bool refuse_;
    QString late_;
    QMap<QString, QByteArray> entries_;
    QMap<QString, QString> passwords_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const auto late = arguments.indexOf("--late");
    QDBusConnection bus = QDBusConnection::sessionBus();
    Wallet wallet(arguments.contains("--silent"), arguments.contains("--refuse"),
                  late > 0 ? arguments.value(late + 1) : QString());
    if (!bus.isConnected() || !bus.registerVirtualObject("/modules/kwalletd5", &wallet) ||
        !bus.registerService("org.kde.kwalletd5")) {
        std::fprintf(stderr, "KeychainStandIn: cannot serve on the session bus\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
