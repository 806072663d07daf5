#pragma once

// One running instance per user. The first start holds a lock on a file and
// listens on a local socket beside it, in a folder only this user can enter
// (the runtime folder, else a 0700 folder of our own under the cache or
// temporary folder), so no other user can take the name first and receive
// our file paths; a second start finds the lock taken, connects, sends its
// command line as UTF-16 text and waits until the first has handled it
// (which may include a question box), then exits. Plain sockets with Qt's
// socket notifiers: the program needs nothing else of a network library.

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kalvano::platform {

// The absolute socket path for an instance name ("Kalvano") in a folder
// that only this user can enter; empty when no such folder can be had.
QString InstanceSocketName(const QString& instanceName);

// True when path is a real folder (not a link) owned by this user that
// nobody else may enter or write to.
bool IsPrivateFolder(const QString& path);

// Outside a desktop session (as root through su or sudo, in a container) no
// runtime folder is set, and Qt would say so on every start before falling
// back to its own. Before Qt starts: makes that same private folder
// (runtime-USER in the temporary folder) and names it quietly. One that is
// not ours and shut stays unused, and Qt then speaks.
void SetRuntimeFolderIfMissing();

class SingleInstance final : public QObject {
  public:
    explicit SingleInstance(QString instanceName);
    ~SingleInstance() override;

    enum class Role { First, Second, Failed };

    // Becomes the first instance, or finds that another one runs. The lock
    // dies with its process, so a socket left behind by a crashed instance
    // is taken over. Failed means there is no private folder, or the lock
    // or the socket could not be made there.
    Role Acquire();

    // Second instance: hands the command line over (empty: only raise the
    // window) and waits for the first to answer. False when it could not
    // be delivered.
    bool HandOver(const std::u16string& commandLine, int timeoutMs);

    // First instance: called on the UI thread for each hand-over; the
    // second start is answered when it returns. Hand-overs that arrived
    // before there was a receiver are passed to it now, in their order.
    void SetReceiver(std::function<void(const std::u16string& commandLine)> receiver);

  private:
    struct Connection;
    void OnConnection();
    void OnReadable(Connection* connection);
    void Deliver(Connection* connection);
    void Drop(Connection* connection);

    QString socketName_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::unique_ptr<QSocketNotifier> listenNotifier_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::function<void(const std::u16string&)> receiver_;
};

}  // namespace kalvano::platform
