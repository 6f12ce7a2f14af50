/*
 * Serves HTTP replies from one worker thread on a loopback port the system picks. The constructor
 * opens the socket and starts the thread; serve accepts a connection, and answer reads the request
 * head, asks the handler for a reply and sends it. The handler therefore runs on the worker
 * thread, and what it shares with the test needs its own protection. Waits are cut into short
 * polls so that the destructor's stop flag is soon noticed.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace kestro::test
{
namespace
{
constexpr int kPollMs = 20;
constexpr size_t kMaxRequestBytes = 8192;

void sendAll (int socket, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size())
    {
        // A client may hang up early; without MSG_NOSIGNAL that would raise SIGPIPE and end the
        // test process. One call may take only part of the data, hence the loop.
        const auto n = ::send (socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t> (n);
    }
}
} // namespace

LocalHttpServer::LocalHttpServer (std::function<Reply (const std::string&)> handler, int maxRequests)
    : onRequest (std::move (handler))
    , limit (maxRequests)
{
    listener = ::socket (AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return;
    const int yes = 1;
    ::setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK); // loopback only
    // Port 0 lets the system choose a free one; getsockname below reads back which.
    address.sin_port = 0;
    if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ::listen (listener, 8) != 0)
    {
        ::close (listener);
        listener = -1;
        return;
    }
    socklen_t length = sizeof (address);
    ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
    port = ntohs (address.sin_port);
    // Started last, because the worker uses the listener at once.
    worker = std::thread ([this]
                          { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // The flag must be set before the join, and the listener closed after it, so the worker never
    // polls a closed descriptor.
    stopping = true;
    if (worker.joinable())
        worker.join();
    if (listener >= 0)
        ::close (listener);
}

std::string LocalHttpServer::base() const
{
    return listener < 0 ? std::string() : "http://127.0.0.1:" + std::to_string (port);
}

void LocalHttpServer::serve()
{
    while (! stopping.load() && served.load() < limit)
    {
        pollfd p{ listener, POLLIN, 0 };
        if (::poll (&p, 1, kPollMs) <= 0)
            continue;
        const int client = ::accept (listener, nullptr, nullptr);
        if (client < 0)
            continue;
        // Counts accepted connections, even one that closes without sending a request.
        ++served;
        answer (client);
        ::close (client);
    }
}

void LocalHttpServer::answer (int client)
{
    std::string request;
    char buffer[1024];
    while (request.find ("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes && ! stopping.load())
    {
        pollfd p{ client, POLLIN, 0 };
        if (::poll (&p, 1, kPollMs) <= 0)
            continue;
        const auto n = ::recv (client, buffer, sizeof (buffer), 0);
        if (n <= 0)
            return;
        request.append (buffer, static_cast<size_t> (n));
    }
    const auto firstSpace = request.find (' ');
    const auto secondSpace = request.find (' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return;
    // For a request line GET /a?b=1 HTTP/1.0 the spaces are at 3 and 10, so the handler gets the 6
    // characters /a?b=1.
    const auto reply = onRequest (request.substr (firstSpace + 1, secondSpace - firstSpace - 1));
    // An announced length above the body's size makes the connection close early from the client's
    // view, as in a broken download.
    const auto length = reply.announcedLength >= 0 ? reply.announcedLength : static_cast<long long> (reply.body.size());
    sendAll (client, "HTTP/1.0 " + std::to_string (reply.status) + " X\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                         + std::to_string (length) + "\r\nConnection: close\r\n\r\n");
    if (reply.stall)
    {
        sendAll (client, reply.body.substr (0, std::min<size_t> (reply.body.size(), 16)));
        // The client is kept waiting for the rest; no other connection is answered meanwhile.
        while (! stopping.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (kPollMs));
        return;
    }
    sendAll (client, reply.body);
}
} // namespace kestro::test
