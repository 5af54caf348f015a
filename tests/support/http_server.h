// A tiny HTTP server on 127.0.0.1 for the download tests, on a thread of the
// test: every request gets the one reply it was made with, after an optional
// delay (a slow server). Nothing leaves the loopback interface.
//
//   qor::test::LocalHttpServer server({200, "text/plain", "93.184.216.34\n"});
//   ... download server.url() ...
//   EXPECT_EQ(server.requests(), 1);
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace qor::test {

class LocalHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::chrono::milliseconds delay{0};
  };

  explicit LocalHttpServer(Reply reply) : reply_(std::move(reply)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd_, 8) != 0) {
      ADD_FAILURE() << "the local HTTP server cannot listen";
      return;
    }
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;
  ~LocalHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }

  std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int requests() const { return requests_; }

  // An address on 127.0.0.1 where nothing listens: a connection is refused.
  static std::string refusedUrl() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);  // bound but never listening, now closed: the port refuses
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
  }

 private:
  static sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }

  // Waits for fd to be readable, a slice at a time so that stopping is quick.
  bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (!stop_) {
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  void serve() {
    while (readable(fd_)) {
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos && readable(c)) {
        ssize_t n = ::read(c, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      ++requests_;
      const auto until = std::chrono::steady_clock::now() + reply_.delay;
      while (!stop_ && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!stop_) {
        std::string answer = "HTTP/1.1 " + std::to_string(reply_.status) + " X\r\nContent-Type: " +
                             reply_.contentType + "\r\nContent-Length: " +
                             std::to_string(reply_.body.size()) + "\r\nConnection: close\r\n\r\n" +
                             reply_.body;
        size_t done = 0;
        while (done < answer.size()) {
          ssize_t w = ::send(c, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
          if (w <= 0) break;
          done += static_cast<size_t>(w);
        }
      }
      ::close(c);
    }
  }

  Reply reply_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace qor::test
