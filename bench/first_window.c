/* Starts a program and waits, on the X server, for its first mapped window
 * whose name begins with TITLE; prints the milliseconds from the start to
 * that map, then, SETTLE_MS later (the window painted and idle), the peak
 * resident memory of the process in KiB (VmHWM), and kills it.
 *   first_window TITLE SETTLE_MS TIMEOUT_S CMD [ARGS..]
 * Watching X costs the program under test nothing, where a second Wine
 * process polling for the window would compete with it for the CPU. Wine
 * execs its loader in place, so the pid started is the Windows process. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0; /* a window gone before it was asked about */
}

static int name_matches(Display* d, Window w, const char* title) {
    char* name = NULL;
    int ok = 0;
    if (XFetchName(d, w, &name) && name) {
        ok = strncmp(name, title, strlen(title)) == 0;
        XFree(name);
    }
    if (!ok) {
        XTextProperty p;
        Atom net = XInternAtom(d, "_NET_WM_NAME", False);
        if (XGetTextProperty(d, w, &p, net) && p.value) {
            ok = strncmp((const char*)p.value, title, strlen(title)) == 0;
            XFree(p.value);
        }
    }
    return ok;
}

static int viewable(Display* d, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

static long peak_kib(pid_t pid) {
    char path[64], line[256];
    long kib = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %ld", &kib) == 1) break;
    fclose(f);
    return kib;
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: first_window TITLE SETTLE_MS TIMEOUT_S CMD [ARGS..]\n");
        return 2;
    }
    const char* title = argv[1];
    int settle = atoi(argv[2]);
    double limit = atof(argv[3]) * 1e3;
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_window: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    double shown = -1;
    int fd = ConnectionNumber(d);
    while (shown < 0) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            Window w = 0;
            if (e.type == CreateNotify) {
                /* Wine may name a window after mapping it. */
                XSelectInput(d, e.xcreatewindow.window, PropertyChangeMask);
            } else if (e.type == MapNotify) {
                w = e.xmap.window;
            } else if (e.type == PropertyNotify) {
                w = e.xproperty.window;
            }
            if (w && name_matches(d, w, title) && viewable(d, w)) {
                shown = now_ms();
                break;
            }
        }
        if (shown >= 0) break;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "first_window: the program ended before its window was shown\n");
            return 1;
        }
        if (now_ms() - start > limit) {
            fprintf(stderr, "first_window: no window '%s' within %.0f s\n", title, limit / 1e3);
            kill(pid, SIGKILL);
            waitpid(pid, NULL, 0);
            return 1;
        }
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, 5);
    }
    usleep((useconds_t)settle * 1000);
    long kib = peak_kib(pid);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    printf("%.0f %ld\n", shown - start, kib);
    XCloseDisplay(d);
    return 0;
}
