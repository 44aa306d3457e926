/*
 * Turns the command line and an optional key=value file into ServerSettings. ParseServerOptions
 * gathers both into maps, lets the command line win, and passes each pair to Apply, which checks
 * and stores one value. Keys that were not given leave the settings as they came in.
 * CheckServerSettings is a separate step for afterwards, since it judges how the finished values
 * fit together.
 */
#include <arpa/inet.h>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "web/server/server_settings.h"

namespace tovik::web {

const char kServerUsage[] =
    "usage: tovik-web --base DIR [--listen ADDR:PORT] [--admins FILE]\n"
    "                 [--tls-cert FILE --tls-key FILE] [--config FILE]\n"
    "                 [--idle-timeout SECONDS] [--absolute-timeout SECONDS]\n"
    "                 [--second-factor yes|no] [--holders yes|no]\n"
    "                 [--max-body BYTES] [--max-header BYTES]\n"
    "                 [--request-timeout SECONDS] [--max-connections N] [--max-sessions N]\n"
    "The same keys without the dashes may stand in the --config file as key=value.\n";

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The '\r' matters for files with CRLF line ends: getline removes only the '\n'.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Accepts the text only if all of it is one number: "10s", " 10", "+10", an empty text and a
// number too large for long long are refused. After a false, value may already have changed, so
// callers must not use it.
bool ParseCount(const std::string& text, long long min, long long& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= min;
}

bool ParseListen(const std::string& text, ServerSettings& settings) {
  // The last colon separates the port, since an IPv6 address has colons of its own: "[::1]:8025"
  // gives "[::1]" and 8025, and the brackets are then taken off.
  size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  long long port = 0;
  // Port 0 passes and leaves the choice to the system; the upper bound keeps the cast to unsigned
  // short below from cutting the number.
  if (!ParseCount(text.substr(colon + 1), 0, port) || port > 65535) return false;
  in6_addr any;
  // Used only to test the form, and the result is thrown away; in6_addr has room for either
  // family. Host names such as "localhost" fail here.
  if (inet_pton(AF_INET, host.c_str(), &any) != 1 && inet_pton(AF_INET6, host.c_str(), &any) != 1)
    return false;
  // Stored only once both parts are known to fit, so a refused value changes nothing.
  settings.listen_address = host;
  settings.listen_port = static_cast<unsigned short>(port);
  return true;
}

// One key's value into the settings; false with `error` set when it does not fit.
bool Apply(const std::string& key, const std::string& value, ServerSettings& s,
           std::string& error) {
  long long n = 0;
  // Reads value into n for the numeric keys below, or sets error; n may be used only after it
  // returned true.
  auto count = [&](long long min) {
    if (ParseCount(value, min, n)) return true;
    error = key + " needs a whole number" + (min > 0 ? " above 0" : "") + ", not \"" + value + "\"";
    return false;
  };
  if (key == "base") {
    s.base_dir = value;
    // Gives the directory one form: "/srv/site" becomes "/srv/site/". An empty value stays empty
    // so that CheckServerSettings can still refuse it rather than see "/".
    if (!s.base_dir.empty() && s.base_dir.back() != '/') s.base_dir += '/';
  } else if (key == "listen") {
    if (!ParseListen(value, s)) {
      error = "listen needs a numeric ADDR:PORT (\"127.0.0.1:8025\", \"[::1]:8025\"), not \"" +
              value + "\"";
      return false;
    }
  } else if (key == "admins") {
    s.admins_file = value;
  } else if (key == "tls-cert") {
    s.tls_cert_file = value;
  } else if (key == "tls-key") {
    s.tls_key_file = value;
  } else if (key == "second-factor") {
    if (value != "yes" && value != "no") {
      error = "second-factor is yes or no, not \"" + value + "\"";
      return false;
    }
    s.second_factor_required = value == "yes";
  } else if (key == "holders") {
    if (value != "yes" && value != "no") {
      error = "holders is yes or no, not \"" + value + "\"";
      return false;
    }
    s.holders = value == "yes";
  } else if (key == "idle-timeout") {
    if (!count(1)) return false;
    s.idle_timeout = std::chrono::seconds(n);
  } else if (key == "absolute-timeout") {
    if (!count(1)) return false;
    s.absolute_timeout = std::chrono::seconds(n);
  } else if (key == "request-timeout") {
    if (!count(1)) return false;
    s.request_timeout = std::chrono::seconds(n);
  } else if (key == "max-body") {
    if (!count(1)) return false;
    s.max_body_bytes = static_cast<size_t>(n);
  } else if (key == "max-header") {
    if (!count(1)) return false;
    s.max_header_bytes = static_cast<size_t>(n);
  } else if (key == "max-connections") {
    if (!count(1)) return false;
    s.max_connections = static_cast<size_t>(n);
  } else if (key == "max-sessions") {
    if (!count(1)) return false;
    s.max_sessions = static_cast<size_t>(n);
  } else {
    // A misspelt key stops the start instead of being ignored. "config" inside a configuration
    // file ends here too, as only the command line knows it.
    error = "unknown setting \"" + key + "\"";
    return false;
  }
  return true;
}

// key=value lines; blank lines, comments (# or ;) and [section] headers are passed over.
bool ReadConfigFile(const std::string& path, std::map<std::string, std::string>& entries,
                    std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the configuration file " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    // Counts the skipped lines as well, so that the number in the message is the line's place in
    // the file.
    ++number;
    std::string_view text = Trim(line);
    if (text.empty() || text.front() == '#' || text.front() == ';' || text.front() == '[') continue;
    // Splits at the first '=', so a value may contain more of them: "admins = /etc/a=b" gives
    // "admins" and "/etc/a=b". When a key comes twice, the later line wins, whatever section
    // headers stand between them.
    size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
      error = path + ":" + std::to_string(number) + ": a line without key=value";
      return false;
    }
    entries[std::string(Trim(text.substr(0, eq)))] = std::string(Trim(text.substr(eq + 1)));
  }
  return true;
}

}  // namespace

