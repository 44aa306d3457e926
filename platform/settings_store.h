// Where the programs keep their own settings: the per-user store that stands in for
// the registry, and the initialisation file of the 16-bit send client.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string GetString(std::string_view section, std::string_view name,
                                std::string_view fallback) const = 0;
  // False when the value could not be stored.
  virtual bool SetString(std::string_view section, std::string_view name,
                         std::string_view value) = 0;
  // The file that holds the values (for messages and tests).
  virtual std::string Location() const = 0;
  // Makes the file readable and writable by its owner only, creating it empty when
  // missing, so that a secret can be written into it; later writes keep that. False
  // when that is not possible.
  virtual bool RestrictToOwner() { return true; }
};

// ${XDG_CONFIG_HOME:-$HOME/.config}
std::string ConfigHome();

// The per-user store: <root>/<Program>.ini, root defaulting to ConfigHome()/Vantre/Tovik.
// The file is found without regard to case.
std::unique_ptr<SettingsStore> OpenUserStore(std::string_view program,
                                             std::string root = std::string());

// An initialisation file: <root>/<FILE> (root defaulting to ConfigHome()); values are
// read with at most `max_value` characters, as the 16-bit profile functions do.
std::unique_ptr<SettingsStore> OpenProfileFile(std::string_view file_name, size_t max_value,
                                               std::string root = std::string());

// A store held in memory only (the command line, tests).
std::unique_ptr<SettingsStore> OpenMemoryStore();

// The program name as the store uses it: the file name without directory and extension.
std::string ProgramNameFromPath(std::string_view argv0);

}  // namespace platform
