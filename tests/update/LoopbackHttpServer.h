#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvan::test
{
struct HttpRequest
{
    std::string method;
    std::string path;
    std::string headers; // the raw header lines, CR LF separated
};

/** What the server answers. The Content-Length always states the whole body. */
struct HttpReply
{
    int status = 200;
    std::string body;

    /** Wait this long before answering; the wait ends early when the client hangs up. */
    int delayMs = 0;

    /** Send only this many body bytes (-1: all of them), then wait stallMs and hang up. */
    int sendBodyBytes = -1;
    int stallMs = 0;

    /** More header lines, each ending in CR LF (a redirect's "Location: ...\r\n"). */
    std::string extraHeaders = {};
};

/** A small HTTP/1.1 server on 127.0.0.1 at a port the system picks, one thread per
    connection, for tests that must not leave the machine. Stops when destroyed. */
class LoopbackHttpServer
{
public:
    using Handler = std::function<HttpReply (const HttpRequest&)>;

    explicit LoopbackHttpServer (Handler handler);
    ~LoopbackHttpServer();

    int port() const { return boundPort; }

    /** "http://127.0.0.1:<port>", the base address to give the code under test. */
    std::string address() const;

    std::vector<HttpRequest> requests() const;

    /** How many clients hung up while their reply was still being waited for. */
    int hangUps() const { return clientHangUps; }

    LoopbackHttpServer (const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator= (const LoopbackHttpServer&) = delete;

private:
    void acceptLoop();
    void serve (int connection);
    bool waitUnlessHungUp (int connection, int ms);

    Handler handler;
    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> clientHangUps { 0 };

    mutable std::mutex lock;
    std::vector<HttpRequest> received;
    std::vector<std::thread> connections;
    std::thread acceptor;
};

/** A port on 127.0.0.1 that is taken but not listening, so every connection to it is refused
    for as long as this object lives. */
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();

    std::string address() const;

    RefusingPort (const RefusingPort&) = delete;
    RefusingPort& operator= (const RefusingPort&) = delete;

private:
    int socketFd = -1;
    int boundPort = 0;
};
} // namespace korvan::test
