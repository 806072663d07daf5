/* The floor for a command-line tool's start-up: a C program that opens a
   file, reads all of it and exits. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    char buffer[65536];
    long total = 0;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) total += n;
    close(fd);
    return total >= 0 ? 0 : 1;
}