bool IsLoopbackAddress(const std::string& address) {
  in_addr v4;
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6;
  if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

OptionsOutcome ParseServerOptions(const std::vector<std::string>& args, ServerSettings& settings,
                                  std::string& error) {
  std::map<std::string, std::string> given;  // command line, in order of the keys
  std::string config;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Answers at once, without looking at the arguments after it; an error in an earlier argument
    // is reported first.
    if (arg == "--help" || arg == "-h") return OptionsOutcome::kHelp;
    if (arg.rfind("--", 0) != 0) {
      error = "unexpected argument \"" + arg + "\"";
      return OptionsOutcome::kUsageError;
    }
    std::string key = arg.substr(2), value;
    // Takes both "--listen=ADDR:PORT" and "--listen ADDR:PORT"; the second form uses up the next
    // argument, whatever it looks like.
    if (size_t eq = key.find('='); eq != std::string::npos) {
      value = key.substr(eq + 1);
      key = key.substr(0, eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      error = arg + " needs a value";
      return OptionsOutcome::kUsageError;
    }
    // Kept apart from the other keys because the file must be read before they are merged, and
    // Apply does not know this key.
    if (key == "config")
      config = value;
    else
      given[key] = value;
  }
  std::map<std::string, std::string> entries;
  if (!config.empty() && !ReadConfigFile(config, entries, error))
    return OptionsOutcome::kUsageError;
  // The command line goes over the file: max-body=1000 in the file with --max-body 2000 gives
  // 2000. A file value replaced this way never reaches Apply, so it is not checked.
  for (auto& [key, value] : given) entries[key] = value;
  // Runs in alphabetical order of the keys and stops at the first bad value; the settings may then
  // be partly filled and should not be used.
  for (const auto& [key, value] : entries)
    if (!Apply(key, value, settings, error)) return OptionsOutcome::kUsageError;
  return OptionsOutcome::kRun;
}

// Returns the first problem found as text for the user, or an empty string when the settings fit
// together.
std::string CheckServerSettings(const ServerSettings& s) {
  if (s.base_dir.empty()) return "a base directory is needed (--base DIR)";
  // True when exactly one of the two is given; both or neither pass.
  if (s.tls_cert_file.empty() != s.tls_key_file.empty())
    return "--tls-cert and --tls-key go together";
  if (!s.tls() && !IsLoopbackAddress(s.listen_address))
    return "plain HTTP is served on loopback addresses only (127.0.0.0/8, ::1): give "
           "--tls-cert and --tls-key to listen on " +
           s.listen_address;
  return {};
}

}  // namespace tovik::web
