/* Start-up to the first painted window, timed on the X server's side.
 *
 * Watches the root window for new top-level windows (MapNotify, splash
 * windows included) and for drawing on the screen (DAMAGE), then starts the
 * program and prints, in milliseconds from the exec:
 *   map    the first top-level window of the program mapped,
 *   paint  the first drawing inside a mapped window after that,
 *   quiet  the last drawing before the screen stayed unchanged for 300 ms,
 * and then a line for each top-level window: its size, when it was mapped
 * and when it was first drawn in.
 * Usage: firstpaint PROGRAM [ARGS...]   (DISPLAY must name a server with
 * the DAMAGE extension, such as Xvfb; nothing else should draw meanwhile.)
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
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
    double mapAt = -1, paintAt = -1, lastPaint = -1;
    const int fd = ConnectionNumber(display);
    for (;;) {
        if (!XPending(display)) {
            const double now = Now();
            if (lastPaint >= 0 && now - lastPaint > 300) break;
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
                mapped[mappedCount++] = (Box){attributes.x, attributes.y, attributes.width, attributes.height, at, -1};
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
                    if (paintAt < 0) paintAt = at;
                    if (b->paintAt < 0) b->paintAt = at;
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
    printf("map %.1f paint %.1f quiet %.1f\n", mapAt - start, paintAt - start, lastPaint - start);
    for (int i = 0; i < mappedCount; ++i) {
        const Box* b = &mapped[i];
        printf("window %dx%d map %.1f paint %.1f\n", b->width, b->height, b->mapAt - start,
               b->paintAt < 0 ? -1.0 : b->paintAt - start);
    }
    return 0;
}
