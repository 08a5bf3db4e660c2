// SPDX-License-Identifier: GPL-3.0-or-later
// A selection owner that answers the way a broken or hostile program may:
// it holds the clipboard, or drags text onto a window and holds the drop's
// selection, and answers every request for text in the one way it is told.
//
//   hostile_owner MODE [--data FILE] [--claim BYTES] [--drop WINDOW X Y]
//
// MODE is one of
//   mute          answers which targets it offers, never a request for text
//   incr-stall    starts an incremental transfer and never sends a piece
//   trickle       starts an incremental transfer, then a byte every 0.2 s
//   flood         claims 4 GB (or --claim BYTES) incrementally and sends
//                 4 GB in pieces as fast as they are taken
//   integer32     answers text with INTEGER data of 32-bit units
//   utf8-16, utf8-32  answers UTF8_STRING data of 16- or 32-bit units
//   honest        the bytes of --data FILE, in increments when large
// With --drop the text is dragged onto WINDOW and dropped at X Y (root
// coordinates) by the drag-and-drop protocol; otherwise the clipboard is
// taken. "ready" is printed once the clipboard is held or the drop sent.
// It serves until killed.

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum class Mode { Mute, IncrStall, Trickle, Flood, Integer32, Utf8Format16, Utf8Format32, Honest };

// The largest size a 32-bit INCR announcement can hold. It is the default claim and also the point
// where flood stops sending; --claim changes only the announcement.
constexpr uint32_t kFloodBytes = 0xFFFFFFFFu;
// A piece travels in a single request, so it has to stay below the server's maximum request
// length; xcb shuts the connection down when a request exceeds it.
constexpr size_t kFloodPiece = 4 << 20;
// Also the threshold between the two honest answers: data up to 1 MiB goes out in one property,
// anything longer incrementally.
constexpr size_t kHonestPiece = 1 << 20;
constexpr auto kTrickleInterval = std::chrono::milliseconds(200);

// Set once in main and used by all the functions below. The connection must be open before atom()
// runs, and so before an Owner is built.
xcb_connection_t* connection = nullptr;
xcb_window_t root = XCB_WINDOW_NONE;
xcb_window_t window = XCB_WINDOW_NONE;

// Creates the atom if the server does not know it yet, and waits for the reply. Gives
// XCB_ATOM_NONE when there is no reply.
xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// The initializers ask the server for each name, so constructing this struct already needs a
// working connection.
struct Atoms
{
    xcb_atom_t targets = atom("TARGETS");
    xcb_atom_t incr = atom("INCR");
    xcb_atom_t utf8 = atom("UTF8_STRING");
    xcb_atom_t plainUtf8 = atom("text/plain;charset=utf-8");
    xcb_atom_t plain = atom("text/plain");
    xcb_atom_t text = atom("TEXT");
    xcb_atom_t clipboard = atom("CLIPBOARD");
    xcb_atom_t dragSelection = atom("XdndSelection");
    xcb_atom_t dragEnter = atom("XdndEnter");
    xcb_atom_t dragPosition = atom("XdndPosition");
    xcb_atom_t dragStatus = atom("XdndStatus");
    xcb_atom_t dragDrop = atom("XdndDrop");
    xcb_atom_t dragCopy = atom("XdndActionCopy");
};

// An incremental transfer under way: the requestor's property and what
// is left to send into it.
struct Transfer
{
    xcb_atom_t property = XCB_ATOM_NONE;
    // Bytes already written. Flood and honest use it to find the next piece and the end of the
    // transfer.
    size_t sent = 0;
    // When the next piece is to go out by the clock. The maximum value means nothing is scheduled;
    // only trickle sets anything else.
    Clock::time_point due = Clock::time_point::max();
};

// Serves the selection from a single thread. A request arrives in handle() and is answered by
// answer(), which may open a transfer; from then on the requestor's deletions of the property, or
// the clock in trickle mode, drive sendPiece().
class Owner
{
public:
    Owner(Mode mode, std::string data, uint32_t claimed)
        : m_mode(mode), m_data(std::move(data)), m_claimed(claimed)
    {
    }

