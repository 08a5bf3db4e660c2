// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Selection.h"

#include <QGuiApplication>

#ifdef QUILMO_HAVE_XCB

#include <QDeadlineTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace quilmo::platform {

namespace {

using Outcome = X11SelectionText::Outcome;

// As long as Qt's own clipboard waits for one answer; Qt waits that long
// for each of its requests, this is for the whole reading.
constexpr int kReadingTimeoutMs = 5000;
// A property is read in pieces of this many 32-bit units (4 MiB).
constexpr uint32_t kPieceUnits = 1 << 20;
constexpr qsizetype kMaxTextBytes = qsizetype(1) << 30;

// Room for `more` bytes at the end of `bytes`. QByteArray's own growth
// copies the array to a new block and holds both for a moment (2 GiB for a
// text of 1); reserve() reallocates it, which the C library does in place
// for a large block.
void makeRoom(QByteArray& bytes, qsizetype more)
{
    if (bytes.capacity() - bytes.size() < more)
        bytes.reserve(qMin(qMax(2 * bytes.capacity(), bytes.size() + more), kMaxTextBytes));
}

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

    // The selection's text, asked of the owner Qt sees.
    X11SelectionText read(const char* selectionName, xcb_window_t expectedOwner)
    {
        if (xcb_connection_has_error(m_connection) || !createWindow())
            return {};
        const xcb_atom_t selection = internAtom(m_connection, selectionName);
        m_property = internAtom(m_connection, "QUILMO_SELECTION");
        m_incremental = internAtom(m_connection, "INCR");
        // DISPLAY may name another server than Qt's (started with -display).
        if (selection == XCB_ATOM_NONE || selectionOwner(m_connection, selection) != expectedOwner)
            return {};
        m_utf8 = internAtom(m_connection, "UTF8_STRING");
        m_plainUtf8 = internAtom(m_connection, "text/plain;charset=utf-8");
        // Owners differ in which targets they answer; TEXT lets the owner
        // choose the type.
        const xcb_atom_t targets[] = {m_utf8, m_plainUtf8, XCB_ATOM_STRING, internAtom(m_connection, "TEXT")};
        for (const xcb_atom_t target : targets) {
            const Answer answer = convert(selection, target);
            if (answer == Answer::Text)
                return {Outcome::Read, std::move(m_text), m_textType == XCB_ATOM_STRING};
            if (answer == Answer::GaveUp)
                break;
        }
        return {Outcome::Refused, {}, false};
    }

private:
    enum class Answer { Text, NoText, GaveUp };

    // What a property held, or not read when it would take past the bytes
    // allowed (or the connection failed).
    struct Property
    {
        bool isRead = false;
        xcb_atom_t type = XCB_ATOM_NONE;
        uint8_t format = 0;
        qsizetype size = 0;
    };

    bool isText(const Property& property) const
    {
        return property.format == 8 &&
               (property.type == m_utf8 || property.type == m_plainUtf8 || property.type == XCB_ATOM_STRING);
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

    // Asks for the selection as one target: its text, none in a text type,
    // or nothing at all before the deadline or within the bytes allowed.
    Answer convert(xcb_atom_t selection, xcb_atom_t target)
    {
        xcb_convert_selection(m_connection, m_window, selection, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        Reply<xcb_generic_event_t> event = waitFor([this](const xcb_generic_event_t* event) {
            return (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                   reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor == m_window;
        });
        if (!event)
            return Answer::GaveUp;
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property == XCB_ATOM_NONE)
            return Answer::NoText;
        m_text.clear();
        const Property answer = takeProperty(m_text, kMaxTextBytes);
        if (!answer.isRead)
            return Answer::GaveUp;
        if (answer.type == m_incremental)
            return takeIncrements();
        if (!isText(answer))
            return Answer::NoText;
        m_textType = answer.type;
        return Answer::Text;
    }

    // The next event the test takes, or none once the reading's time is up.
    template <typename Test> Reply<xcb_generic_event_t> waitFor(Test&& wanted)
    {
        for (;;) {
            if (xcb_connection_has_error(m_connection) || m_deadline.hasExpired())
                return nullptr;
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                Reply<xcb_generic_event_t> owned(event);
                if (wanted(event))
                    return owned;
            }
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(m_deadline.remainingTime()));
        }
    }

