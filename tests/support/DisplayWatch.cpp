/*
 * Listens on the loopback port of a free X display number and counts the connections made to it.
 * The constructor binds the socket and starts a thread that accepts clients until the destructor
 * stops it; the count and the stop flag are atomics shared with that thread.
 */
#include "tests/support/DisplayWatch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestro::test
{
namespace
{
constexpr int kFirstPort = 6000; // X display 0 listens here
constexpr int kFirstNumber = 170, kLastNumber = 470; // far above the numbers real servers take
constexpr int kPollMs = 20;
} // namespace

DisplayWatch::DisplayWatch()
{
    // Stops at the first number whose port can be bound, trying 6170 for display 170 first. If
    // none can, listener stays negative and no thread starts.
    for (int n = kFirstNumber; n <= kLastNumber && listener < 0; ++n)
    {
        const int s = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons (static_cast<std::uint16_t> (kFirstPort + n));
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        if (::bind (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0 && ::listen (s, SOMAXCONN) == 0)
        {
            listener = s;
            number = n;
        }
        else
        {
            ::close (s);
        }
    }
    if (listener >= 0)
        thread = std::thread ([this]
                              { serve(); });
}

DisplayWatch::~DisplayWatch()
{
    // The thread must have ended before the listener is closed, since it still polls that
    // descriptor.
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (listener >= 0)
        ::close (listener);
}

void DisplayWatch::serve()
{
    while (! stopping)
    {
        pollfd waiting{ listener, POLLIN, 0 };
        // The timeout lets the loop see the stop flag within about 20 ms when nobody connects.
        if (::poll (&waiting, 1, kPollMs) <= 0)
            continue;
        const int client = ::accept (listener, nullptr, nullptr);
        if (client < 0)
            continue;
        ++count;
        ::close (client);
    }
}
} // namespace kestro::test
