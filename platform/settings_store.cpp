/*
 * Stores settings by section and name, in an INI file or in memory, behind one interface. The file
 * store caches nothing: each GetString reads and parses the file again, and SetString reads it,
 * changes one entry and writes the whole text back through an atomic replace. Path() looks the
 * file up on each use without regard to case, so an existing file with another spelling is used
 * rather than a second one made. The Open functions at the end choose the directory, file name and
 * length limit.
 */
#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>

#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/ini_document.h"

namespace platform {
namespace {

// Creates every missing level of a directory path.
bool MakePath(const std::string& dir) {
  if (dir.empty()) return false;
  std::string partial;
  size_t pos = 0;
  while (pos <= dir.size()) {
    size_t next = dir.find('/', pos);
    if (next == std::string::npos) next = dir.size();
    partial = dir.substr(0, next);
    // For "/a/b" the prefixes are "", "/a" and "/a/b". The result of mkdir is ignored because the
    // final test decides, so a level made meanwhile by another program does no harm.
    if (!partial.empty() && !DirectoryPresent(partial)) ::mkdir(partial.c_str(), 0700);
    pos = next + 1;
  }
  return DirectoryPresent(dir);
}

class IniFileStore : public SettingsStore {
 public:
  IniFileStore(std::string dir, std::string file, size_t max_value)
      : dir_(std::move(dir)), file_(std::move(file)), max_value_(max_value) {}

  std::string GetString(std::string_view section, std::string_view name,
                        std::string_view fallback) const override {
    auto text = ReadWholeFile(Path());
    if (!text) return std::string(fallback);
    auto value = IniDocument::Parse(*text).Get(section, name);
    std::string out = value ? *value : std::string(fallback);
    // The limit counts bytes and covers the fallback too: with 3, "abcde" is returned as "abc".
    // Zero means no limit.
    if (max_value_ && out.size() > max_value_) out.resize(max_value_);
    return out;
  }

  bool SetString(std::string_view section, std::string_view name, std::string_view value) override {
    if (!MakePath(dir_)) return false;
    std::string path = Path();
    auto text = ReadWholeFile(path);
    IniDocument doc = IniDocument::Parse(text ? *text : std::string());
    doc.Set(section, name, value);
    // The directory may be shared with other programs: only this file's leftovers go.
    RemoveStaleTemporaries(dir_, path.substr(path.rfind('/') + 1));
    // The user's own settings file may be a link into a store of dotfiles: there the
    // file it names is the one replaced, as the user chose. (Files of a site never are.)
    std::string target = path;
    struct stat st;
    // realpath may write up to PATH_MAX bytes, including the terminator, into a buffer it is
    // given.
    char resolved[PATH_MAX];
    // lstat is needed, as stat would describe the target and never report a link. If realpath
    // fails, `target` stays the link's own path.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved))
      target = resolved;
    return WriteFileAtomically(target, doc.Serialize());
  }

  std::string Location() const override { return Path(); }

  bool RestrictToOwner() override {
    if (!MakePath(dir_)) return false;
    std::string path = Path();
    // An existing file only has its mode changed; just a missing one goes on to be created.
    if (::chmod(path.c_str(), 0600) == 0) return true;
    if (errno != ENOENT) return false;
    // The file is created with mode 0600, so it is never open to others, even briefly. O_EXCL
    // makes the call fail if the name has appeared since the chmod.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }

 private:
  // The separator is added because FindInDirectory joins its two arguments as they are.
  std::string Path() const { return FindInDirectory(WithTrailingSeparator(dir_), file_); }

  std::string dir_;
  std::string file_;
  size_t max_value_;
};

// Uses the same IniDocument lookups as the file store, so case and duplicates behave alike, but
// values have no length limit and vanish with the object.
class MemoryStore : public SettingsStore {
 public:
  std::string GetString(std::string_view section, std::string_view name,
                        std::string_view fallback) const override {
    auto v = doc_.Get(section, name);
    return v ? *v : std::string(fallback);
  }
  bool SetString(std::string_view section, std::string_view name, std::string_view value) override {
    doc_.Set(section, name, value);
    return true;
  }
  std::string Location() const override { return "(memory)"; }

 private:
  IniDocument doc_;
};

}  // namespace

std::unique_ptr<SettingsStore> OpenMemoryStore() { return std::make_unique<MemoryStore>(); }

// An unset and an empty variable are treated alike; with neither variable usable the result is
// "./.config", relative to the current directory.
std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config";
}

std::unique_ptr<SettingsStore> OpenUserStore(std::string_view program, std::string root) {
  // A root given by the caller is used as it stands, with no subdirectory added.
  if (root.empty()) root = ConfigHome() + "/Vantre/Tovik";
  return std::make_unique<IniFileStore>(root, std::string(program) + ".ini", 0);
}

// Unlike OpenUserStore, takes the file name complete with its extension and places it directly in
// the root.
std::unique_ptr<SettingsStore> OpenProfileFile(std::string_view file_name, size_t max_value,
                                               std::string root) {
  if (root.empty()) root = ConfigHome();
  return std::make_unique<IniFileStore>(root, std::string(file_name), max_value);
}

// Cuts at the last slash of either kind, then at the last dot: "bin/tool.exe" gives "tool" and
// "a.b.c" gives "a.b". A dot in first place is kept, so ".tool" stays whole.
std::string ProgramNameFromPath(std::string_view argv0) {
  size_t slash = argv0.find_last_of("/\\");
  if (slash != std::string_view::npos) argv0.remove_prefix(slash + 1);
  size_t dot = argv0.rfind('.');
  if (dot != std::string_view::npos && dot > 0) argv0 = argv0.substr(0, dot);
  return std::string(argv0);
}

}  // namespace platform
