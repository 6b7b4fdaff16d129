#pragma once
// A loopback server with the answers the tool's own web requests have to cope with, and a
// port that takes connections but never answers.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

#include "tests/support/loopback_server.h"

namespace kes::test {

// Routes (every one answers GET and POST, and any other method on "/echo"):
//   /echo           200, body "echo"
//   /missing        404, body "<h1>not here</h1>"
//   /nul            200, body "ab" NUL "cd"
//   /empty          200, empty body
//   /broken         announces 100 bytes, sends "0123456789", then closes the connection
//   /stall          announces 100 bytes, sends "0123456789", then nothing until Release() (or
//                   30 s), then the other 90 bytes
//   /redirect       302 to /echo
//   /cookie?c=...   200, body "set", with the header "Set-Cookie: " + the decoded c
//   /hop?c=...      302 to /echo, with the header "Set-Cookie: " + the decoded c
//   /cookies        200, the request's Cookie header as the body
//   /trickle        announces kTrickleLength bytes of TrickleBody() and sends one every 50 ms
//                   (well above the stall speed) until Release(), then the rest: a client
//                   without a bound on the whole transfer gets the whole body after 20 s
//   /endless        EndlessBody() in fast pieces, with no length, until the client goes or
//                   kEndlessGuard bytes have gone: a client without a body bound gets those
constexpr std::size_t kTrickleLength = 400;
constexpr std::size_t kEndlessGuard = std::size_t{128} << 20;
// The first `length` bytes of each answer: a pattern in which a byte out of place shows.
std::string TrickleBody();
std::string EndlessBody(std::size_t length);

class WebTestServer {
 public:
  WebTestServer();
  ~WebTestServer();
  LoopbackServer& server() { return server_; }
  void Start() { server_.Start(); }
  std::string host() const { return server_.host(); }
  int port() const { return server_.port(); }
  std::string Url(const std::string& pathAndQuery) const { return server_.Url(pathAndQuery); }
  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  // Lets a stalled answer end (it then breaks off) and a trickling one send its rest at once.
  void Release();

 private:
  LoopbackServer server_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

// A port on 127.0.0.1 that listens but never accepts: connecting succeeds, and then nothing
// ever comes back.
class SilentPort {
 public:
  SilentPort();
  ~SilentPort();
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  int port() const { return port_; }
  std::string Url(const std::string& pathAndQuery) const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace kes::test
