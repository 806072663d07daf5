#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QVariant>
#include <cerrno>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/QtText.h"

namespace kalvano::platform {
namespace {

// The hand-over frame: a 32-bit little-endian byte count, then the text in
// UTF-16LE with its terminating zero. The answer is one byte.
constexpr quint32 kMaxHandOverBytes = 1 << 20;

QByteArray EncodeCommandLine(const std::u16string& text) {
    QByteArray body;
    for (char16_t unit : text) {
        body.append(static_cast<char>(unit & 0xFF));
        body.append(static_cast<char>(unit >> 8));
    }
    body.append('\0');
    body.append('\0');
    QByteArray frame;
    quint32 size = static_cast<quint32>(body.size());
    for (int i = 0; i < 4; ++i) frame.append(static_cast<char>((size >> (8 * i)) & 0xFF));
    return frame + body;
}

std::u16string DecodeCommandLine(const QByteArray& body) {
    std::u16string text;
    for (qsizetype i = 0; i + 1 < body.size(); i += 2) {
        char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(body[i]) |
                                              (static_cast<unsigned char>(body[i + 1]) << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

// A socket path must fit sockaddr_un; Qt binds in a temporary folder named
// after the path ("<path>.XXXXXX/s") before moving the socket into place.
bool FitsSocketAddress(const QString& path) {
    return static_cast<std::size_t>(QFile::encodeName(path).size()) + 16 < sizeof(sockaddr_un::sun_path);
}

// folder/leaf, created with 0700 when missing; empty unless the result is a
// private folder (one made by someone else, or left open, is not used).
QString OwnFolder(const QString& parent, const QString& leaf) {
    if (parent.isEmpty() || !QDir::isAbsolutePath(parent) || !QDir().mkpath(parent)) return QString();
    const QString path = QDir(parent).absoluteFilePath(leaf);
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) return QString();
    return IsPrivateFolder(path) ? path : QString();
}

}  // namespace

bool IsPrivateFolder(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

QString InstanceSocketName(const QString& instanceName) {
    // The runtime folder is made per user, 0700, by the session; it may be
    // reached through a link, but the folder itself must be ours and shut.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString resolved = QFileInfo(runtime).canonicalFilePath();
        const QString path = QDir(runtime).absoluteFilePath(instanceName);
        if (!resolved.isEmpty() && IsPrivateFolder(resolved) && FitsSocketAddress(path)) return path;
    }
    // Without one, a folder of our own; the user id keeps users apart where
    // the parent is shared, as the temporary folder is.
    const QString leaf = QStringLiteral("kalvano-run-") + QString::number(static_cast<qulonglong>(::getuid()));
    for (const QString& parent : {QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                                  QDir::tempPath()}) {
        const QString folder = OwnFolder(parent, leaf);
        if (folder.isEmpty()) continue;
        const QString path = QDir(folder).absoluteFilePath(instanceName);
        if (FitsSocketAddress(path)) return path;
    }
    return QString();
}

SingleInstance::SingleInstance(QString instanceName) : socketName_(InstanceSocketName(instanceName)) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::Acquire() {
    if (socketName_.isEmpty()) return Role::Failed;
    {
        QLocalSocket probe;
        probe.connectToServer(socketName_);
        if (probe.waitForConnected(1000)) {
            probe.disconnectFromServer();
            return Role::Second;
        }
    }
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketName_)) {
        // Nobody answered, so the socket file is a leftover: take it over.
        QLocalServer::removeServer(socketName_);
        if (!server_->listen(socketName_)) {
            server_.reset();
            return Role::Failed;
        }
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, this, [this] { OnConnection(); });
    return Role::First;
}

bool SingleInstance::HandOver(const std::u16string& commandLine, int timeoutMs) {
    if (socketName_.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(socketName_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(EncodeCommandLine(commandLine));
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The first instance may be asking the user about unsaved changes; the
    // answer comes when that is done.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    return true;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* raw = server_->nextPendingConnection()) {
        QPointer<QLocalSocket> socket(raw);
        QObject::connect(raw, &QLocalSocket::disconnected, raw, &QObject::deleteLater);
        QObject::connect(raw, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket) return;
            if (socket->property("handled").toBool()) return;
            QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
            if (buffer.size() < 4) {
                socket->setProperty("buffer", buffer);
                return;
            }
            quint32 size = 0;
            for (int i = 0; i < 4; ++i) size |= static_cast<quint32>(static_cast<unsigned char>(buffer[i])) << (8 * i);
            if (size > kMaxHandOverBytes) {
                socket->abort();
                return;
            }
            if (static_cast<quint32>(buffer.size() - 4) < size) {
                socket->setProperty("buffer", buffer);
                return;
            }
            socket->setProperty("handled", true);
            std::u16string text = DecodeCommandLine(buffer.mid(4, size));
            if (receiver_) receiver_(text);
            if (socket) {
                socket->write("\1", 1);
                socket->flush();
                socket->disconnectFromServer();
            }
        });
    }
}

}  // namespace kalvano::platform
