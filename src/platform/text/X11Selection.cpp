#include "X11Selection.h"

#include <QGuiApplication>

#ifdef QUILMO_HAVE_XCB

#include <QDeadlineTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <poll.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quilmo::platform {

namespace {

// As long as Qt's own clipboard waits for an answer.
constexpr int kAnswerTimeoutMs = 5000;
// A property is read in pieces of this many 32-bit units (4 MiB).
constexpr uint32_t kPieceUnits = 1 << 20;
constexpr qsizetype kMaxTextBytes = qsizetype(1) << 30;

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t selectionOwner(xcb_connection_t* connection, xcb_atom_t selection)
{
    Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

// One conversion of a selection into a property of a window of our own,
// by the ICCCM's rules, incremental transfers included.
class SelectionRequest
{
public:
    SelectionRequest() : m_connection(xcb_connect(nullptr, &m_screenNumber)) {}
    ~SelectionRequest() { xcb_disconnect(m_connection); }
    SelectionRequest(const SelectionRequest&) = delete;
    SelectionRequest& operator=(const SelectionRequest&) = delete;

    // The selection's text as UTF-8 bytes, asked of the owner Qt sees.
    std::optional<QByteArray> read(const char* selectionName, xcb_window_t expectedOwner)
    {
        if (xcb_connection_has_error(m_connection) || !createWindow())
            return std::nullopt;
        const xcb_atom_t selection = internAtom(m_connection, selectionName);
        m_property = internAtom(m_connection, "QUILMO_SELECTION");
        m_incremental = internAtom(m_connection, "INCR");
        // DISPLAY may name another server than Qt's (started with -display).
        if (selection == XCB_ATOM_NONE || selectionOwner(m_connection, selection) != expectedOwner)
            return std::nullopt;
        // Owners differ in which type they answer with; only UTF-8 is taken.
        m_utf8Types = {internAtom(m_connection, "UTF8_STRING"),
                       internAtom(m_connection, "text/plain;charset=utf-8")};
        for (const xcb_atom_t target : m_utf8Types) {
            xcb_convert_selection(m_connection, m_window, selection, target, m_property, XCB_CURRENT_TIME);
            xcb_flush(m_connection);
            Reply<xcb_generic_event_t> event = waitFor([this](const xcb_generic_event_t* event) {
                return (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                       reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor == m_window;
            });
            if (!event)
                return std::nullopt;
            if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property == XCB_ATOM_NONE)
                continue;
            xcb_atom_t type = XCB_ATOM_NONE;
            std::optional<QByteArray> value = takeProperty(&type);
            if (value && type == m_incremental)
                return takeIncrements();
            return isUtf8(type) ? value : std::nullopt;
        }
        return std::nullopt;
    }

private:
    bool isUtf8(xcb_atom_t type) const
    {
        return type != XCB_ATOM_NONE && (type == m_utf8Types[0] || type == m_utf8Types[1]);
    }

    bool createWindow()
    {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem == 0)
            return false;
        m_window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        return true;
    }

    // The next event the test takes, or none when the owner is silent too long.
    template <typename Test> Reply<xcb_generic_event_t> waitFor(Test&& wanted)
    {
        const QDeadlineTimer deadline(kAnswerTimeoutMs);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                Reply<xcb_generic_event_t> owned(event);
                if (wanted(event))
                    return owned;
            }
            if (xcb_connection_has_error(m_connection) || deadline.hasExpired())
                return nullptr;
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(deadline.remainingTime()));
        }
    }

    // Reads the property whole and deletes it, which tells an owner sending
    // in increments to send the next one.
    std::optional<QByteArray> takeProperty(xcb_atom_t* type)
    {
        QByteArray value;
        for (uint32_t offset = 0;;) {
            const auto cookie = xcb_get_property(m_connection, 0, m_window, m_property,
                                                 XCB_GET_PROPERTY_TYPE_ANY, offset, kPieceUnits);
            Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
            if (!reply)
                return std::nullopt;
            *type = reply->type;
            const int length = xcb_get_property_value_length(reply.get());
            if (value.size() + length > kMaxTextBytes)
                return std::nullopt;
            value.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
            if (reply->bytes_after == 0)
                break;
            offset += kPieceUnits;
        }
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_flush(m_connection);
        return value;
    }

    // Takes every piece up to the empty one that ends the transfer, those
    // of a text not taken too: an owner left halfway fails on the window
    // gone (xclip quits, and the clipboard is lost with it).
    std::optional<QByteArray> takeIncrements()
    {
        QByteArray text;
        bool taken = true;
        for (;;) {
            Reply<xcb_generic_event_t> event = waitFor([this](const xcb_generic_event_t* event) {
                if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                return change->window == m_window && change->atom == m_property &&
                       change->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!event)
                return std::nullopt;
            xcb_atom_t type = XCB_ATOM_NONE;
            const std::optional<QByteArray> piece = takeProperty(&type);
            if (!piece)
                return std::nullopt;
            if (piece->isEmpty())
                return taken ? std::optional(text) : std::nullopt;
            taken = taken && isUtf8(type) && text.size() + piece->size() <= kMaxTextBytes;
            if (taken)
                text += *piece;
            else
                text.clear();
        }
    }

    int m_screenNumber = 0;
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incremental = XCB_ATOM_NONE;
    std::array<xcb_atom_t, 2> m_utf8Types{};
};

} // namespace

std::optional<QByteArray> readX11SelectionText(QClipboard::Mode mode)
{
    const auto* x11 =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const bool own = mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
    if (x11 == nullptr || x11->connection() == nullptr || own)
        return std::nullopt;
    const char* selectionName = mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD";
    const xcb_window_t owner =
        selectionOwner(x11->connection(), internAtom(x11->connection(), selectionName));
    if (owner == XCB_WINDOW_NONE)
        return std::nullopt;
    return SelectionRequest().read(selectionName, owner);
}

} // namespace quilmo::platform

#else

namespace quilmo::platform {

std::optional<QByteArray> readX11SelectionText(QClipboard::Mode)
{
    return std::nullopt;
}

} // namespace quilmo::platform

#endif
