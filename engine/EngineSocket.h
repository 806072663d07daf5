#pragma once

// The engine's connection: Kalvano listens on 127.0.0.1 on a port the
// system picks, the engine connects to it, and exactly one connection is
// taken, from the engine process and nobody else.

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace kalvano {

// A listening socket on 127.0.0.1 with a system-chosen port, closed on
// destruction (and by AcceptOne).
class EngineListener {
  public:
    EngineListener() = default;
    ~EngineListener() { Close(); }
    EngineListener(const EngineListener&) = delete;
    EngineListener& operator=(const EngineListener&) = delete;

    // False, with errno's value in error, when no socket could be opened.
    bool Open(int& error);
    int Port() const { return port_; }

    // Waits up to timeout for one connection, then closes the listener
    // whatever happened. The connection is kept only when its peer socket is
    // open in process owner. Returns the connected socket (non-blocking,
    // close-on-exec), or -1 with error: ETIMEDOUT (no connection in time),
    // ECONNREFUSED (giveUp said the owner is gone), EPERM (somebody else
    // connected) or the socket call's errno. giveUp is asked every few
    // milliseconds.
    int AcceptOne(pid_t owner, std::chrono::milliseconds timeout,
                  const std::function<bool()>& giveUp, int& error);

    void Close();

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Does process pid hold the other end of this connected loopback socket?
// Looked up through /proc (the peer's socket inode among pid's open files).
bool PeerSocketBelongsTo(int connectedFd, pid_t pid);

// TCP_QUICKACK: acknowledge at once instead of delaying. The kernel drops
// the setting by itself, so it is set again before every read.
void SetQuickAck(int fd);

}  // namespace kalvano
