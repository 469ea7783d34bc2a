/*
 * Runs the library's HTTP server with two bounds on each connection: every request must fully
 * arrive within kRequestDeadline, and a connection serves at most kRequestsPerConnection requests.
 * For each request, process_and_close_socket builds two DeadlineStreams. The first only waits, up
 * to the keep-alive time, for the next request to start. The second, whose reads stop at the
 * request deadline, is handed to the library's process_request. Every wait polls in short slices
 * and rechecks the server's listening socket, so a stopping server ends waits promptly. The stream
 * also buffers receives and watches the header bytes, so a request without a body ends at its
 * blank line.
 */
#include "server/BoundedHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Waits in short slices, so a stopping server is noticed at once.
constexpr milliseconds kPollSlice{100};

// Fills ip and port with the numeric address of the peer (peer true) or of this end (peer false);
// if either lookup fails, both are left as they were.
void addressOf(int sock, bool peer, std::string &ip, int &port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int got = peer ? getpeername(sock, reinterpret_cast<sockaddr *>(&address), &length)
                         : getsockname(sock, reinterpret_cast<sockaddr *>(&address), &length);
    if (got != 0)
        return;
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<sockaddr *>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

// A socket stream whose reads give up at a deadline, whatever pace the client keeps. A request
// that announces no body (no Content-Length, no Transfer-Encoding) ends with its headers: the
// library would otherwise read its body until the read time-out and answer 400.
class DeadlineStream : public httplib::Stream
{
public:
    // readDeadline bounds the whole request and readTimeout bounds each single wait. listening is
    // held by reference, so a later change made by the server is seen on the next wait.
    DeadlineStream(int sock, Clock::time_point readDeadline, milliseconds readTimeout,
                   milliseconds writeTimeout, const std::atomic<socket_t> &listening)
        : m_sock(sock), m_readDeadline(readDeadline), m_readTimeout(readTimeout),
          m_writeTimeout(writeTimeout), m_listening(listening), m_buffer(4096)
    {
    }

    bool is_readable() const override
    {
        // Waits whichever ends first; e.g. with a 5 s read time-out but only 1 s left before the
        // deadline, it waits at most 1 s.
        return wait(POLLIN, std::min(Clock::now() + m_readTimeout, m_readDeadline));
    }
    bool is_writable() const override { return wait(POLLOUT, Clock::now() + m_writeTimeout); }

    ssize_t read(char *ptr, size_t size) override
    {
        // Reporting end of stream (0) makes the library stop reading a body at once instead of
        // waiting out the time-out.
        if (m_bodyless)
            return 0;
        const ssize_t n = readSocket(ptr, size);
        // Only the n bytes actually copied are fed to the header tracker, and only until the
        // header block is complete.
        if (n > 0 && !m_headersDone)
            noteHeaders(ptr, size_t(n));
        return n;
    }

    // Buffered bytes are served first; a receive happens only once the buffer is used up. Example:
    // the library asks for 1 byte and recv gets 300, so 1 is returned with offset 1 and filled
    // 300, and the next 299 one-byte reads are copied without a system call. Returns -1 on
    // time-out or stop, and 0 or less as recv gave it on close or error.
    ssize_t readSocket(char *ptr, size_t size)
    {
        if (m_offset < m_filled) {
            const size_t n = std::min(size, m_filled - m_offset);
            std::memcpy(ptr, m_buffer.data() + m_offset, n);
            m_offset += n;
            return ssize_t(n);
        }
        if (!is_readable())
            return -1;
        // The library reads headers a byte at a time; one receive serves many of those.
        const ssize_t n = recv(m_sock, m_buffer.data(), m_buffer.size(), 0);
        if (n <= 0)
            return n;
        const size_t given = std::min(size, size_t(n));
        std::memcpy(ptr, m_buffer.data(), given);
        m_offset = given;
        m_filled = size_t(n);
        return ssize_t(given);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
        return send(m_sock, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        addressOf(m_sock, true, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        addressOf(m_sock, false, ip, port);
    }
    socket_t socket() const override { return m_sock; }

private:
    // Follows the request's header block as the library reads it.
    void noteHeaders(const char *ptr, size_t size)
    {
        // Lowercasing makes header-name matching case-blind. Because both searched names must
        // follow a CRLF, only header lines can match, never the request line.
        for (size_t i = 0; i < size && !m_headersDone; ++i) {
            m_head += char(std::tolower(static_cast<unsigned char>(ptr[i])));
            if (m_head.size() >= 4 && m_head.compare(m_head.size() - 4, 4, "\r\n\r\n") == 0) {
                m_headersDone = true;
                m_bodyless = m_head.find("\r\ncontent-length:") == std::string::npos &&
                             m_head.find("\r\ntransfer-encoding:") == std::string::npos;
            } else if (m_head.size() > kMaxHead) {
                // m_bodyless stays false here, so an oversized header block is read normally.
                m_headersDone = true; // the library refuses such headers itself
            }
        }
    }

    // Returns true when the socket is ready or has hung up or failed, so the following recv or
    // send reports the failure itself. Returns false at the deadline, on stop, or on a poll error
    // other than EINTR. Example: with 250 ms left it polls for 100, 100, then 50 ms, checking the
    // listening socket before each slice.
    bool wait(short events, Clock::time_point until) const
    {
        for (;;) {
            if (m_listening == INVALID_SOCKET)
                return false; // the server is stopping
            const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{m_sock, events, 0};
            const int ready = poll(&fd, 1, int(std::min(left, kPollSlice).count()));
            if (ready > 0)
                return (fd.revents & (events | POLLHUP | POLLERR)) != 0;
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    int m_sock;
    Clock::time_point m_readDeadline;
    milliseconds m_readTimeout;
    milliseconds m_writeTimeout;
    const std::atomic<socket_t> &m_listening;
    std::vector<char> m_buffer;
    size_t m_offset = 0;
    size_t m_filled = 0;
    static constexpr size_t kMaxHead = 64 * 1024;
    std::string m_head;
    bool m_headersDone = false;
    bool m_bodyless = false;
};

} // namespace

// Keep-alive counts whole seconds only. Passing count == 1 as the close flag makes the last
// allowed request the one that closes the connection. The loop also ends as soon as the server
// stops listening.
bool BoundedHttpServer::process_and_close_socket(socket_t sock)
{
    const milliseconds readTimeout(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    const milliseconds writeTimeout(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    const milliseconds keepAlive(keep_alive_timeout_sec_ * 1000);
    bool ok = false;
    for (int count = kRequestsPerConnection; count > 0 && svr_sock_ != INVALID_SOCKET; --count) {
        // An idle connection waits for its next request at most the keep-alive time.
        const DeadlineStream idle(sock, Clock::now() + keepAlive, keepAlive, writeTimeout, svr_sock_);
        // A fresh stream per request resets the header tracking, and the request's 5 s deadline
        // starts only once its first byte is readable.
        if (!idle.is_readable())
            break;
        DeadlineStream stream(sock, Clock::now() + kRequestDeadline, readTimeout, writeTimeout, svr_sock_);
        bool closed = false;
        ok = process_request(stream, count == 1, closed, nullptr);
        if (!ok || closed)
            break;
    }
    // Returns the outcome of the last request, or false if the connection closed before any
    // request arrived.
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return ok;
}