    void serve()
    {
        for (;;) {
            // Requests are buffered on this side. Without the flush, poll could sleep while the
            // requestor waits for an answer that has not left yet.
            xcb_flush(connection);
            pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&descriptor, 1, msUntilDue());
            // One read from the socket can bring in several events, so the queue is emptied before
            // poll is called again.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                handle(event);
                std::free(event);
            }
            if (xcb_connection_has_error(connection))
                return;
            sendDuePieces();
        }
    }

    void handle(const xcb_generic_event_t* event)
    {
        // The top bit only marks events that came through SendEvent; masking it lets both kinds
        // match.
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            const auto transfer = m_transfers.find(change->window);
            // Deleting the property is the requestor's sign that it has taken the contents. This
            // program's own writes raise the same event with another state and must not count as a
            // piece taken.
            if (change->state == XCB_PROPERTY_DELETE && transfer != m_transfers.end() &&
                transfer->second.property == change->atom)
                pieceTaken(transfer);
            break;
        }
        default:
            break;
        }
    }

    const Atoms atoms;

private:
    bool isText(xcb_atom_t target) const
    {
        return target == atoms.utf8 || target == atoms.plainUtf8 || target == atoms.plain ||
               target == atoms.text || target == XCB_ATOM_STRING;
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        // Older clients may send no property; the convention is then to use the target atom as the
        // property's name.
        const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        const auto put = [&](xcb_atom_t type, uint8_t format, uint32_t units, const void* data) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, type, format,
                                units, data);
        };
        bool answered = true;
        if (request.target == atoms.targets) {
            // This branch comes before the mode checks, so every mode, mute included, looks like
            // an ordinary owner of text.
            const xcb_atom_t offered[] = {atoms.targets,   atoms.utf8, atoms.plainUtf8,
                                          XCB_ATOM_STRING, atoms.text, atoms.plain};
            put(XCB_ATOM_ATOM, 32, std::size(offered), offered);
        } else if (!isText(request.target)) {
            answered = false;
        } else if (m_mode == Mode::Mute) {
            // Leaves without even the refusal below, so the requestor gets no notification at all
            // and has to rely on its own timeout.
            return;
        } else if (m_mode == Mode::Integer32) {
            // Here the type is wrong as well as the unit size: four units make 16 bytes labelled
            // INTEGER, whichever text target was asked for.
            const uint32_t units[] = {'a', 'b', 'c', 0};
            put(XCB_ATOM_INTEGER, 32, std::size(units), units);
        } else if (m_mode == Mode::Utf8Format16) {
            // The type is the one requested, but the units are 16 bits wide: the length reads as 4
            // while the data takes 8 bytes.
            const uint16_t units[] = {'a', 'b', 'c', 0};
            put(request.target, 16, std::size(units), units);
        } else if (m_mode == Mode::Utf8Format32) {
            const uint32_t units[] = {'a', 'b', 'c', 0};
            put(request.target, 32, std::size(units), units);
        } else if (m_mode == Mode::Honest && m_data.size() <= kHonestPiece) {
            put(atoms.utf8, 8, static_cast<uint32_t>(m_data.size()), m_data.data());
        } else {
            // Reached by incr-stall, trickle, flood and honest data above the threshold. Property
            // events on the requestor's window must be selected before the announcement is
            // written, or its first deletion could be missed and the transfer would not start.
            const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &events);
            // Outside flood mode the announced size is that of the --data file, which is 0 when
            // none was given.
            const uint32_t claimed = m_mode == Mode::Flood ? m_claimed : static_cast<uint32_t>(m_data.size());
            put(atoms.incr, 32, 1, &claimed);
            // Transfers are keyed by window, so a new request from the same window replaces the
            // one under way. Nothing is sent until the INCR property is deleted.
            m_transfers[request.requestor] = Transfer{property};
        }
        // Sent after the property has been written, because the requestor reads the property as
        // soon as this event arrives. A property of none tells it the target was refused.
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = answered ? property : xcb_atom_t(XCB_ATOM_NONE);
        xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
    }

    // The first deletion is of the INCR announcement itself and asks for the first piece; later
    // ones ask for the next. In incr-stall mode neither branch applies, so the requestor keeps
    // waiting.
    void pieceTaken(std::map<xcb_window_t, Transfer>::iterator transfer)
    {
        if (m_mode == Mode::Trickle)
            transfer->second.due = Clock::now() + kTrickleInterval;
        else if (m_mode == Mode::Flood || m_mode == Mode::Honest)
            sendPiece(transfer);
    }

    // Writes the next piece into the requestor's property. An empty piece is the protocol's end
    // mark, and after it the entry is erased, so the caller must not use the iterator again.
    // Trickle has no empty piece and therefore does not end by itself.
    void sendPiece(std::map<xcb_window_t, Transfer>::iterator transfer)
    {
        Transfer& state = transfer->second;
        std::string_view piece;
        if (m_mode == Mode::Trickle) {
            piece = "x";
            // Clears the schedule until the requestor deletes this byte; otherwise the next round
            // would overwrite it unread.
            state.due = Clock::time_point::max();
        } else if (m_mode == Mode::Flood) {
            if (m_flood.empty())
                m_flood.assign(kFloodPiece, 'a');
            // The 4 MiB pieces do not divide the limit evenly. After 1023 of them 4290772992 bytes
            // are sent, still below 4294967295, so a 1024th follows; the next call sends the empty
            // piece.
            piece = state.sent < kFloodBytes ? std::string_view(m_flood) : std::string_view();
        } else {
            // With 2.5 MiB of data the pieces are 1, 1 and 0.5 MiB. The fourth call starts exactly
            // at the end, where substr is still valid and returns the empty end mark.
            piece = std::string_view(m_data).substr(state.sent, kHonestPiece);
        }
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, transfer->first, state.property, atoms.utf8, 8,
                            static_cast<uint32_t>(piece.size()), piece.data());
        state.sent += piece.size();
        if (piece.empty())
            m_transfers.erase(transfer);
    }

    int msUntilDue() const
    {
        Clock::time_point first = Clock::time_point::max();
        for (const auto& [requestor, transfer] : m_transfers)
            first = std::min(first, transfer.due);
        // A timeout of -1 makes poll wait for an event without limit.
        if (first == Clock::time_point::max())
            return -1;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now());
        // A time already past must become 0, because poll treats a negative timeout as no timeout.
        return static_cast<int>(std::max<long>(0, wait.count()));
    }

    void sendDuePieces()
    {
        const Clock::time_point now = Clock::now();
        for (auto transfer = m_transfers.begin(); transfer != m_transfers.end();) {
            // The iterator moves on before the piece is sent, since sendPiece may erase the entry
            // it is given.
            auto current = transfer++;
            if (current->second.due <= now)
                sendPiece(current);
        }
    }

    Mode m_mode;
    std::string m_data;
    uint32_t m_claimed;
    std::string m_flood;
    std::map<xcb_window_t, Transfer> m_transfers;
};

