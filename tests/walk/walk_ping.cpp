// walk_ping WINDOW MS: how long the program that owns the window takes to answer the window
// manager's ping (_NET_WM_PING), in milliseconds; status 1 when it does not answer within MS. The
// answer comes from the program's event loop, so this is how long the program stands still.
// Only libxcb: it starts in a moment on a busy machine, many times a second.
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int ping(xcb_window_t window, int timeoutMs)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto intern = [&](const char *name) {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return atom;
    };
    const xcb_atom_t protocols = intern("WM_PROTOCOLS"), pingAtom = intern("_NET_WM_PING");
    // The client answers to the root window; this connection listens there beside the window manager.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const auto stamp = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = pingAtom;
    event.data.data32[1] = stamp;
    event.data.data32[2] = window;
    const auto sent = std::chrono::steady_clock::now();
    xcb_generic_error_t *error = xcb_request_check(
        c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event)));
    if (error) {
        std::fprintf(stderr, "cannot send a ping to window %u: X error %d\n", window, error->error_code);
        std::free(error);
        xcb_disconnect(c);
        return 2;
    }
    int status = 1;
    for (;;) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
        if (waited >= timeoutMs)
            break;
        xcb_generic_event_t *e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c))
                break;
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(timeoutMs - waited));
            continue;
        }
        if ((e->response_type & 0x7f) == static_cast<int>(XCB_CLIENT_MESSAGE)) {
            const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(e);
            if (m->data.data32[0] == pingAtom && m->data.data32[1] == stamp) {
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
                std::printf("%.1f\n", ms);
                status = 0;
                std::free(e);
                break;
            }
        }
        std::free(e);
    }
    xcb_disconnect(c);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: walk_ping WINDOW MS\n");
        return 2;
    }
    return ping(static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0)), std::atoi(argv[2]));
}
