#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace korvix::testing {

// A tiny HTTP/1.1 server on 127.0.0.1 for tests of code that fetches pages for real. It
// answers one request per connection with a canned response chosen by the request
// target, records every request exactly as it arrived, and shuts down (cutting short
// any deliberately slow answer) when destroyed.
class LoopbackHttpServer {
 public:
  struct Response {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Waited before anything is written back.
    std::chrono::milliseconds delay{0};
  };

  struct Request {
    std::string requestLine;  // "GET /path HTTP/1.1"
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // as received, in order
    std::string body;
    // The value of the first field of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string url(std::string_view path) const;

  // What a request for `target` (path and query, exactly) gets; anything unrouted gets 404.
  void route(const std::string& target, Response response);

  // Every request received so far, in order of arrival.
  std::vector<Request> requests() const;

  static Response page(std::string_view title, std::string_view bodyText = "");
  static Response redirect(int status, std::string location);

  // A loopback port with nothing listening on it, for "connection refused".
  static std::uint16_t closedPort();

 private:
  void acceptLoop();
  void serve(int connection);
  bool sleepUnlessStopping(std::chrono::milliseconds delay);

  int listener_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stop_ = false;
  std::map<std::string, Response> routes_;
  std::vector<Request> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptThread_;
};

}  // namespace korvix::testing