// A time stamp of the server's: selections and drops are told apart by it.
xcb_timestamp_t serverTime()
{
    const char name[] = "WM_NAME";
    // Appending zero bytes leaves the title as it is, yet the server still reports a property
    // change, and that event carries its time. This relies on main having selected property events
    // on the window.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        name);
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool isChange = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        const xcb_timestamp_t time =
            isChange ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
        std::free(event);
        // Other events are dropped here. That loses no request for text, because main calls this
        // before taking the selection.
        if (isChange)
            return time;
    }
    // Reached only when the connection fails and no more events can come.
    return XCB_CURRENT_TIME;
}

// Taking the array by reference fixes its length at five and makes sizeof give 20 bytes; for a
// pointer it would give the pointer's size.
void sendDragMessage(xcb_window_t target, xcb_atom_t type, const uint32_t (&data)[5])
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = type;
    std::memcpy(message.data.data32, data, sizeof data);
    xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// Enters the target, moves to the point and drops there once the target
// says it takes the drop; requests for the text are answered meanwhile.
bool drop(Owner& owner, xcb_window_t target, uint32_t x, uint32_t y, xcb_timestamp_t time)
{
    const Atoms& atoms = owner.atoms;
    // The top byte of the second value is the protocol version, 5. Its lowest bit stays clear
    // because the three offered types fit into the message itself.
    sendDragMessage(target, atoms.dragEnter, {window, 5u << 24, atoms.utf8, atoms.plainUtf8, atoms.plain});
    // Both coordinates share one value, x in the upper 16 bits: 300 and 200 become 0x012C00C8.
    sendDragMessage(target, atoms.dragPosition, {window, 0, (x << 16) | y, time, atoms.dragCopy});
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        const bool status =
            (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == atoms.dragStatus;
        const bool accepted = status && (message->data.data32[1] & 1) != 0;
        // The target may ask for the text before it decides. Unless that request is answered here,
        // both sides could wait for each other.
        if (!status)
            owner.handle(event);
        std::free(event);
        if (status) {
            if (!accepted)
                return false;
            // Carries the same time stamp the selection was taken with. The target's requests
            // after the drop are then answered by serve().
            sendDragMessage(target, atoms.dragDrop, {window, 0, time, 0, 0});
            return true;
        }
    }
    return false;
}

