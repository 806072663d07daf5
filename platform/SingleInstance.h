#pragma once

// One running instance per user. The first start listens on a local socket
// that only this user can reach; a second start connects, sends its
// command line as UTF-16 text and waits until the first has handled it
// (which may include a question box), then exits.

#include <QLocalServer>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace kalvano::platform {

// The per-user socket name for an instance name ("Kalvano").
QString InstanceSocketName(const QString& instanceName);

class SingleInstance final : public QObject {
public:
    explicit SingleInstance(QString instanceName);
    ~SingleInstance() override;

    enum class Role { First, Second, Failed };

    // Becomes the first instance, or finds that another one runs. A socket
    // left behind by a crashed instance is taken over. Failed means the
    // name could be neither reached nor listened on.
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
