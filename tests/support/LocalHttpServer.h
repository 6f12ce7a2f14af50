// A tiny HTTP/1.0 server on 127.0.0.1 for tests of the download code: one thread, one connection at a
// time, a bounded number of requests. Started by the constructor, stopped by the destructor (test thread).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace kestro::test
{
class LocalHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        std::string body;
        long long announcedLength = -1; // the Content-Length sent; -1 sends the body's size
        bool stall = false; // sends the headers and part of the body, then waits until stopped
    };

    /** Answers each request's path (with its query) by handler; at most maxRequests are served. */
    explicit LocalHttpServer (std::function<Reply (const std::string& path)> handler, int maxRequests = 64);
    ~LocalHttpServer();

    /** "http://127.0.0.1:<port>" (empty when the socket could not be opened). */
    [[nodiscard]] std::string base() const;

    [[nodiscard]] int requests() const noexcept { return served.load(); }

private:
    void serve();
    void answer (int client);

    std::function<Reply (const std::string&)> onRequest;
    int limit = 0;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{ false };
    std::atomic<int> served{ 0 };
    std::thread worker;
};
} // namespace kestro::test
