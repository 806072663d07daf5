#pragma once

// One running instance per user. The first start listens on a local socket
// in a folder only this user can enter (the runtime folder, else a 0700
// folder of our own under the cache or temporary folder), so no other user
// can take the name first and receive our file paths; a second start
// connects, sends its command line as UTF-16 text and waits until the first
// has handled it (which may include a question box), then exits.

#include <QLocalServer>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace kalvano::platform {

// The absolute socket path for an instance name ("Kalvano") in a folder
// that only this user can enter; empty when no such folder can be had.
QString InstanceSocketName(const QString& instanceName);

// True when path is a real folder (not a link) owned by this user that
// nobody else may enter or write to.
bool IsPrivateFolder(const QString& path);

class SingleInstance final : public QObject {
public:
    explicit SingleInstance(QString instanceName);
    ~SingleInstance() override;

    enum class Role { First, Second, Failed };

    // Becomes the first instance, or finds that another one runs. A socket
    // left behind by a crashed instance is taken over. Failed means the
    // name could be neither reached nor listened on, or that there is no
    // private folder to put it in.
    Role Acquire();

    // Second instance: hands the command line over (empty: only raise the
    // window) and waits for the first to answer. False when it could not
    // be delivered.
    bool HandOver(const std::u16string& commandLine, int timeoutMs);

    // First instance: called on the UI thread for each hand-over; the
    // second start is answered when it returns.
    void SetReceiver(std::function<void(const std::u16string& commandLine)> receiver) {
        receiver_ = std::move(receiver);
    }

private:
    void OnConnection();

    QString socketName_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void(const std::u16string&)> receiver_;
};

}  // namespace kalvano::platform
