#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "io/File.h"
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

// A socket path must fit sockaddr_un with its terminating zero.
bool FitsSocketAddress(const QString& path) {
    return static_cast<std::size_t>(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path);
}

bool ToAddress(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = QFile::encodeName(path);
    if (static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path) return false;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

// Waits until fd is ready for events or the deadline passes.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, events, 0};
        const int ready =
            ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// folder/leaf, created with 0700 when missing; empty unless the result is a
// private folder (one made by someone else, or left open, is not used).
QString OwnFolder(const QString& parent, const QString& leaf) {
    if (parent.isEmpty() || !QDir::isAbsolutePath(parent) || !QDir().mkpath(parent))
        return QString();
    const QString path = QDir(parent).absoluteFilePath(leaf);
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return IsPrivateFolder(path) ? path : QString();
}

}  // namespace

bool IsPrivateFolder(const QString& path) {
    return kalvano::IsPrivateFolder(QFile::encodeName(path).toStdString());
}

void SetRuntimeFolderIfMissing() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const passwd* user = ::getpwuid(::getuid());
    const QString name = user != nullptr ? QFile::decodeName(user->pw_name)
                                         : QString::number(static_cast<qulonglong>(::getuid()));
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + name;
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return;
    if (IsPrivateFolder(folder)) qputenv("XDG_RUNTIME_DIR", path);
}

QString InstanceSocketName(const QString& instanceName) {
    // The runtime folder is made per user, 0700, by the session; it may be
    // reached through a link, but the folder itself must be ours and shut.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString resolved = QFileInfo(runtime).canonicalFilePath();
        const QString path = QDir(runtime).absoluteFilePath(instanceName);
        if (!resolved.isEmpty() && IsPrivateFolder(resolved) && FitsSocketAddress(path))
            return path;
    }
    // Without one, a folder of our own; the user id keeps users apart where
    // the parent is shared, as the temporary folder is.
    const QString leaf =
        QStringLiteral("kalvano-run-") + QString::number(static_cast<qulonglong>(::getuid()));
    for (const QString& parent :
         {QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
          QDir::tempPath()}) {
        const QString folder = OwnFolder(parent, leaf);
        if (folder.isEmpty()) continue;
        const QString path = QDir(folder).absoluteFilePath(instanceName);
        if (FitsSocketAddress(path)) return path;
    }
    return QString();
}

struct SingleInstance::Connection {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray buffer;
    // The whole command line is in; it waits for a receiver or is with it.
    bool complete = false;
    bool delivering = false;
};

SingleInstance::SingleInstance(QString instanceName)
    : socketName_(InstanceSocketName(instanceName)) {}

SingleInstance::~SingleInstance() {
    for (auto& connection : connections_) {
        connection->notifier.reset();
        ::close(connection->fd);
    }
    listenNotifier_.reset();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(QFile::encodeName(socketName_).constData());
    }
    // The lock file stays: removing it would let a third start lock a new
    // file while a second still holds the old one.
    if (lockFd_ >= 0) ::close(lockFd_);
}

SingleInstance::Role SingleInstance::Acquire() {
    if (socketName_.isEmpty() || lockFd_ >= 0) return Role::Failed;
    const QByteArray socketPath = QFile::encodeName(socketName_);
    const QByteArray lockPath = socketPath + ".lock";
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return Role::Failed;
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(lock);
        return error == EWOULDBLOCK ? Role::Second : Role::Failed;
    }
    // Whoever had the lock before is gone; a socket it left is stale.
    ::unlink(socketPath.constData());
    sockaddr_un address{};
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listening < 0 || !ToAddress(socketName_, address) ||
        ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketPath.constData(), 0600) != 0 || ::listen(listening, 16) != 0) {
        if (listening >= 0) ::close(listening);
        ::close(lock);
        return Role::Failed;
    }
    lockFd_ = lock;
    listenFd_ = listening;
    listenNotifier_ = std::make_unique<QSocketNotifier>(listenFd_, QSocketNotifier::Read);
    QObject::connect(listenNotifier_.get(), &QSocketNotifier::activated, this,
                     [this] { OnConnection(); });
    return Role::First;
}

bool SingleInstance::HandOver(const std::u16string& commandLine, int timeoutMs) {
    sockaddr_un address{};
    if (socketName_.isEmpty() || !ToAddress(socketName_, address)) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.Get() < 0) return false;
    if (::connect(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // A full backlog makes a local connect wait; a missing listener
        // (the first start is still coming up, or has just gone) does not.
        if (errno != EAGAIN && errno != EINPROGRESS) return false;
        if (!WaitFor(socket.Get(), POLLOUT, deadline)) return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return false;
    }
    const QByteArray frame = EncodeCommandLine(commandLine);
    for (qsizetype sent = 0; sent < frame.size();) {
        const ssize_t n = ::send(socket.Get(), frame.constData() + sent,
                                 static_cast<std::size_t>(frame.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(socket.Get(), POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    // The first instance may be asking the user about unsaved changes; the
    // answer comes when that is done.
    for (;;) {
        char answer = 0;
        const ssize_t n = ::recv(socket.Get(), &answer, 1, 0);
        if (n == 1) return true;
        if (n == 0) return false;
        if (errno == EINTR) continue;
        if (errno != EAGAIN || !WaitFor(socket.Get(), POLLIN, deadline)) return false;
    }
}

void SingleInstance::SetReceiver(std::function<void(const std::u16string& commandLine)> receiver) {
    receiver_ = std::move(receiver);
    // Delivering may run a nested event loop that adds or drops connections:
    // look the waiting ones up afresh each time.
    for (;;) {
        Connection* waiting = nullptr;
        for (auto& connection : connections_) {
            if (connection->complete && !connection->delivering) {
                waiting = connection.get();
                break;
            }
        }
        if (!waiting || !receiver_) return;
        Deliver(waiting);
    }
}

void SingleInstance::OnConnection() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Connection* raw = connection.get();
        QObject::connect(raw->notifier.get(), &QSocketNotifier::activated, this,
                         [this, raw] { OnReadable(raw); });
        connections_.push_back(std::move(connection));
    }
}

void SingleInstance::OnReadable(Connection* connection) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(connection->fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            connection->buffer.append(chunk, n);
            if (connection->buffer.size() > static_cast<qsizetype>(kMaxHandOverBytes) + 4) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        // The other side went away before its command line was complete.
        Drop(connection);
        return;
    }
    const QByteArray& buffer = connection->buffer;
    if (buffer.size() < 4) return;
    quint32 size = 0;
    for (int i = 0; i < 4; ++i)
        size |= static_cast<quint32>(static_cast<unsigned char>(buffer[i])) << (8 * i);
    if (size > kMaxHandOverBytes) {
        Drop(connection);
        return;
    }
    if (static_cast<quint32>(buffer.size() - 4) < size) return;
    connection->buffer.truncate(4 + size);
    connection->complete = true;
    connection->notifier->setEnabled(false);
    // During the splash there is no receiver yet; SetReceiver hands it on.
    if (receiver_) Deliver(connection);
}

void SingleInstance::Deliver(Connection* connection) {
    connection->delivering = true;
    const std::u16string text = DecodeCommandLine(connection->buffer.mid(4));
    receiver_(text);
    const char answer = 1;
    ::send(connection->fd, &answer, 1, MSG_NOSIGNAL);
    Drop(connection);
}

void SingleInstance::Drop(Connection* connection) {
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (it->get() != connection) continue;
        connection->notifier.reset();
        ::close(connection->fd);
        connections_.erase(it);
        return;
    }
}

}  // namespace kalvano::platform
