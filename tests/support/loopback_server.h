#pragma once
// A real HTTP server on 127.0.0.1 (cpp-httplib) in a thread of its own, for the fake services.
#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kes::test {

struct RecordedRequest {
  std::string method;
  std::string target;  // the request line's target as received: path and query, still encoded
  std::string path;    // decoded by httplib
  std::string version;
  std::string body;
  httplib::Headers headers;
  std::string Header(const std::string& name) const;
};

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Register routes before Start().
  httplib::Server& server() { return server_; }
  // Starts listening on a free port of 127.0.0.1.
  void Start();
  // From now on, servers started listen on firstPort, firstPort + 1, ... in the order started
  // (the try-out, whose program is built against fixed hosts).
  static void UseFixedPorts(int firstPort);
  void Stop();
  int port() const { return port_; }
  // "127.0.0.1:port", the form of a host setting.
  std::string host() const;
  std::string Url(const std::string& pathAndQuery) const { return "http://" + host() + pathAndQuery; }

  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
};

// A port on 127.0.0.1 on which nothing listens (connections are refused).
int RefusedPort();

}  // namespace kes::test