    // Reads the property whole, appending its value to `value`, and
    // deletes it, which tells an owner sending in increments to send the
    // next one. Each piece tells what is left (the owner may add to the
    // property meanwhile): one that would take past `allowed` is not read.
    Property takeProperty(QByteArray& value, qsizetype allowed)
    {
        Property property;
        const qsizetype start = value.size();
        for (uint32_t offset = 0;;) {
            if (m_deadline.hasExpired())
                return {};
            const auto cookie = xcb_get_property(m_connection, 0, m_window, m_property,
                                                 XCB_GET_PROPERTY_TYPE_ANY, offset, kPieceUnits);
            Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
            if (!reply)
                return {};
            const int length = xcb_get_property_value_length(reply.get());
            const qsizetype left = length + qsizetype(reply->bytes_after);
            if (value.size() - start + left > allowed)
                return {};
            makeRoom(value, left);
            property.type = reply->type;
            property.format = reply->format;
            value.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
            if (reply->bytes_after == 0)
                break;
            offset += kPieceUnits;
        }
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_flush(m_connection);
        property.isRead = true;
        property.size = value.size() - start;
        return property;
    }

    // Takes every piece up to the empty one that ends the transfer, those
    // of a text not taken too: an owner left halfway fails on the window
    // gone (xclip quits, and the clipboard is lost with it). The pieces
    // count against the bytes allowed, taken or not; an owner that claims
    // more than those is not waited for.
    Answer takeIncrements()
    {
        // The size claimed, a lower bound; xclip claims none.
        uint32_t claimed = 0;
        if (m_text.size() >= qsizetype(sizeof claimed))
            std::memcpy(&claimed, m_text.constData(), sizeof claimed);
        if (claimed > kMaxTextBytes)
            return Answer::GaveUp;
        QByteArray text;
        qsizetype received = 0;
        bool taken = true;
        xcb_atom_t type = XCB_ATOM_NONE;
        for (;;) {
            Reply<xcb_generic_event_t> event = waitFor([this](const xcb_generic_event_t* event) {
                if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                return change->window == m_window && change->atom == m_property &&
                       change->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!event)
                return Answer::GaveUp;
            const Property piece = takeProperty(text, kMaxTextBytes - received);
            if (!piece.isRead)
                return Answer::GaveUp;
            if (piece.size == 0)
                break;
            received += piece.size;
            if (type == XCB_ATOM_NONE)
                type = piece.type;
            taken = taken && isText(piece) && piece.type == type;
            if (!taken)
                text.clear();
        }
        if (!taken)
            return Answer::NoText;
        m_text = std::move(text);
        m_textType = type;
        return Answer::Text;
    }

    int m_screenNumber = 0;
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incremental = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    xcb_atom_t m_plainUtf8 = XCB_ATOM_NONE;
    // One for the whole reading, from its start.
    QDeadlineTimer m_deadline{kReadingTimeoutMs};
    QByteArray m_text;
    xcb_atom_t m_textType = XCB_ATOM_NONE;
};

xcb_connection_t* qtConnection()
{
    const auto* x11 =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Reads the selection from the owner that Qt's connection sees.
X11SelectionText readFromOwner(xcb_connection_t* connection, const char* selectionName)
{
    const xcb_window_t owner = selectionOwner(connection, internAtom(connection, selectionName));
    if (owner == XCB_WINDOW_NONE)
        return {};
    return SelectionRequest().read(selectionName, owner);
}

} // namespace

X11SelectionText readX11SelectionText(QClipboard::Mode mode)
{
    xcb_connection_t* connection = qtConnection();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const bool own = mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
    if (connection == nullptr || own)
        return {};
    return readFromOwner(connection, mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD");
}

X11SelectionText readX11DropText()
{
    xcb_connection_t* connection = qtConnection();
    if (connection == nullptr)
        return {};
    return readFromOwner(connection, "XdndSelection");
}

} // namespace quilmo::platform

#else

namespace quilmo::platform {

X11SelectionText readX11SelectionText(QClipboard::Mode)
{
    return {};
}

X11SelectionText readX11DropText()
{
    return {};
}

} // namespace quilmo::platform

#endif
