#include "tests/support/web_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace kes::test {
namespace {

constexpr std::size_t kAnnounced = 100;
// The write calls pass this text's length as a literal 10, so the two must change together.
constexpr const char* kPart = "0123456789";

constexpr auto kTrickleStep = std::chrono::milliseconds(50);
constexpr std::size_t kEndlessPiece = std::size_t{64} << 10;
// A cycle whose length is prime, so that no piece size lines up with it.
constexpr std::size_t kCycle = 251;

}  // namespace

std::string TrickleBody() {
  std::string body(kTrickleLength, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  return body;
}

std::string EndlessBody(std::size_t length) {
  std::string body(length, '\0');
  for (std::size_t i = 0; i < length; ++i) body[i] = static_cast<char>(i % kCycle);
  return body;
}

WebTestServer::WebTestServer() {
  httplib::Server& s = server_.server();
  auto both = [&s](const std::string& path, httplib::Server::Handler handler) {
    s.Get(path, handler);
    s.Post(path, handler);
  };
  auto echo = [](const httplib::Request&, httplib::Response& res) {
    res.set_content("echo", "text/html");
  };
  both("/echo", echo);
  s.Put("/echo", echo);
  s.Delete("/echo", echo);
  s.Options("/echo", echo);
  both("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<h1>not here</h1>", "text/html");
  });
  both("/nul", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string("ab\0cd", 5), "text/html");
  });
  both("/empty",
       [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/html"); });
  both("/broken", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(kAnnounced, "text/html",
                             [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset == 0) sink.write(kPart, 10);
                               return offset == 0;
                             });
  });
  both("/stall", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(
        kAnnounced, "text/html", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          if (offset == 0) {
            sink.write(kPart, 10);
            return true;
          }
          {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(30), [this] { return release_; });
          }
          // Then the rest comes: a client that did not give up gets the whole body.
          const std::string rest(kAnnounced - offset, 'x');
          sink.write(rest.data(), rest.size());
          return true;
        });
  });
  both("/trickle", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(
        kTrickleLength, "text/html",
        [this, body = TrickleBody()](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          bool released;
          {
            std::unique_lock<std::mutex> lock(mutex_);
            released = released_.wait_for(lock, kTrickleStep, [this] { return release_; });
          }
          const std::size_t count = released ? body.size() - offset : 1;
          return sink.write(body.data() + offset, count);
        });
  });
  both("/endless", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/html", [pattern = EndlessBody(kEndlessPiece + kCycle)](
                                                      std::size_t offset, httplib::DataSink& sink) {
      if (offset >= kEndlessGuard) {
        sink.done();
        return true;
      }
      return sink.write(pattern.data() + offset % kCycle, kEndlessPiece);
    });
  });
  both("/redirect",
       [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
  both("/cookie", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Set-Cookie", req.get_param_value("c"));
    res.set_content("set", "text/html");
  });
  both("/hop", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Set-Cookie", req.get_param_value("c"));
    res.set_redirect("/echo");
  });
  both("/cookies", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Cookie"), "text/plain");
  });
}

WebTestServer::~WebTestServer() {
  // Wakes a stalled handler first, so that it need not sit out its 30 seconds while the server
  // stops.
  Release();
  server_.Stop();
}

void WebTestServer::Release() {
  {
    // Setting the flag under the lock keeps it from changing between a waiter's check and its
    // sleep, where the notification would be lost.
    std::lock_guard<std::mutex> lock(mutex_);
    release_ = true;
  }
  released_.notify_all();
}

SilentPort::SilentPort() {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The zeroed sin_port makes bind pick a free port, which getsockname then reads back into addr.
  // The backlog lets the kernel complete connections although nothing calls accept.
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("cannot open a silent loopback port");
  }
  port_ = ntohs(addr.sin_port);
}

SilentPort::~SilentPort() {
  if (fd_ >= 0) ::close(fd_);
}

std::string SilentPort::Url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

}  // namespace kes::test
