// A stand-in of the desktop wallet's D-Bus service (org.kde.kwalletd5), which the keychain
// library reaches when no Secret Service library is installed: one wallet, kept in memory, for
// the accounts tests on a private session bus. With --silent it never answers a wallet's open,
// as a wallet that waits for a prompt nobody answers; with --refuse it refuses every write and
// removal; with --late write or --late remove it does the writes or the removals late, as a
// wallet that first asks the user, and answers them then: three seconds later, or as many
// milliseconds as follow, and only the n-th of them when a number n follows that (the others
// at once). Meanwhile it answers every other call. It says "ready" once its name is taken.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

class Wallet : public QDBusVirtualObject {
public:
    Wallet(bool silent, bool refuse, QString late, int lateBy, int lateOnly)
        : silent_(silent), refuse_(refuse), late_(std::move(late)), lateBy_(lateBy), lateOnly_(lateOnly) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        const auto key = [&] { return arguments.value(1).toString() + '/' + arguments.value(2).toString(); };
        const auto reply = [&](const QVariant& value) { connection.send(message.createReply(value)); };
        // A write or removal: done and answered at once, or both later.
        const auto act = [&](std::function<void()> change) {
            const bool kind = (late_ == "write" && member.startsWith("write")) || (late_ == "remove" && member == "removeEntry");
            const bool late = kind && (lateOnly_ == 0 || ++lateCount_ == lateOnly_);
            if (!late) {
                change();
                reply(0);
                return;
            }
            QTimer::singleShot(lateBy_, [connection, change, answer = message.createReply(0)] {
                change();
                connection.send(answer);
            });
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
            act([this, key = key(), value = arguments.value(3).toByteArray()] {
                passwords_.remove(key);
                entries_[key] = value;
            });
        } else if (member == "writePassword") {
            act([this, key = key(), value = arguments.value(3).toString()] {
                entries_.remove(key);
                passwords_[key] = value;
            });
        } else if (member == "removeEntry") {
            act([this, key = key()] {
                entries_.remove(key);
                passwords_.remove(key);
            });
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
    int lateBy_;
    int lateOnly_;
    int lateCount_ = 0;
    QMap<QString, QByteArray> entries_;
    QMap<QString, QString> passwords_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const auto late = arguments.indexOf("--late");
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto number = [&](qsizetype at, int otherwise) {
        bool ok = false;
        const int value = late > 0 ? arguments.value(at).toInt(&ok) : 0;
        return ok ? value : otherwise;
    };
    Wallet wallet(arguments.contains("--silent"), arguments.contains("--refuse"),
                  late > 0 ? arguments.value(late + 1) : QString(), number(late + 2, 3000), number(late + 3, 0));
    if (!bus.isConnected() || !bus.registerVirtualObject("/modules/kwalletd5", &wallet) ||
        !bus.registerService("org.kde.kwalletd5")) {
        std::fprintf(stderr, "KeychainStandIn: cannot serve on the session bus\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
