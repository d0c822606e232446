#pragma once

#include <csignal>
#include <cstdint>
#include <string>

#include "tools/kyvo-sim/simulator.h"

namespace kyvo_sim {

// Serves a simulator on a pseudo-terminal, so that any program that opens a serial port
// device can talk to it. The slave side stays open here as well: bytes sent while no client
// is connected wait in the line, as they would in a real cable's receiver.
class PtyServer {
 public:
  explicit PtyServer(Simulator& sim);
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // Creates the pseudo-terminal in raw mode; false with a reason in `error`.
  bool Open(std::string& error);
  const std::string& DevicePath() const { return device_; }
  // A symbolic link to the device (replacing an old link), removed again on destruction.
  bool CreateLink(const std::string& path, std::string& error);

  // Serves until `stop` is set (from a signal handler); false on a fatal error.
  bool Serve(const volatile std::sig_atomic_t& stop, std::string& error);

  // Microseconds since the server was made: the simulator's time.
  std::int64_t NowUs() const;

 private:
  bool Flush(std::string& error);

  Simulator& sim_;
  int master_ = -1;
  int slave_ = -1;
  std::string device_;
  std::string link_;
  std::string pending_;  // reply bytes due but not yet taken by the terminal
  std::int64_t start_ns_;
};

}  // namespace kyvo_sim
