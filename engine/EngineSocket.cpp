/*
 * Accepts a single TCP connection on the loopback interface and checks that it comes from the
 * expected process. Open binds a port chosen by the kernel; AcceptOne then waits in short slices,
 * closes the listener and looks up the peer's socket in /proc. The check joins two views:
 * /proc/net/tcp turns the address pair into an inode, and the process's descriptor links show
 * whether it holds that inode. Another connection needs another Open.
 */
#include "engine/EngineSocket.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace kalvano {

namespace {

// The longest single wait in AcceptOne, and so roughly how late a giveUp request can be noticed.
constexpr std::chrono::milliseconds kAcceptSlice{20};

// One "ADDR:PORT" field of /proc/net/tcp: the address as the kernel holds it
// (network order, printed as a host integer) and the port in host order.
bool ParseProcAddress(std::string_view field, std::uint32_t& address, unsigned& port) {
    // "0100007F:1F90" gives address 0x0100007F and port 8080. The address compares directly with
    // s_addr, without ntohl, while a port from a sockaddr needs ntohs first. On false the outputs
    // may be partly set.
    auto colon = field.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    auto a = std::from_chars(field.data(), field.data() + colon, address, 16);
    auto p = std::from_chars(field.data() + colon + 1, field.data() + field.size(), port, 16);
    return a.ec == std::errc() && p.ec == std::errc();
}

// The inode of the loopback socket whose local end is local and whose remote
// end is remote, from /proc/net/tcp; 0 when there is none.
unsigned long FindSocketInode(const sockaddr_in& local, const sockaddr_in& remote) {
    // The "e" opens the file close-on-exec, so a child started meanwhile by another thread doesn't
    // inherit it.
    FILE* file = std::fopen("/proc/net/tcp", "re");
    if (!file) {
        return 0;
    }
    unsigned long found = 0;
    char line[512];
    bool header = true;
    while (std::fgets(line, sizeof line, file)) {
        if (header) {
            header = false;
            continue;
        }
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
        std::string_view rest(line);
        // The fields are views into line and hold only until the next fgets. The column pairs
        // joined by a colon count as one field each, which puts the inode at index 9. Shorter
        // lines are skipped.
        std::string_view fields[10];
        int count = 0;
        while (count < 10) {
            auto start = rest.find_first_not_of(' ');
            if (start == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(start);
            auto end = rest.find_first_of(" \n");
            fields[count++] = rest.substr(0, end);
            if (end == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(end);
        }
        if (count < 10) {
            continue;
        }
        std::uint32_t la = 0, ra = 0;
        unsigned lp = 0, rp = 0;
        if (!ParseProcAddress(fields[1], la, lp) || !ParseProcAddress(fields[2], ra, rp)) {
            continue;
        }
        // Both ends must match: the two sockets of a loopback connection have separate entries
        // with the addresses swapped, and only one is the wanted end.
        if (la == local.sin_addr.s_addr && lp == ntohs(local.sin_port) &&
            ra == remote.sin_addr.s_addr && rp == ntohs(remote.sin_port)) {
            unsigned long inode = 0;
            auto r = std::from_chars(fields[9].data(), fields[9].data() + fields[9].size(), inode);
            if (r.ec == std::errc()) {
                found = inode;
            }
            break;
        }
    }
    std::fclose(file);
    return found;
}

}  // namespace

// Starts afresh by closing a listener that is still open. On failure error holds errno and the
// object is closed again.
bool EngineListener::Open(int& error) {
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = errno;
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one, and port_
    // keeps it in host order.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Saved before Close, which may change errno.
        error = errno;
        Close();
        return false;
    }
    port_ = ntohs(address.sin_port);
    return true;
}

void EngineListener::Close() {
    if (fd_ >= 0) {
        close(fd_);
        // The -1 makes a repeated Close harmless and also ends AcceptOne's loop condition.
        fd_ = -1;
    }
}

// Returns a connected, non-blocking socket owned by the caller, or -1 with the reason in error.
// The listener is closed in either case. Called without an open listener, it skips the loop and
// reports ETIMEDOUT.
int EngineListener::AcceptOne(pid_t owner, std::chrono::milliseconds timeout,
                              const std::function<bool()>& giveUp, int& error) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + timeout;
    int connected = -1;
    error = ETIMEDOUT;
    while (fd_ >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            error = ETIMEDOUT;
            break;
        }
        pollfd p{fd_, POLLIN, 0};
        // Waits for the shorter of the two: with 250 ms left it polls for 20, with 7 left for 7.
        // An interrupted poll goes on to the giveUp test and the next round.
        int r = poll(&p, 1, static_cast<int>(std::min(left, kAcceptSlice).count()));
        if (r < 0 && errno != EINTR) {
            error = errno;
            break;
        }
        if (r > 0) {
            // The flags apply to the new socket; accept4 doesn't take them over from the listener
            // on Linux.
            connected = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (connected >= 0) {
                break;
            }
            // These errors concern one attempt, for example a client that withdrew before it was
            // accepted, so the wait goes on.
            if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) {
                error = errno;
                break;
            }
        }
        // Asked only in a round that brought no connection, so one that is already there wins over
        // giving up. An empty function means that only the time limit applies.
        if (giveUp && giveUp()) {
            error = ECONNREFUSED;
            break;
        }
    }
    Close();
    if (connected < 0) {
        return -1;
    }
    // A connection from another process ends the attempt with EPERM; there is no second try, as
    // the listener is already closed.
    if (!PeerSocketBelongsTo(connected, owner)) {
        close(connected);
        error = EPERM;
        return -1;
    }
    error = 0;
    return connected;
}

// Only pid's own descriptor table is searched, so a socket held just by a child of that process
// doesn't count. False also covers lookups that fail, such as a process that has gone or whose
// descriptors may not be listed.
bool PeerSocketBelongsTo(int connectedFd, pid_t pid) {
    sockaddr_in ours{}, theirs{};
    socklen_t a = sizeof ours, b = sizeof theirs;
    if (getsockname(connectedFd, reinterpret_cast<sockaddr*>(&ours), &a) != 0 ||
        getpeername(connectedFd, reinterpret_cast<sockaddr*>(&theirs), &b) != 0 ||
        ours.sin_family != AF_INET || theirs.sin_family != AF_INET) {
        return false;
    }
    // The peer's socket has their address as local end and ours as remote.
    unsigned long inode = FindSocketInode(theirs, ours);
    if (inode == 0) {
        return false;
    }
    // The link text of a socket descriptor in /proc: inode 48213 gives "socket:[48213]".
    std::string wanted = "socket:[" + std::to_string(inode) + "]";
    std::string dirPath = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(dirPath.c_str());
    if (!dir) {
        return false;
    }
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::string link = dirPath + "/" + entry->d_name;
        char target[128];
        // readlink adds no terminating zero, so the comparison uses n. A target cut off at 128
        // bytes is longer than wanted and can't match by mistake.
        ssize_t n = readlink(link.c_str(), target, sizeof target);
        if (n > 0 && std::string_view(target, static_cast<std::size_t>(n)) == wanted) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Asks for immediate acknowledgements. Linux doesn't keep this setting for good, so it has to be
// renewed where it matters. The result is ignored: on failure only the timing of acknowledgements
// differs.
void SetQuickAck(int fd) {
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

}  // namespace kalvano
