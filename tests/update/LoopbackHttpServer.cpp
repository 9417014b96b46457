#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace korvan::test
{
namespace
{
    // Each poll waits at most this long, which bounds how soon a loop notices stopping.
    constexpr int pollStepMs = 10;

    int boundLoopbackSocket (int& port)
    {
        const auto fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (fd < 0)
            throw std::runtime_error ("socket() failed");

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port; getsockname then reads back the one it chose.
        address.sin_port = 0;

        if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        {
            ::close (fd);
            throw std::runtime_error ("bind() to 127.0.0.1 failed");
        }

        socklen_t length = sizeof (address);
        ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
        port = ntohs (address.sin_port);
        return fd;
    }

    std::string reasonFor (int status)
    {
        switch (status)
        {
            case 200:
                return "OK";
            case 301:
                return "Moved Permanently";
            case 302:
                return "Found";
            case 303:
                return "See Other";
            case 307:
                return "Temporary Redirect";
            case 308:
                return "Permanent Redirect";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            default:
                // Status codes not listed still get a reason phrase, so the status line stays well
                // formed.
                return "Status";
        }
    }

    // send may take only part of the data, so this loops until all of it is out. MSG_NOSIGNAL
    // turns a peer hang-up into an error return instead of SIGPIPE, and any zero or negative send
    // gives false.
    bool sendAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto sent = ::send (fd, data, size, MSG_NOSIGNAL);

            if (sent <= 0)
                return false;

            data += sent;
            size -= (size_t) sent;
        }

        return true;
    }

    // Splits the headers at CRLF and returns the first Content-Length value, or 0 when there is
    // none. For example, "Content-Length: 12" gives 12, because strtoul skips the space after the
    // colon.
    size_t contentLengthOf (const std::string& headers)
    {
        // Header names are case-insensitive; curl writes "Content-Length".
        for (size_t start = 0; start < headers.size();)
        {
            auto end = headers.find ("\r\n", start);

            if (end == std::string::npos)
                end = headers.size();

            const auto line = headers.substr (start, end - start);
            const std::string name = "content-length:";

            if (line.size() > name.size() && strncasecmp (line.c_str(), name.c_str(), name.size()) == 0)
                return (size_t) std::strtoul (line.c_str() + name.size(), nullptr, 10);

            // When the last line has no CRLF, end is the string size, so start moves past the end
            // and the loop stops.
            start = end + 2;
        }

        return 0;
    }
} // namespace

