/*
 * Serves a page, an event stream and an input route over HTTP, on a thread of its own. Every
 * request first passes a key check, and only then reaches its route. Opening the stream hands out
 * a seat, and the seat that plays is the one whose posted input is applied. Lines flow from the
 * hub out to each stream, while input flows from the posts into the shared PersonInput. The hub
 * and the input are held by reference, so both must outlive the server.
 */
#include "serve/PlayServer.h"

#include <fmt/core.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <vector>

#include "serve/InputMessage.h"
#include "serve/PersonInput.h"
#include "serve/StreamHub.h"

namespace serve {

namespace {

constexpr int kWaitMs = 250;        // a stream's longest wait for lines before it checks its page
constexpr int kKeepAliveEvery = 8;  // empty waits between two keep-alive comments

constexpr const char* kSecurity =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src 'self' data:; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// Hex digits from the system's random source.
std::string RandomHex(int bytes) {
  std::random_device device;
  std::string out;
  // One byte per round, zero-padded to two digits (5 gives "05"), so 16 bytes make 32 characters.
  for (int i = 0; i < bytes; ++i) out += fmt::format("{:02x}", device() & 0xff);
  return out;
}

// Compares in time that does not depend on where the texts differ.
bool SameSecret(const std::string& a, const std::string& b) {
  // Only a difference in length ends the comparison early; after that every byte is visited, and
  // one differing bit leaves diff nonzero.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

void Refuse(httplib::Response& res, int status, const std::string& why) {
  res.status = status;
  res.set_content(why + "\n", "text/plain; charset=utf-8");
}

// The one who plays: the seat of the stream that plays, empty when no page plays.
class Seats {
 public:
  // A new stream's seat, and whether it plays.
  std::pair<std::string, bool> Join() {
    std::string seat = RandomHex(12);
    std::lock_guard lock(mutex_);
    // Only the playing seat is stored. A watcher is not moved up when the player leaves: the next
    // stream to join plays.
    const bool plays = player_.empty();
    if (plays) player_ = seat;
    return {seat, plays};
  }
  bool Plays(const std::string& seat) {
    std::lock_guard lock(mutex_);
    // Without the empty check, a request with no seat would match while nobody plays.
    return !player_.empty() && SameSecret(seat, player_);
  }
  // Returns whether the seat was the player's.
  bool Leave(const std::string& seat) {
    std::lock_guard lock(mutex_);
    if (player_ != seat) return false;
    player_.clear();
    return true;
  }

 private:
  std::mutex mutex_;
  std::string player_;
};

// A message may carry several parts, and each one present is applied in this order. A key other
// than "Enter" counts as Back, an ad action other than "tap" as Close.
void Apply(const InputMessage& m, PersonInput& input) {
  if (m.stick) input.Stick(m.stick->first, m.stick->second);
  if (m.attack) input.Attack(*m.attack);
  if (m.press) input.Press(*m.press);
  if (m.key) input.PressKey(*m.key == "Enter" ? PersonInput::Key::Main : PersonInput::Key::Back);
  if (m.ad) input.Ad(*m.ad == "tap" ? PersonInput::AdAction::Tap : PersonInput::AdAction::Close);
}

}  // namespace

struct PlayServer::Library {
  httplib::Server server;
  Seats seats;
};

ServeAddress ServeAddress::Parse(const std::string& text) {
  ServeAddress a;
  std::string port = text;
  if (const auto colon = text.rfind(':'); colon != std::string::npos) {
    a.host = text.substr(0, colon);
    // For "[::1]:8080" the last colon splits off the port, and the brackets come off to leave
    // "::1" for binding.
    if (a.host.size() > 2 && a.host.front() == '[' && a.host.back() == ']')
      a.host = a.host.substr(1, a.host.size() - 2);
    port = text.substr(colon + 1);
  }
  std::size_t used = 0;
  int n = -1;
  try {
    n = std::stoi(port, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stoi stops at the first character that is no digit: "8080x" gives 8080 with 4 of 5 characters
  // used, so it is refused here.
  if (a.host.empty() || used != port.size() || port.empty() || n < 0 || n > 65535)
    throw std::invalid_argument("--serve takes [ADDR:]PORT with a port from 0 to 65535, not \"" + text +
                                "\"");
  a.port = n;
  return a;
}

bool ServeAddress::loopback() const {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

PlayServer::PlayServer(const ServeAddress& address, std::string page, StreamHub& hub, PersonInput& input)
    : http_(std::make_unique<Library>()), address_(address), key_(RandomHex(16)) {
  httplib::Server& s = http_->server;
  s.set_payload_max_length(InputMessage::kMaxBytes);
  // The library's default shares the port (SO_REUSEPORT), so that a second howl on the same port
  // would bind as well and the two would split the pages between them: only reuse a port no one
  // listens on any more.
  s.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  // Runs before routing, so refused requests are counted too and also carry these headers.
  // Unhandled lets the request go on to its route.
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    ++requests_;
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Content-Type-Options", "nosniff");
    if (SameSecret(req.get_param_value("k"), key_)) return httplib::Server::HandlerResponse::Unhandled;
    Refuse(res, 403, "this address needs the key howl play printed");
    return httplib::Server::HandlerResponse::Handled;
  });
  s.Get("/", [page = std::move(page)](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Security-Policy", kSecurity);
    res.set_content(page, "text/html; charset=utf-8");
  });
  s.Get("/events", [this, &hub, &input](const httplib::Request&, httplib::Response& res) {
    auto [seat, plays] = http_->seats.Join();
    auto cursor = std::make_shared<StreamHub::Cursor>();
    auto hello = std::make_shared<std::string>(
        nlohmann::json{{"k", "hello"}, {"seat", seat}, {"play", plays ? 1 : 0}}.dump());
    res.set_header("X-Accel-Buffering", "no");
    res.set_chunked_content_provider(
        "text/event-stream",
        [&hub, cursor, hello, idle = 0](std::size_t, httplib::DataSink& sink) mutable {
          std::string chunk;
          // The greeting goes out once, ahead of the first lines, and tells the page its seat and
          // whether it plays. The retry field makes the browser wait 1000 ms before it reconnects.
          if (!hello->empty()) chunk = "retry: 1000\ndata: " + *hello + "\n\n", hello->clear();
          std::vector<std::string> lines;
          const bool open = hub.Next(*cursor, lines, kWaitMs);
          for (const std::string& l : lines) chunk += "data: " + l + "\n\n";
          // A line starting with a colon is a comment the browser ignores. With 8 empty waits of
          // 250 ms, a silent stream still sends something about every 2 s.
          if (chunk.empty() && ++idle >= kKeepAliveEvery) chunk = ":\n\n", idle = 0;
          if (!chunk.empty() && !sink.write(chunk.data(), chunk.size())) return false;
          // Lines fetched together with the closing are written first, then the stream ends.
          if (!open) sink.done();
          return sink.is_writable();
        },
        [this, &input, seat = seat](bool) {
          // Runs when the stream ends, however it ends. A watcher's leaving must not release what
          // the player holds.
          if (http_->seats.Leave(seat)) input.LetGo();
        });
  });
  s.Post("/input", [this, &input](const httplib::Request& req, httplib::Response& res) {
    if (!http_->seats.Plays(req.get_param_value("seat"))) {
      Refuse(res, 409, "another page is playing: this one watches");
      return;
    }
    std::string error;
    const std::optional<InputMessage> message = InputMessage::Parse(req.body, &error);
    if (!message) {
      Refuse(res, 400, "bad input: " + error);
      return;
    }
    Apply(*message, input);
    res.status = 204;
  });
  // Binding here, not on the thread, lets a failure reach the caller as an exception. For port 0
  // the system's choice lands in port_.
  const bool bound = address_.port == 0 ? (port_ = s.bind_to_any_port(address_.host)) > 0
                                        : s.bind_to_port(address_.host, address_.port);
  if (!bound)
    throw std::runtime_error(
        fmt::format("--serve {}:{}: cannot listen there (the port is in use or the "
                    "address is not this machine's)",
                    address_.host, address_.port));
  if (address_.port != 0) port_ = address_.port;
  // Started last, once all routes are set, since requests are handled from here on.
  thread_ = std::thread([this] { http_->server.listen_after_bind(); });
}

PlayServer::~PlayServer() {
  // stop() makes the listening call return; without it the join would wait forever.
  http_->server.stop();
  if (thread_.joinable()) thread_.join();
}

std::string PlayServer::Url() const {
  // Brackets keep an IPv6 host's colons apart from the port's.
  const bool v6 = address_.host.find(':') != std::string::npos;
  return fmt::format("http://{}{}{}:{}/?k={}", v6 ? "[" : "", address_.host, v6 ? "]" : "", port_, key_);
}

}  // namespace serve
