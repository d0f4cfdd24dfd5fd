/*
 * Runs the howl binary as a background process that serves the game over HTTP, and checks it from
 * outside by its printed address, its replies, its output and its exit code. ServedHowl owns the
 * process and sends its two outputs to files in the scratch folder. A test polls that output for
 * the address, splits it into host, port and key, and talks to it with an httplib client. The
 * address has to come first, since port 0 leaves the choice of port to the system.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HowlProcess.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `howl play --serve` running in the background, its outputs in files; ended with Ctrl-C.
class ServedHowl {
 public:
  ServedHowl(const std::filesystem::path& dir, const std::string& name, const std::vector<std::string>& args)
      : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
    std::vector<std::string> argv{std::getenv("HOWL_BIN"), "play"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The pointers are taken only once argv is complete: a growing vector moves its strings and
    // would leave them dangling. The null pointer at the end is how the child finds where its
    // arguments stop.
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, raw[0], &files, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  // A test that fails halfway returns without ending its process, so it is killed and reaped here.
  // ended_ keeps the signal from a process id already reaped, which the system may have given to
  // another process.
  ~ServedHowl() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The printed address (empty if the process ended or printed none in time).
  std::string WaitForUrl() {
    // 400 rounds of 25 ms give the process about ten seconds; an early exit cuts the wait short.
    for (int i = 0; i < 400; ++i) {
      const std::string out = ReadAll(out_);
      if (auto at = out.find("play it at "); at != std::string::npos) {
        const auto from = at + std::string("play it at ").size();
        return out.substr(from, out.find(' ', from) - from);
      }
      if (Ended()) return {};
      std::this_thread::sleep_for(25ms);
    }
    return {};
  }
  // With WNOHANG waitpid answers 0 while the child runs. A child can be reaped once only, so the
  // result is kept in ended_ and code_ for later calls; death by a signal counts as -1.
  bool Ended() {
    if (ended_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    ended_ = true;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }
  // Ctrl-C, then the exit code.
  int Interrupt() {
    kill(pid_, SIGINT);
    for (int i = 0; i < 800 && !Ended(); ++i) std::this_thread::sleep_for(25ms);
    return code_;
  }
  int WaitForExit() {
    for (int i = 0; i < 800 && !Ended(); ++i) std::this_thread::sleep_for(25ms);
    return code_;
  }
  std::string out() const { return ReadAll(out_); }
  std::string err() const { return ReadAll(err_); }

 private:
  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int code_ = -1;
};

struct Address {
  std::string host;
  int port = 0;
  std::string key;
};

Address Split(const std::string& url) {  // http://127.0.0.1:PORT/?k=KEY
  Address a;
  const auto hostAt = url.find("//") + 2, colon = url.find(':', hostAt), slash = url.find('/', colon);
  a.host = url.substr(hostAt, colon - hostAt);
  a.port = std::stoi(url.substr(colon + 1, slash - colon - 1));
  a.key = url.substr(url.find("k=") + 2);
  return a;
}

// The first event of a stream: the page's seat and whether it plays. The stream stays open while
// `hold` runs.
std::string Hello(httplib::Client& client, const std::string& key, const std::function<void()>& hold = {}) {
  std::string hello;
  client.Get(("/events?k=" + key).c_str(), [&](const char* data, std::size_t size) {
    hello.append(data, size);
    // A chunk may end in the middle of an event, so the text is gathered until a blank line
    // follows "hello". Before "hello" has come, the inner find gives npos and the outer one finds
    // nothing. Returning false makes httplib drop the stream.
    if (hello.find("\n\n", hello.find("hello")) == std::string::npos) return true;
    if (hold) hold();
    return false;
  });
  return hello;
}

std::string Seat(const std::string& hello) {
  const auto at = hello.find("\"seat\":\"") + 8;
  return hello.substr(at, hello.find('"', at) - at);
}

class PlayServe : public testing_support::HowlProcessTest {
 protected:
  std::vector<std::string> Args(const std::string& data, const std::string& address = "127.0.0.1:0") {
    return {"--fresh", "--data-dir", (dir_ / data).string(), "--serve", address, "--speed", "4"};
  }
};

TEST_F(PlayServe, EveryRequestNeedsTheKeyAndASecondPageWatchesWhileOnePlays) {
  ServedHowl howl(dir_, "a", Args("data"));
  const std::string url = howl.WaitForUrl();
  ASSERT_FALSE(url.empty()) << howl.err();
  const Address a = Split(url);
  ASSERT_EQ(a.key.size(), 32u);
  httplib::Client client(a.host, a.port);
  for (const std::string& path : std::vector<std::string>{
           "/", "/?k=", "/?k=" + std::string(32, '0'), "/events", "/input", "/events?k=" + a.key.substr(1)}) {
    SCOPED_TRACE(path);
    auto res = client.Get(path.c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403);
  }
  auto page = client.Get(("/?k=" + a.key).c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("connect-src 'self'"), std::string::npos);
  EXPECT_EQ(client.Post("/input", R"({"key":"Enter"})", "application/json")->status, 403);

  httplib::Client other(a.host, a.port);
  // The second page has to arrive while the first stream is open, or it would get the free seat;
  // hence the nested call and a client of its own. Its key is right, so its input is refused with
  // 409, not 403.
  const std::string first = Hello(client, a.key, [&] {
    const std::string second = Hello(other, a.key);
    EXPECT_NE(second.find("\"play\":0"), std::string::npos) << second;
    const std::string input = "/input?k=" + a.key + "&seat=";
    EXPECT_EQ(other.Post((input + Seat(second)).c_str(), R"({"key":"Enter"})", "application/json")->status,
              409);
  });
  EXPECT_NE(first.find("\"play\":1"), std::string::npos) << first;
  EXPECT_EQ(howl.Interrupt(), 0) << howl.err();
  EXPECT_NE(howl.out().find("howl play: summary"), std::string::npos);
}

TEST_F(PlayServe, APortOrADataFolderInUseIsOneLineAndExitTwo) {
  ServedHowl first(dir_, "first", Args("data"));
  const std::string url = first.WaitForUrl();
  ASSERT_FALSE(url.empty()) << first.err();
  const Address a = Split(url);

  // Each rival shares one thing only with the first process: this one the port, with a data folder
  // of its own, the next one the folder, with a port of its own.
  ServedHowl samePort(dir_, "port", Args("other", "127.0.0.1:" + std::to_string(a.port)));
  EXPECT_EQ(samePort.WaitForExit(), 2);
  EXPECT_EQ(samePort.err(), "howl play: --serve 127.0.0.1:" + std::to_string(a.port) +
                                ": cannot listen there (the port is in use or the address is not this "
                                "machine's)\n");
  ServedHowl sameFolder(dir_, "folder", Args("data"));
  EXPECT_EQ(sameFolder.WaitForExit(), 2);
  const std::string refused = sameFolder.err();
  EXPECT_NE(refused.find("is in use by howl play"), std::string::npos) << refused;
  EXPECT_EQ(std::count(refused.begin(), refused.end(), '\n'), 1) << refused;
  EXPECT_EQ(first.Interrupt(), 0);
}

TEST_F(PlayServe, AnAddressOtherThanLoopbackIsWarnedAbout) {
  ServedHowl howl(dir_, "any", Args("data", "0.0.0.0:0"));
  ASSERT_FALSE(howl.WaitForUrl().empty()) << howl.err();
  EXPECT_NE(howl.err().find("anyone on that network with the address can play"), std::string::npos);
  EXPECT_EQ(howl.Interrupt(), 0);
}

}  // namespace
