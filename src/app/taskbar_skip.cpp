/*
 * Sets the EWMH skip-taskbar and skip-pager states on an X11 window through XCB. One function
 * writes them into the window's own _NET_WM_STATE property and keeps the states already there. The
 * other sends the window manager a _NET_WM_STATE client message asking it to add them. Both use
 * Qt's XCB connection and do nothing when the application has none.
 */
#include "app/taskbar_skip.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// XCB replies are allocated with malloc, so they are freed with std::free.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// These are the action and source fields of a _NET_WM_STATE request: 1 means add, and 1 marks a
// normal application as the sender.
constexpr std::uint32_t kNetWmStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;

xcb_connection_t *x11Connection()
{
    // Null without an application instance or when the platform is not X11.
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    // only_if_exists is 0, so a missing atom is created. A failed request gives XCB_ATOM_NONE.
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct SkipAtoms {
    xcb_atom_t state, skipTaskbar, skipPager;
};

SkipAtoms skipAtoms(xcb_connection_t *connection)
{
    return {atom(connection, "_NET_WM_STATE"), atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
            atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
}

} // namespace

void markSkipTaskbarBeforeMap(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const SkipAtoms atoms = skipAtoms(connection);
    std::vector<xcb_atom_t> states;
    // Reads up to 1024 32-bit values of the property, starting at offset 0.
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, id, atoms.state, XCB_ATOM_ATOM, 0, 1024), nullptr),
        &std::free);
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        // The value length is in bytes, so it is divided by 4 to count 32-bit atoms.
        states.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    // Each state is added only if it is missing, so calling this before every map never duplicates
    // them.
    for (xcb_atom_t wanted : {atoms.skipTaskbar, atoms.skipPager})
        if (std::find(states.begin(), states.end(), wanted) == states.end())
            states.push_back(wanted);
    // Replaces the whole property with the merged list.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms.state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}

void askSkipTaskbarOfManager(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    // The geometry reply gives the root window, which is where the request has to go.
    if (!geometry)
        return;
    const SkipAtoms atoms = skipAtoms(connection);
    // The event is always sent as 32 bytes.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atoms.state;
    message.data.data32[0] = kNetWmStateAdd;
    message.data.data32[1] = atoms.skipTaskbar;
    message.data.data32[2] = atoms.skipPager;
    message.data.data32[3] = kSourceApplication;
    // Sent to the root with the substructure masks, as EWMH state requests require; propagate is
    // 0.
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}
