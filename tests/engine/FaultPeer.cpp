// A GTP peer that misbehaves on purpose. Started by the engine tests in
// place of GNU Go, with the same arguments ("--mode gtp --quiet") plus what
// the test asks for; it speaks GTP over its standard input and output:
//   --fault NAME    how to misbehave (see Fault below); default: none
//   --log FILE      append every command line received to FILE
//   --genmove TEXT  what genmove answers after "=3 " (default D4)
// Without --fault, the environment variable KALVANO_FAULT_PEER_FAULT names
// the fault (for programs that find the peer as "gnugo" on PATH).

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
    ExitAtOnce,      // ends at once with exit code 3
    Silent,          // reads commands and never answers one
    CloseMidReply,   // genmove: half a reply, then the connection closes
    ErrorReply,      // genmove: "? ..."
    Hang,            // genmove: never answered
    Crash,           // genmove: abort()
    SlowGenmove,     // genmove answered after 300 ms
    GarbageMove,     // genmove: a line that is no GTP reply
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
        {"silent", Fault::Silent},
        {"closemid", Fault::CloseMidReply},
        {"error", Fault::ErrorReply},
        {"hang", Fault::Hang},
        {"crash", Fault::Crash},
        {"slowgenmove", Fault::SlowGenmove},
        {"garbagemove", Fault::GarbageMove},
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

}  // namespace

int main(int argc, char** argv) {
    Fault fault = Fault::None;
    if (const char* name = std::getenv("KALVANO_FAULT_PEER_FAULT")) {
        fault = ParseFault(name);
    }
    std::string logPath;
    std::string genmove = "D4";
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--fault") {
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
    int in = STDIN_FILENO;
    int fd = STDOUT_FILENO;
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
        ssize_t n = read(in, buffer, sizeof buffer);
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
            if (fault == Fault::Silent) {
                continue;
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
                    case Fault::GarbageMove:
                        WriteAll(fd, "Hello there\n\n");
                        break;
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
