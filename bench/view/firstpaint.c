/* Start-up to the first painted window, timed on the X server's side.
 *
 * Watches the root window for new top-level windows (MapNotify, splash
 * windows included) and for drawing on the screen (DAMAGE), then starts the
 * program and prints, in milliseconds from the exec:
 *   map    the first top-level window of the program mapped,
 *   paint  the first drawing by the program inside a mapped window: the
 *          server's fill of a new window with its background colour is not
 *          the program's drawing, so a window counts as drawn once its
 *          pixels are not all one colour,
 *   quiet  the last drawing before the screen stayed unchanged for 300 ms
 *          while the program was idle (a long synchronous step, such as
 *          reading a large file, keeps it busy and is waited for),
 *   rss    the most memory the program held resident, in MB,
 * and then a line for each top-level window: its size, when it was mapped
 * and when it was first drawn in.
 * Usage: firstpaint PROGRAM [ARGS...]   (DISPLAY must name a server with
 * the DAMAGE extension, such as Xvfb; nothing else should draw meanwhile.)
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

typedef struct {
    int x, y, width, height;
    double mapAt, paintAt;
} Box;

/* CPU time of every thread of the process so far, in ms (the scheduler's
   count). */
static double CpuMs(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (!tasks) return -1;
    double total = 0;
    for (struct dirent* entry; (entry = readdir(tasks));) {
        if (entry->d_name[0] == '.') continue;
        char file[128];
        snprintf(file, sizeof file, "%s/%s/schedstat", path, entry->d_name);
        FILE* in = fopen(file, "r");
        if (!in) continue;
        unsigned long long ns = 0;
        if (fscanf(in, "%llu", &ns) == 1) total += ns / 1e6;
        fclose(in);
    }
    closedir(tasks);
    return total;
}

/* The most memory the process held resident so far, in MB. */
static double PeakRssMb(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* in = fopen(path, "r");
    if (!in) return -1;
    char line[256];
    double kb = -1;
    while (fgets(line, sizeof line, in))
        if (sscanf(line, "VmHWM: %lf", &kb) == 1) break;
    fclose(in);
    return kb < 0 ? -1 : kb / 1024;
}

/* Has the program drawn in this window: are its pixels on the screen other
   than one colour? */
static int Drawn(Display* display, Window root, const Box* b) {
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);
    int x0 = b->x < 0 ? 0 : b->x, y0 = b->y < 0 ? 0 : b->y;
    int x1 = b->x + b->width, y1 = b->y + b->height;
    if (x1 > screen.width) x1 = screen.width;
    if (y1 > screen.height) y1 = screen.height;
    if (x1 <= x0 || y1 <= y0) return 0;
    XImage* image = XGetImage(display, root, x0, y0, (unsigned)(x1 - x0), (unsigned)(y1 - y0),
                              AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long first = XGetPixel(image, 0, 0);
    int drawn = 0;
    for (int y = 0; y < y1 - y0 && !drawn; ++y)
        for (int x = 0; x < x1 - x0; ++x)
            if (XGetPixel(image, x, y) != first) {
                drawn = 1;
                break;
            }
    XDestroyImage(image);
    return drawn;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: firstpaint PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "firstpaint: no display\n");
        return 2;
    }
    int damageEvent, damageError;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "firstpaint: the server has no DAMAGE extension\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);
    /* Drain what the server reports of the screen as it is now. */
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }

    const double start = Now();
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    Box mapped[64];
    int mappedCount = 0;
    double mapAt = -1, paintAt = -1, lastPaint = -1, peakRss = -1;
    /* Windows with drawing not yet looked at. */
    int pending[64] = {0};
    const int fd = ConnectionNumber(display);
    double busySince = -1, cpuThen = -1;
    for (;;) {
        if (!XPending(display)) {
            /* Coalesced: one look at each window drawn in since the last. */
            for (int i = 0; i < mappedCount; ++i) {
                if (!pending[i]) continue;
                pending[i] = 0;
                Box* b = &mapped[i];
                if (b->paintAt < 0 && Drawn(display, root, b)) b->paintAt = lastPaint;
                if (b->paintAt >= 0 && paintAt < 0) paintAt = b->paintAt;
            }
            const double now = Now();
            const double rss = PeakRssMb(pid);
            if (rss > peakRss) peakRss = rss;
            /* Quiet: nothing drawn for 300 ms, and the program used less
               than a tenth of a core in that time. */
            if (paintAt >= 0 && now - lastPaint > 300) {
                const double cpu = CpuMs(pid);
                if (busySince < 0 || cpu < 0) {
                    busySince = now;
                    cpuThen = cpu;
                } else if (now - busySince >= 300) {
                    if (cpu - cpuThen < 30) break;
                    busySince = now;
                    cpuThen = cpu;
                }
            } else {
                busySince = -1;
            }
            if (now - start > 20000) break;
            struct pollfd p = {fd, POLLIN, 0};
            poll(&p, 1, 10);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        const double at = Now();
        if (event.type == MapNotify && event.xmap.event == root) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) && mappedCount < 64) {
                mapped[mappedCount++] =
                    (Box){attributes.x, attributes.y, attributes.width, attributes.height, at, -1};
            }
            if (mapAt < 0) mapAt = at;
        } else if (event.type == damageEvent + XDamageNotify) {
            const XDamageNotifyEvent* notify = (const XDamageNotifyEvent*)&event;
            /* Later windows lie on top: the drawing belongs to the topmost. */
            for (int i = mappedCount - 1; i >= 0; --i) {
                Box* b = &mapped[i];
                const XRectangle* r = &notify->area;
                if (r->x < b->x + b->width && r->x + r->width > b->x && r->y < b->y + b->height &&
                    r->y + r->height > b->y) {
                    pending[i] = 1;
                    lastPaint = at;
                    break;
                }
            }
        }
    }
    kill(-pid, SIGTERM);
    waitpid(pid, NULL, 0);
    if (mapAt < 0 || paintAt < 0) {
        printf("map %s paint %s quiet -\n", mapAt < 0 ? "-" : "seen", "-");
        return 1;
    }
    printf("map %.1f paint %.1f quiet %.1f rss %.1f\n", mapAt - start, paintAt - start,
           lastPaint - start, peakRss);
    for (int i = 0; i < mappedCount; ++i) {
        const Box* b = &mapped[i];
        printf("window %dx%d map %.1f paint %.1f\n", b->width, b->height, b->mapAt - start,
               b->paintAt < 0 ? -1.0 : b->paintAt - start);
    }
    return 0;
}