LoopbackHttpServer::LoopbackHttpServer (Handler h)
    : handler (std::move (h))
{
    listener = boundLoopbackSocket (boundPort);

    if (::listen (listener, 16) != 0)
    {
        ::close (listener);
        throw std::runtime_error ("listen() failed");
    }

    // The thread starts only after listen succeeds. A throw before this point leaves no thread to
    // join, and the listener is closed by hand because the destructor will not run.
    acceptor = std::thread ([this]
                            { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Setting stopping first lets every loop exit within a poll step. The acceptor is joined
    // before connections is walked, so no thread appends to it any more; each connection thread
    // closes its own socket.
    stopping = true;
    acceptor.join();

    for (auto& t : connections)
        t.join();

    ::close (listener);
}

std::string LoopbackHttpServer::address() const { return "http://127.0.0.1:" + std::to_string (boundPort); }

// Returns a copy taken under the lock, since connection threads append as requests arrive.
std::vector<HttpRequest> LoopbackHttpServer::requests() const
{
    const std::scoped_lock guard (lock);
    return received;
}

void LoopbackHttpServer::acceptLoop()
{
    while (! stopping)
    {
        pollfd p { listener, POLLIN, 0 };

        if (::poll (&p, 1, pollStepMs) <= 0)
            continue;

        const auto connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

        if (connection < 0)
            continue;

        // The same lock guards received and connections.
        const std::scoped_lock guard (lock);
        connections.emplace_back ([this, connection]
                                  {
            serve (connection);
            ::close (connection); });
    }
}

// Waits up to ms, returning false early if the client hangs up, which it detects by a readable
// socket whose peek reads nothing or fails. For example, a 500 ms delay with a client that closes
// at 100 ms returns false near 100 ms and raises clientHangUps by one. It also returns false when
// stopping is set.
bool LoopbackHttpServer::waitUnlessHungUp (int connection, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);

    while (! stopping && std::chrono::steady_clock::now() < end)
    {
        pollfd p { connection, POLLIN, 0 };

        if (::poll (&p, 1, pollStepMs) > 0)
        {
            char probe;

            if (::recv (connection, &probe, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
            {
                ++clientHangUps;
                return false;
            }
        }
    }

    return ! stopping;
}

void LoopbackHttpServer::serve (int connection)
{
    std::string incoming;
    size_t headerEnd = std::string::npos;

    while (! stopping && headerEnd == std::string::npos)
    {
        pollfd p { connection, POLLIN, 0 };

        if (::poll (&p, 1, pollStepMs) <= 0)
            continue;

        char buffer[4096];
        const auto got = ::recv (connection, buffer, sizeof (buffer), 0);

        if (got <= 0)
            return;

        incoming.append (buffer, (size_t) got);
        headerEnd = incoming.find ("\r\n\r\n");
    }

    if (headerEnd == std::string::npos)
        return;

    // For "GET /a.zip HTTP/1.1\r\nHost: x\r\n\r\n", this gives method "GET", path "/a.zip" and
    // headers "Host: x". The request line and the blank line are left out.
    HttpRequest request;
    const auto firstLineEnd = incoming.find ("\r\n");
    const auto firstLine = incoming.substr (0, firstLineEnd);
    const auto space1 = firstLine.find (' ');
    const auto space2 = firstLine.find (' ', space1 + 1);
    request.method = firstLine.substr (0, space1);
    request.path = firstLine.substr (space1 + 1, space2 - space1 - 1);
    request.headers = incoming.substr (firstLineEnd + 2, headerEnd - firstLineEnd - 2);

    // The body of a POST is read whole before answering, as a real server would.
    const auto bodyLength = contentLengthOf (request.headers);

    // Reads until the whole body has arrived; the body is read and discarded, not stored in
    // request.
    while (! stopping && incoming.size() < headerEnd + 4 + bodyLength)
    {
        char buffer[4096];
        const auto got = ::recv (connection, buffer, sizeof (buffer), 0);

        if (got <= 0)
            return;

        incoming.append (buffer, (size_t) got);
    }

    {
        // Recorded before the handler runs, so requests() already shows it while a delayed reply
        // is pending.
        const std::scoped_lock guard (lock);
        received.push_back (request);
    }

    const auto reply = handler (request);

    if (reply.delayMs > 0 && ! waitUnlessHungUp (connection, reply.delayMs))
        return;

    // A negative sendBodyBytes sends the whole body; otherwise the count is capped at the body
    // size. Content-Length still names the full size, so a body of 100 with sendBodyBytes 40
    // announces 100 and sends 40.
    const auto bodyBytes = reply.sendBodyBytes < 0 ? reply.body.size() : std::min ((size_t) reply.sendBodyBytes, reply.body.size());
    std::string head = "HTTP/1.1 " + std::to_string (reply.status) + " " + reasonFor (reply.status) + "\r\n"
                       + "Content-Type: text/plain\r\n"
                       + "Content-Length: " + std::to_string (reply.body.size()) + "\r\n"
                       + reply.extraHeaders
                       + "Connection: close\r\n\r\n";

    if (! sendAll (connection, head.data(), head.size()) || ! sendAll (connection, reply.body.data(), bodyBytes))
        return;

    // Holds the connection open after replying until the client hangs up, the time passes or the
    // server stops.
    if (reply.stallMs > 0)
        waitUnlessHungUp (connection, reply.stallMs);
}

// The socket is bound but never put into listening, so connections to its port are refused.
// Keeping it open holds the port so nothing else takes it.
RefusingPort::RefusingPort()
{
    socketFd = boundLoopbackSocket (boundPort);
}

RefusingPort::~RefusingPort()
{
    ::close (socketFd);
}

std::string RefusingPort::address() const { return "http://127.0.0.1:" + std::to_string (boundPort); }
} // namespace korvan::test
