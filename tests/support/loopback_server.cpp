/*
 * Runs an HTTP server on a background thread and keeps a copy of the requests it answers. The
 * handler writes requests_ on the server's threads while the test reads it, so mutex_ guards the
 * list. Start binds, launches the thread and waits; Stop ends the listening and joins.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kes::test {

std::string RecordedRequest::Header(const std::string& name) const {
  // A missing header and an empty one both give an empty string.
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

LoopbackServer::LoopbackServer() {
  // Recorded before the answer goes out (a logger runs only after it is sent), so a client
  // that has its answer always finds its request recorded.
  server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    RecordedRequest r;
    r.method = req.method;
    r.target = req.target;
    r.path = req.path;
    r.version = req.version;
    r.body = req.body;
    r.headers = req.headers;
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(r));
  });
}

// Destroying a thread that is still joinable would terminate the process, so it is joined first.
LoopbackServer::~LoopbackServer() { Stop(); }

namespace {
int nextFixedPort = 0;
}

void LoopbackServer::UseFixedPorts(int firstPort) { nextFixedPort = firstPort; }

void LoopbackServer::Start() {
  if (nextFixedPort > 0) {
    port_ = server_.bind_to_port("127.0.0.1", nextFixedPort) ? nextFixedPort : -1;
    // Advances even when the bind failed: after UseFixedPorts(9000) the first Start tries 9000 and
    // the second 9001.
    ++nextFixedPort;
  } else {
    port_ = server_.bind_to_any_port("127.0.0.1");
  }
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
  // The port is already bound, so port_ is final before the thread starts.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::yield();
}

void LoopbackServer::Stop() {
  // False before Start and after an earlier Stop, which makes repeated calls harmless.
  if (thread_.joinable()) {
    server_.stop();
    thread_.join();
  }
}

std::string LoopbackServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LoopbackServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

int RefusedPort() {
  // Bind a port and close it again: nothing listens there right afterwards.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname then tells which one it took.
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  int port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

}  // namespace kes::test
