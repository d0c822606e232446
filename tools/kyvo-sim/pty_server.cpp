/*
 * Runs the simulator behind a pseudo-terminal. Open creates the master and slave ends, and Serve
 * loops until the stop flag is set. Each pass flushes replies the simulator reports as due, then
 * polls the master for client bytes and hands them to Simulator::Receive. All times given to the
 * simulator come from NowUs, which counts from construction on a monotonic clock. The destructor
 * removes the link and closes both descriptors.
 */
#include "tools/kyvo-sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace kyvo_sim {

namespace {
std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Errno(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}
}  // namespace

PtyServer::PtyServer(Simulator& sim) : sim_(sim), start_ns_(MonotonicNs()) {}

PtyServer::~PtyServer() {
  // The link is removed only if CreateLink succeeded, so a path that was never linked is left
  // alone.
  if (!link_.empty()) ::unlink(link_.c_str());
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

std::int64_t PtyServer::NowUs() const {
  return (MonotonicNs() - start_ns_) / 1000;
}

bool PtyServer::Open(std::string& error) {
  // The master is non-blocking, so Flush and Serve see EAGAIN instead of hanging when the terminal
  // buffer is full or empty.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0) {
    error = Errno("posix_openpt");
    return false;
  }
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = Errno("grantpt/unlockpt");
    return false;
  }
  const char* name = ::ptsname(master_);
  if (name == nullptr) {
    error = Errno("ptsname");
    return false;
  }
  device_ = name;
  slave_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY);
  if (slave_ < 0) {
    error = Errno("open slave");
    return false;
  }
  // Raw from the start: no echo of our replies, no line editing, 8 bits clean.
  termios tio{};
  if (::tcgetattr(slave_, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B19200);
    ::cfsetospeed(&tio, B19200);
    ::tcsetattr(slave_, TCSANOW, &tio);
  }
  return true;
}

bool PtyServer::CreateLink(const std::string& path, std::string& error) {
  ::unlink(path.c_str());
  if (::symlink(device_.c_str(), path.c_str()) != 0) {
    error = Errno("symlink");
    return false;
  }
  link_ = path;
  return true;
}

bool PtyServer::Flush(std::string& error) {
  // Reply bytes whose time has come are appended behind any bytes an earlier write could not
  // place, which keeps their order.
  pending_ += sim_.TakeDue(NowUs());
  while (!pending_.empty()) {
    const ssize_t n = ::write(master_, pending_.data(), pending_.size());
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) return true;  // the terminal is full: later
      error = Errno("write");
      return false;
    }
    pending_.erase(0, static_cast<std::size_t>(n));
  }
  return true;
}

bool PtyServer::Serve(const volatile std::sig_atomic_t& stop, std::string& error) {
  char chunk[4096];
  while (stop == 0) {
    if (!Flush(error)) return false;

    // The poll timeout is 100 ms when idle and 5 ms while bytes wait to be written. Otherwise it
    // waits until the next due reply, rounded up to whole milliseconds and capped at 100. For
    // example, a reply due in 2300 µs gives (2300 + 999) / 1000 = 3 ms.
    int timeout_ms = 100;
    if (!pending_.empty()) {
      timeout_ms = 5;
    } else if (const auto due = sim_.NextDueUs()) {
      timeout_ms =
          static_cast<int>(std::clamp<std::int64_t>((*due - NowUs() + 999) / 1000, 0, 100));
    }
    pollfd pfd{master_, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      error = Errno("poll");
      return false;
    }
    if (ready > 0 && (pfd.revents & POLLIN) != 0) {
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n > 0) {
        sim_.Receive(std::string_view(chunk, static_cast<std::size_t>(n)), NowUs());
      } else if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
        error = Errno("read");
        return false;
      }
    }
  }
  return true;
}

}  // namespace kyvo_sim
