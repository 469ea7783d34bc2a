#pragma once

#include <chrono>
#include <httplib.h>

// The library's HTTP server, with a bound on how long one request may take to arrive. The
// library only bounds each single read, so a client sending one header byte every few seconds
// would hold a worker thread for hours, and a handful of them would starve every other client.
// Here a request (line, headers and body) that is not complete within kRequestDeadline ends its
// connection.
class BoundedHttpServer : public httplib::Server
{
public:
    static constexpr std::chrono::milliseconds kRequestDeadline{5000};
    // Requests on one connection before it is closed.
    static constexpr int kRequestsPerConnection = 5;

private:
    bool process_and_close_socket(socket_t sock) override;
};
