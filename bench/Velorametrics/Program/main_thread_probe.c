/* Measures, from outside, how long a Qt program's main thread leaves its events unanswered: it
 * sends the program's window a _NET_WM_PING every interval (10 ms), which Qt answers on its main
 * thread by sending the message back to the root window, and records each answer's delay.
 *
 * Usage: main_thread_probe (--window ID | --pid PID [--title TEXT]) [--interval MS]
 *                          [--threshold MS] [--duration S]
 *
 * Prints, one a line, "ping <sent> <delay ms>" for each answer later than the threshold (sent: the
 * time of the ping in seconds since the epoch, for a script to tie it to its steps), and at the
 * end (after the duration, or on SIGINT/SIGTERM) "longest <delay ms> at <sent>", "pings <sent>
 * answered <answered>" and, when pings are still unanswered, "unanswered <sent> <age ms> (<n> pings)"
 * for the oldest of them. Exits 1
 * when the window cannot be found or the display not opened, 2 for a command line it cannot read.
 */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>

static volatile sig_atomic_t stopped = 0;
static void stop(int signal) { (void)signal; stopped = 1; }

static double now(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return result;
}

/* The property of a window as bytes (NUL-terminated), its length in `length`; NULL without it. */
static char* property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type, int* length) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), NULL);
    if (!reply || reply->type == XCB_ATOM_NONE) {
        free(reply);
        return NULL;
    }
    int size = xcb_get_property_value_length(reply);
    char* bytes = malloc((size_t)size + 1);
    memcpy(bytes, xcb_get_property_value(reply), (size_t)size);
    bytes[size] = 0;
    if (length) *length = size;
    free(reply);
    return bytes;
}

/* The first mapped window at or below `window` whose _NET_WM_PID is `pid` and whose title holds
 * `title` (any title when NULL); 0 for none. */
static xcb_window_t findWindow(xcb_connection_t* c, xcb_window_t window, uint32_t pid, const char* title,
                               xcb_atom_t pidAtom, xcb_atom_t nameAtom, xcb_atom_t utf8) {
    int length = 0;
    char* value = property(c, window, pidAtom, XCB_ATOM_CARDINAL, &length);
    if (value && length >= 4 && *(uint32_t*)value == pid) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), NULL);
        int mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        char* name = property(c, window, nameAtom, utf8, NULL);
        int named = !title || (name && strstr(name, title));
        free(name);
        free(value);
        if (mapped && named) return window;
    } else {
        free(value);
    }
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), NULL);
    if (!tree) return 0;
    xcb_window_t* children = xcb_query_tree_children(tree);
    xcb_window_t found = 0;
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
        found = findWindow(c, children[i], pid, title, pidAtom, nameAtom, utf8);
    free(tree);
    return found;
}

static int usage(void) {
    fprintf(stderr, "usage: main_thread_probe (--window ID | --pid PID [--title TEXT]) [--interval MS] "
                    "[--threshold MS] [--duration S]\n");
    return 2;
}

