#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace korvix::testing {
namespace {

// Port 0 asks the kernel for any free port; port and address are both put in network byte order.
sockaddr_in loopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Lengths must match, and each byte goes through unsigned char before tolower, because tolower on
// a negative char is undefined.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Loops because send may take only part of the data; on an error or a 0 return the rest is not
// sent. MSG_NOSIGNAL keeps a peer that hung up from raising SIGPIPE here.
void sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
}

}  // namespace

std::optional<std::string> LoopbackHttpServer::Request::header(std::string_view name) const {
  for (const auto& [field, value] : headers) {
    if (equalsIgnoringCase(field, name)) return value;
  }
  return std::nullopt;
}

LoopbackHttpServer::LoopbackHttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket");
  const sockaddr_in address = loopbackAddress(0);
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0) {
    ::close(listener_);
    throw std::runtime_error("bind/listen on loopback");
  }
  // getsockname reads back the port the kernel chose, which port() and url() then report.
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
  port_ = ntohs(bound.sin_port);
  // Started only after listener_ and port_ are final, since the accept thread and callers of url
  // use them.
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Wakes serve threads sleeping in sleepUnlessStopping, so slow answers end at once instead of
  // holding up the joins below.
  stopping_.notify_all();
  acceptThread_.join();
  // No new connection threads after the accept loop has ended.
  for (auto& connection : connections_) connection.join();
  ::close(listener_);
}

std::string LoopbackHttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackHttpServer::route(const std::string& target, Response response) {
  std::lock_guard lock(mutex_);
  routes_[target] = std::move(response);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

LoopbackHttpServer::Response LoopbackHttpServer::page(std::string_view title, std::string_view bodyText) {
  Response response;
  response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
  response.body = "<!DOCTYPE html>\n<html><head><title>" + std::string(title) + "</title></head><body>" +
                  std::string(bodyText) + "</body></html>\n";
  return response;
}

LoopbackHttpServer::Response LoopbackHttpServer::redirect(int status, std::string location) {
  Response response;
  response.status = status;
  response.reason = "Redirect";
  response.headers = {{"Location", std::move(location)}};
  return response;
}

std::uint16_t LoopbackHttpServer::closedPort() {
  // Bound but never listening: the port stays ours, and connecting to it is refused.
  static const int holder = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopbackAddress(0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return fd;
  }();
  // The holder socket is made once per process, so every call answers the same port.
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&bound), &length);
  return ntohs(bound.sin_port);
}

bool LoopbackHttpServer::sleepUnlessStopping(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  // True when the whole delay passed, false when stop_ was set first; the predicate also covers
  // spurious wakeups.
  return !stopping_.wait_for(lock, delay, [this] { return stop_; });
}

void LoopbackHttpServer::acceptLoop() {
  while (true) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    pollfd waiting{listener_, POLLIN, 0};
    // The 20 ms timeout bounds how long this loop takes to see stop_ once the destructor sets it.
    if (::poll(&waiting, 1, 20) <= 0) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // Each thread closes its own connection; all of them are joined only in the destructor.
    connections_.emplace_back([this, connection] { serve(connection); });
  }
}

void LoopbackHttpServer::serve(int connection) {
  // A 2-second receive timeout makes recv fail when a client stops sending, so a half-sent request
  // cannot hold serve, and with it the destructor's join, for good.
  timeval timeout{2, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

  std::string received;
  char buffer[4096];
  std::size_t headEnd = std::string::npos;
  while (headEnd == std::string::npos) {
    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
    // Not HTTP (a TLS hello, say): hang up at once rather than wait for a blank line.
    if (!std::isupper(static_cast<unsigned char>(received.front()))) break;
    // The whole received text is searched again each time, so a blank line split across two reads
    // is still found.
    headEnd = received.find("\r\n\r\n");
  }
  // A connection without a complete head is closed unanswered and is not recorded.
  if (headEnd == std::string::npos) {
    ::close(connection);
    return;
  }

  Request request;
  std::string_view head(received.data(), headEnd);
  const auto firstLineEnd = head.find("\r\n");
  request.requestLine = std::string(head.substr(0, firstLineEnd));
  // For "GET /a?b=1 HTTP/1.1", space1 is 3 and space2 is 10, so the method is "GET" and the target
  // is "/a?b=1", query included.
  const auto space1 = request.requestLine.find(' ');
  const auto space2 = request.requestLine.find(' ', space1 + 1);
  request.method = request.requestLine.substr(0, space1);
  request.target = request.requestLine.substr(space1 + 1, space2 - space1 - 1);
  std::string_view rest = firstLineEnd == std::string_view::npos ? std::string_view() : head.substr(firstLineEnd + 2);
  while (!rest.empty()) {
    const auto end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  std::size_t contentLength = 0;
  if (const auto length = request.header("Content-Length")) contentLength = std::stoul(*length);
  // Body bytes that came in with the head are kept, then reading goes on until Content-Length is
  // reached or the peer stops.
  request.body = received.substr(headEnd + 4);
  while (request.body.size() < contentLength) {
    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.body.append(buffer, static_cast<std::size_t>(got));
  }

  Response response;
  {
    // Shares its lock with route(), so a route set before the request was sent is seen.
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (const auto found = routes_.find(request.target); found != routes_.end()) {
      response = found->second;
    } else {
      response = page("Not Found", "No such page.");
      response.status = 404;
      response.reason = "Not Found";
    }
  }
  // A delay cut short by destruction closes the connection without any answer.
  if (response.delay.count() > 0 && !sleepUnlessStopping(response.delay)) {
    ::close(connection);
    return;
  }

  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
  for (const auto& [field, value] : response.headers) out += field + ": " + value + "\r\n";
  // Content-Length and Connection: close come after the route's own headers; a HEAD reply still
  // states the length of the body it leaves out.
  out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
  if (request.method != "HEAD") out += response.body;
  sendAll(connection, out);
  ::shutdown(connection, SHUT_WR);
  ::close(connection);
}

}  // namespace korvix::testing
