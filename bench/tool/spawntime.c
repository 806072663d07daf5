/* spawntime RUNS PROGRAM [ARGS...]: starts the program RUNS times, one after
   the other, with its output thrown away, and prints the median and the
   lowest whole-process time (start to reaped) in milliseconds. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

/* Ascending order for qsort. Returning the difference as an int would make times less than 1 ms
   apart look equal. */
static int Compare(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fputs("usage: spawntime RUNS PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    /* Text that is not a number gives 0, which the next line turns away. */
    const int runs = atoi(argv[1]);
    if (runs < 1) return 2;
    double* times = malloc(sizeof(double) * (size_t)runs);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    /* These act in the child only, so this process can still print its result; one set serves all
       runs. */
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (int i = 0; i < runs; ++i) {
        struct timespec start, end;
        clock_gettime(CLOCK_MONOTONIC, &start);
        pid_t pid;
        if (posix_spawn(&pid, argv[2], &actions, NULL, argv + 2, environ) != 0) {
            perror(argv[2]);
            return 1;
        }
        int status;
        waitpid(pid, &status, 0);
        /* Read after waitpid, so the program's exit and reaping are included. */
        clock_gettime(CLOCK_MONOTONIC, &end);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "%s failed\n", argv[2]);
            return 1;
        }
        /* The nanosecond part may be negative: from 1.9 s to 2.1 s gives 1000 - 800 = 200 ms. */
        times[i] =
            (double)(end.tv_sec - start.tv_sec) * 1e3 + (double)(end.tv_nsec - start.tv_nsec) / 1e6;
    }
    qsort(times, (size_t)runs, sizeof(double), Compare);
    /* Needs the sorted array: 5 runs take times[2], 4 runs the mean of times[1] and times[2], and
       times[0] is the lowest. */
    printf("%.3f %.3f\n", runs % 2 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2,
           times[0]);
    return 0;
}