int main(int argc, char** argv) {
    unsigned long windowArgument = 0, pid = 0;
    const char* title = NULL;
    double interval = 10, threshold = 20, duration = 0;
    for (int i = 1; i < argc; ++i) {
        char* end = NULL;
        if (i + 1 >= argc) return usage();
        const char* option = argv[i];
        const char* value = argv[++i];
        errno = 0;
        if (!strcmp(option, "--window")) windowArgument = strtoul(value, &end, 0);
        else if (!strcmp(option, "--pid")) pid = strtoul(value, &end, 10);
        else if (!strcmp(option, "--title")) { title = value; continue; }
        else if (!strcmp(option, "--interval")) interval = strtod(value, &end);
        else if (!strcmp(option, "--threshold")) threshold = strtod(value, &end);
        else if (!strcmp(option, "--duration")) duration = strtod(value, &end);
        else return usage();
        if (errno || !end || *end || end == value) return usage();
    }
    if ((!windowArgument) == (!pid) || interval <= 0 || threshold < 0 || duration < 0) return usage();

    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "main_thread_probe: cannot open the display\n");
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS"), ping = atom(c, "_NET_WM_PING");
    xcb_window_t window = (xcb_window_t)windowArgument;
    if (pid) {
        window = findWindow(c, root, (uint32_t)pid, title, atom(c, "_NET_WM_PID"), atom(c, "_NET_WM_NAME"),
                            atom(c, "UTF8_STRING"));
        if (!window) {
            fprintf(stderr, "main_thread_probe: no window of process %lu%s%s\n", pid, title ? " titled " : "",
                    title ? title : "");
            return 1;
        }
    }
    /* The answers go to the root window, with (Sub)structureNotify among their masks. */
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    fprintf(stderr, "main_thread_probe: pinging window 0x%x every %.1f ms\n", window, interval);

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = stop;
    sigaction(SIGINT, &action, NULL);
    sigaction(SIGTERM, &action, NULL);

    /* The times of the pings, by number (real time for the printout, monotonic for the delays). */
    size_t capacity = 1 << 16, sent = 0, answered = 0;
    double* sentAt = malloc(capacity * sizeof *sentAt);
    double* sentAtReal = malloc(capacity * sizeof *sentAtReal);
    char* isAnswered = calloc(capacity, 1);
    double longest = 0, longestAt = 0;
    const double start = now(CLOCK_MONOTONIC);
    double next = start;
    setvbuf(stdout, NULL, _IOLBF, 0);
    while (!stopped && (duration == 0 || now(CLOCK_MONOTONIC) - start < duration)) {
        double t = now(CLOCK_MONOTONIC);
        if (t >= next) {
            if (sent == capacity) {
                capacity *= 2;
                sentAt = realloc(sentAt, capacity * sizeof *sentAt);
                sentAtReal = realloc(sentAtReal, capacity * sizeof *sentAtReal);
                isAnswered = realloc(isAnswered, capacity);
                memset(isAnswered + sent, 0, capacity - sent);
            }
            xcb_client_message_event_t message;
            memset(&message, 0, sizeof message);
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = protocols;
            message.data.data32[0] = ping;
            message.data.data32[1] = XCB_CURRENT_TIME;
            message.data.data32[2] = window;
            message.data.data32[3] = (uint32_t)sent; /* the number, sent back with the answer */
            message.data.data32[4] = 0x70726f62;     /* marks our pings among other clients' */
            sentAt[sent] = t;
            sentAtReal[sent] = now(CLOCK_REALTIME);
            ++sent;
            xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, (const char*)&message);
            xcb_flush(c);
            next += interval / 1000.0;
            if (next < t) next = t + interval / 1000.0; /* a late probe skips, it does not burst */
        }
        struct pollfd descriptor = {xcb_get_file_descriptor(c), POLLIN, 0};
        int wait = (int)((next - now(CLOCK_MONOTONIC)) * 1000.0);
        poll(&descriptor, 1, wait > 0 ? wait : 0);
        xcb_generic_event_t* event;
        while ((event = xcb_poll_for_event(c))) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const xcb_client_message_event_t* answer = (const xcb_client_message_event_t*)event;
                const uint32_t number = answer->data.data32[3];
                if (answer->window == root && answer->type == protocols && answer->data.data32[0] == ping &&
                    answer->data.data32[4] == 0x70726f62 && number < sent && !isAnswered[number]) {
                    isAnswered[number] = 1;
                    ++answered;
                    const double delay = (now(CLOCK_MONOTONIC) - sentAt[number]) * 1000.0;
                    if (delay > longest) {
                        longest = delay;
                        longestAt = sentAtReal[number];
                    }
                    if (delay > threshold) printf("ping %.3f %.1f\n", sentAtReal[number], delay);
                }
            }
            free(event);
        }
        if (xcb_connection_has_error(c)) {
            fprintf(stderr, "main_thread_probe: the display connection broke\n");
            break;
        }
    }
    printf("longest %.1f at %.3f\n", longest, longestAt);
    printf("pings %zu answered %zu\n", sent, answered);
    const double end = now(CLOCK_MONOTONIC);
    /* The last pings may be on their way; those older than the threshold count as unanswered,
     * the oldest of them telling how long the program has not answered. */
    size_t unanswered = 0, oldest = 0;
    for (size_t i = 0; i < sent; ++i)
        if (!isAnswered[i] && (end - sentAt[i]) * 1000.0 > threshold && !unanswered++) oldest = i;
    if (unanswered)
        printf("unanswered %.3f %.1f (%zu pings)\n", sentAtReal[oldest], (end - sentAt[oldest]) * 1000.0, unanswered);
    free(sentAt);
    free(sentAtReal);
    free(isAnswered);
    xcb_disconnect(c);
    return 0;
}
