// A GTP peer that misbehaves on purpose. Started by the engine tests in
// place of GNU Go, with the same arguments ("--mode gtp --gtp-connect
// 127.0.0.1:PORT --quiet") plus what the test asks for:
//   --fault NAME    how to misbehave (see Fault below); default: none
//   --log FILE      append every command line received to FILE
//   --genmove TEXT  what genmove answers after "=3 " (default D4)
// Without --fault, the environment variable KALVANO_FAULT_PEER_FAULT names
// the fault (for programs that find the peer as "gnugo" on PATH).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

namespace {

enum class Fault {
    None,
    Split,           // every reply a byte at a time
    Batch,           // replies held back and written together with genmove's
    CarriageReturn,  // "\r\n" line ends
    Long,            // a 5000-character version reply
    Garbage,         // bytes that are no reply before every reply
    Stale,           // an unasked "=3 A1" before the first reply
    ExitAtOnce,      // ends before connecting
    NeverConnect,    // sleeps without connecting
    CloseMidReply,   // genmove: half a reply, then the connection closes
    ErrorReply,      // genmove: "? ..."
    Hang,            // genmove: never answered
    Crash,           // genmove: abort()
    Foreign,         // a grandchild connects instead of the started process
    SlowGenmove,     // genmove answered after 300 ms
};

Fault ParseFault(std::string_view name) {
    struct Entry {
        const char* name;
        Fault fault;
    };
    static const Entry kFaults[] = {
        {"split", Fault::Split},
        {"batch", Fault::Batch},
        {"cr", Fault::CarriageReturn},
        {"long", Fault::Long},
        {"garbage", Fault::Garbage},
        {"stale", Fault::Stale},
        {"exit", Fault::ExitAtOnce},
        {"noconnect", Fault::NeverConnect},
        {"closemid", Fault::CloseMidReply},
        {"error", Fault::ErrorReply},
        {"hang", Fault::Hang},
        {"crash", Fault::Crash},
        {"foreign", Fault::Foreign},
        {"slowgenmove", Fault::SlowGenmove},
    };
    for (const Entry& e : kFaults) {
        if (name == e.name) {
            return e.fault;
        }
    }
    return Fault::None;
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n <= 0) {
            std::exit(0);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::exit(1);
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    Fault fault = Fault::None;
    if (const char* name = std::getenv("KALVANO_FAULT_PEER_FAULT")) {
        fault = ParseFault(name);
    }
    std::string logPath;
    std::string genmove = "D4";
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--gtp-connect") {
            std::string_view v = argv[++i];
            port = std::atoi(std::string(v.substr(v.rfind(':') + 1)).c_str());
        } else if (a == "--fault") {
            fault = ParseFault(argv[++i]);
        } else if (a == "--log") {
            logPath = argv[++i];
        } else if (a == "--genmove") {
            genmove = argv[++i];
        } else if (a == "--args-log") {
            // One line per start: every argument it was given.
            if (FILE* args = std::fopen(argv[++i], "a")) {
                for (int k = 1; k < argc; ++k) std::fprintf(args, k > 1 ? " %s" : "%s", argv[k]);
                std::fprintf(args, "\n");
                std::fclose(args);
            }
        }
    }
    if (fault == Fault::ExitAtOnce) {
        return 3;
    }
    if (fault == Fault::NeverConnect) {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }
    if (fault == Fault::Foreign) {
        if (fork() != 0) {
            std::this_thread::sleep_for(std::chrono::seconds(60));
            return 0;
        }
    }
    int fd = Connect(port);
    FILE* log = logPath.empty() ? nullptr : std::fopen(logPath.c_str(), "a");

    const char* end = fault == Fault::CarriageReturn ? "\r\n" : "\n";
    std::string held;
    bool first = true;
    auto reply = [&](const std::string& text) {
        std::string bytes = text + end + end;
        if (fault == Fault::Garbage) {
            bytes = std::string("\x01\xff\x00garbage \x7f", 13) + "\n" + bytes;
        }
        if (fault == Fault::Stale && first) {
            bytes = "=3 A1\n\n" + bytes;
        }
        first = false;
        if (fault == Fault::Split) {
            for (char c : bytes) {
                WriteAll(fd, std::string_view(&c, 1));
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        } else if (fault == Fault::Batch) {
            held += bytes;
        } else {
            WriteAll(fd, bytes);
        }
    };

    std::string input;
    char buffer[4096];
    while (true) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return 0;
        }
        input.append(buffer, static_cast<std::size_t>(n));
        std::size_t newline;
        while ((newline = input.find('\n')) != std::string::npos) {
            std::string line = input.substr(0, newline);
            input.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (log) {
                std::fprintf(log, "%s\n", line.c_str());
                std::fflush(log);
            }
            std::string id;
            std::size_t i = 0;
            while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
                id.push_back(line[i++]);
            }
            std::string_view command = std::string_view(line).substr(i);
            while (!command.empty() && command.front() == ' ') {
                command.remove_prefix(1);
            }
            if (command.rfind("version", 0) == 0) {
                reply(fault == Fault::Long ? "=" + id + " " + std::string(5000, 'x')
                                           : "=" + id + " 9.9");
            } else if (command.rfind("genmove", 0) == 0) {
                switch (fault) {
                    case Fault::CloseMidReply:
                        WriteAll(fd, "=" + id + " D");
                        return 0;
                    case Fault::ErrorReply:
                        reply("? cannot do that");
                        break;
                    case Fault::Hang:
                        break;
                    case Fault::Crash:
                        std::abort();
                    case Fault::SlowGenmove:
                        std::this_thread::sleep_for(std::chrono::milliseconds(300));
                        reply("=" + id + " " + genmove);
                        break;
                    default:
                        reply("=" + id + " " + genmove);
                        break;
                }
                if (fault == Fault::Batch) {
                    WriteAll(fd, held);
                    held.clear();
                }
            } else {
                reply("=" + id);
            }
        }
    }
}
