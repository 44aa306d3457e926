// What tovik-web runs with: where it listens, its certificate, the session time-outs
// and the limits on requests. Read from the command line and an initialisation file.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace tovik::web {

struct ServerSettings {
  std::string base_dir;
  std::string listen_address = "127.0.0.1";  // numeric IPv4 or IPv6
  unsigned short listen_port = 8025;         // 0: any free port
  std::string admins_file;
  std::string tls_cert_file;
  std::string tls_key_file;

  std::chrono::seconds idle_timeout{15 * 60};
  std::chrono::seconds absolute_timeout{8 * 60 * 60};
  bool second_factor_required = false;
  // The site's account holders (enabled, with User Update on) may log in to change their
  // own account.
  bool holders = false;

  std::size_t max_body_bytes = 1024 * 1024;
  std::size_t max_header_bytes = 16 * 1024;
  std::chrono::milliseconds request_timeout{10000};  // to send one whole request
  std::size_t max_connections = 256;
  std::size_t max_sessions = 64;
  int network_threads = 2;
  int handler_threads = 4;

  bool tls() const { return !tls_cert_file.empty(); }
};

// True for 127.0.0.0/8 and ::1 given as numeric text.
bool IsLoopbackAddress(const std::string& address);

enum class OptionsOutcome { kRun, kHelp, kUsageError };

// Fills `settings` from the arguments (without the program name) and the file that
// --config names (the command line wins). On kUsageError `error` says why.
OptionsOutcome ParseServerOptions(const std::vector<std::string>& args, ServerSettings& settings,
                                  std::string& error);

// The checks made before listening: a base directory, a certificate and key together,
// and plain HTTP on loopback addresses only. Empty when fine, else the message.
std::string CheckServerSettings(const ServerSettings& settings);

// The command line's usage text.
extern const char kServerUsage[];

}  // namespace tovik::web
