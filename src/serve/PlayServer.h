#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace serve {

class StreamHub;
class PersonInput;

// Where to serve: "[ADDR:]PORT", by default 127.0.0.1:8080 (port 0: any free port).
struct ServeAddress {
  std::string host = "127.0.0.1";
  int port = 8080;

  // Throws std::invalid_argument naming --serve for anything but [ADDR:]PORT with a port 0 to 65535.
  static ServeAddress Parse(const std::string& text);
  // 127.x.x.x, ::1 or localhost.
  [[nodiscard]] bool loopback() const;
};

// The page, its stream and its input over HTTP on one address: GET / (the page), GET /events (the
// stream as Server-Sent Events), POST /input (the person's input, small JSON bodies). Every request
// must carry the server's one-time key (?k=...); any other gets 403. The first page whose stream is
// open plays; another page opened meanwhile watches, and its input is refused (409) until the
// player's stream closes. The only file that knows the HTTP library.
class PlayServer {
 public:
  // Binds at once; throws std::runtime_error in one line when the address cannot be had.
  PlayServer(const ServeAddress& address, std::string page, StreamHub& hub, PersonInput& input);
  ~PlayServer();
  PlayServer(const PlayServer&) = delete;
  PlayServer& operator=(const PlayServer&) = delete;

  // The page's address with its key.
  [[nodiscard]] std::string Url() const;
  [[nodiscard]] int port() const { return port_; }

  // Requests served so far, and the ones refused for their key.
  [[nodiscard]] long requests() const { return requests_; }

 private:
  struct Library;

  std::unique_ptr<Library> http_;
  ServeAddress address_;
  int port_ = 0;
  std::string key_;
  std::thread thread_;
  std::atomic<long> requests_{0};
};

}  // namespace serve
