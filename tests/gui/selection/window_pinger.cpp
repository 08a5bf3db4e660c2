// SPDX-License-Identifier: GPL-3.0-or-later
// How long a window stops answering: sends it the window manager's ping
// (_NET_WM_PING, which a program answers from its event loop) every 50 ms
// and times the answers.
//
//   window_pinger WINDOW MAX_SECONDS
//
// Pings from the start; SIGUSR1 says the action to judge has been taken.
// After it, the pinger stops once every ping has been answered within
// 100 ms for 1.5 s, or MAX_SECONDS after the signal, and prints the
// longest wait for an answer in milliseconds (a ping still unanswered at
// the end counts as long as it has waited).

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

volatile std::sig_atomic_t triggered = 0;

void onTrigger(int)
{
    triggered = 1;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// Does what a window asked of the window manager.
void passOn(xcb_connection_t* connection, const xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7f) {
    case XCB_MAP_REQUEST:
        xcb_map_window(connection, reinterpret_cast<const xcb_map_request_event_t*>(event)->window);
        break;
    case XCB_CONFIGURE_REQUEST: {
        const auto* request = reinterpret_cast<const xcb_configure_request_event_t*>(event);
        const uint32_t all[] = {uint32_t(request->x), uint32_t(request->y),  request->width,
                                request->height,      request->border_width, request->sibling,
                                request->stack_mode};
        uint32_t values[std::size(all)];
        uint32_t count = 0;
        for (size_t bit = 0; bit < std::size(all); ++bit)
            if (request->value_mask & (1u << bit))
                values[count++] = all[bit];
        xcb_configure_window(connection, request->window, request->value_mask, values);
        break;
    }
    case XCB_CIRCULATE_REQUEST: {
        const auto* request = reinterpret_cast<const xcb_circulate_request_event_t*>(event);
        xcb_circulate_window(connection, request->place, request->window);
        break;
    }
    default:
        return;
    }
    xcb_flush(connection);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW MAX_SECONDS\n", argv[0]);
        return 2;
    }
    const auto target = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const auto longestRun = std::chrono::seconds(std::strtol(argv[2], nullptr, 10));
    std::signal(SIGUSR1, onTrigger);

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    // The answer goes to the window manager alone (whoever redirects the
    // root's children): the pinger stands in for one, and maps and moves
    // windows as they ask meanwhile.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &events))) {
        std::free(error);
        std::fprintf(stderr, "another window manager runs\n");
        return 1;
    }
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(connection, "_NET_WM_PING");

    std::map<uint32_t, Clock::time_point> unanswered;
    milliseconds longest(0);
    uint32_t sequence = 0;
    Clock::time_point nextPing = Clock::now();
    Clock::time_point triggeredAt;
    Clock::time_point lastLate = Clock::now();
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (triggered == 1 && triggeredAt == Clock::time_point())
            triggeredAt = lastLate = now;
        if (!unanswered.empty()) {
            const auto waited = std::chrono::duration_cast<milliseconds>(now - unanswered.begin()->second);
            longest = std::max(longest, waited);
            if (waited > milliseconds(100))
                lastLate = now;
        }
        if (triggeredAt != Clock::time_point() &&
            (now - lastLate > milliseconds(1500) || now - triggeredAt > longestRun))
            break;
        if (now >= nextPing) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = target;
            message.type = protocols;
            message.data.data32[0] = ping;
            message.data.data32[1] = ++sequence;
            message.data.data32[2] = target;
            xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&message));
            xcb_flush(connection);
            unanswered.emplace(sequence, now);
            nextPing = now + milliseconds(50);
        }
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        const auto wait = std::chrono::duration_cast<milliseconds>(nextPing - Clock::now());
        poll(&descriptor, 1, static_cast<int>(std::max<long>(1, wait.count())));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            passOn(connection, event);
            const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && answer->type == protocols &&
                answer->data.data32[0] == ping) {
                const auto sent = unanswered.find(answer->data.data32[1]);
                if (sent != unanswered.end()) {
                    longest = std::max(longest,
                                       std::chrono::duration_cast<milliseconds>(Clock::now() - sent->second));
                    unanswered.erase(sent);
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 1;
    }
    xcb_disconnect(connection);
    std::printf("%lld\n", static_cast<long long>(longest.count()));
    return 0;
}