// The keys view string literals, which live as long as the program, so the map can be returned and
// searched freely.
std::map<std::string_view, Mode> modes()
{
    return {{"mute", Mode::Mute},
            {"incr-stall", Mode::IncrStall},
            {"trickle", Mode::Trickle},
            {"flood", Mode::Flood},
            {"integer32", Mode::Integer32},
            {"utf8-16", Mode::Utf8Format16},
            {"utf8-32", Mode::Utf8Format32},
            {"honest", Mode::Honest}};
}

} // namespace

int main(int argc, char** argv)
{
    const auto allModes = modes();
    const auto mode = argc > 1 ? allModes.find(argv[1]) : allModes.end();
    if (mode == allModes.end()) {
        std::fprintf(stderr, "usage: %s MODE [--data FILE] [--claim BYTES] [--drop WINDOW X Y]\n", argv[0]);
        return 2;
    }
    std::string data;
    uint32_t claimed = kFloodBytes;
    xcb_window_t target = XCB_WINDOW_NONE;
    uint32_t x = 0;
    uint32_t y = 0;
    for (int i = 2; i < argc; ++i) {
        // An option without enough values after it fails this test and is passed over silently, as
        // are unknown words.
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            // A file that cannot be opened leaves the data empty instead of ending the program.
            std::ifstream file(argv[++i], std::ios::binary);
            data.assign(std::istreambuf_iterator<char>(file), {});
        } else if (std::strcmp(argv[i], "--claim") == 0 && i + 1 < argc) {
            claimed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 0));
        } else if (std::strcmp(argv[i], "--drop") == 0 && i + 3 < argc) {
            // Base 0 lets the window be given in decimal or, with 0x, in hexadecimal.
            target = static_cast<xcb_window_t>(std::strtoul(argv[i + 1], nullptr, 0));
            x = static_cast<uint32_t>(std::strtoul(argv[i + 2], nullptr, 0));
            y = static_cast<uint32_t>(std::strtoul(argv[i + 3], nullptr, 0));
            i += 3;
        }
    }
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, so the error has to be asked for instead of
    // testing for null.
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Walks to the screen the display name selects, since the setup lists the screens in order and
    // xcb_connect gives only the number.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    root = screens.data->root;
    window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // This window is not mapped; it exists to own the selection and receive events.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    Owner owner(mode->second, std::move(data), claimed);
    const xcb_timestamp_t time = serverTime();
    // Ownership is taken before the drag starts, because the target may request the text as soon
    // as it hears of the drag.
    xcb_set_selection_owner(connection, window,
                            target != XCB_WINDOW_NONE ? owner.atoms.dragSelection : owner.atoms.clipboard,
                            time);
    xcb_flush(connection);
    if (target != XCB_WINDOW_NONE && !drop(owner, target, x, y, time)) {
        std::fprintf(stderr, "the window refused the drop\n");
        return 1;
    }
    std::printf("ready\n");
    // Output to a pipe is buffered, and serve() may run until the process is killed, so without
    // the flush a waiting parent might not see the line.
    std::fflush(stdout);
    owner.serve();
    xcb_disconnect(connection);
    return 0;
}
