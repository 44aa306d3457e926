// The history store: History/ in the base directory (no directory the mail server
// reads), one directory per entry, named by its identifier so that names sort by time:
//
//   History/settings               optional: Record=Yes|No, KeepEntries=N, KeepMegabytes=N
//   History/sizes                  written by a prune: the sizes of complete entries, so
//                                  that the next need not look into each
//   History/<id>/entry             who, when, with what (entry_format.h)
//   History/<id>/items             the files and directories the change made, one after
//                                  another, each written before its file is replaced
//   History/<id>/complete          written after the change's last rename
//
// An entry without "complete" was cut off (or is being written by the run holding the
// site's lock). Everything is written with the platform's atomic writers, which replace
// a name as it stands; nothing in History/ is followed through a link, and a name that is
// not what it should be is reported with its entry, never read through.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "admin/history/entry.h"

namespace tovik::history {

inline constexpr const char* kHistoryDir = "History";

struct StoreSettings {
  bool record = true;
  std::size_t keep_entries = 1000;
  std::uint64_t keep_bytes = std::uint64_t{256} << 20;
};

// What is wrong with one name of History/.
struct Damage {
  std::string name;
  std::string problem;
};

class Store {
 public:
  explicit Store(const std::string& base_dir);

  const std::string& base() const { return base_; }  // ends with the separator
  const std::string& dir() const { return dir_; }    // base + "History/"

  // History/settings; the defaults where it says nothing (or cannot be read: then
  // `problem` says why).
  StoreSettings ReadSettings(std::string* problem = nullptr) const;

  // Every readable entry, oldest first, without the payloads; the others in `damage`.
  std::vector<Entry> List(std::vector<Damage>& damage) const;
  // One entry whole; nullopt with the reason in `problem`.
  std::optional<Entry> Read(const std::string& id, std::string& problem) const;
  // Removes the oldest entries beyond the settings' limits, never `keep_id`. Returns how
  // many went.
  int Prune(const StoreSettings& settings, const std::string& keep_id = {}) const;

 private:
  std::string base_, dir_;
};

// Whether `name` has the form of an entry's identifier.
bool IsEntryId(const std::string& name);

// Writes one entry: Begin() before the first rename of the change, Add() before each,
// Finish() after the last.
class EntryWriter {
 public:
  explicit EntryWriter(const Store& store) : store_(store) {}
  ~EntryWriter();
  EntryWriter(const EntryWriter&) = delete;
  EntryWriter& operator=(const EntryWriter&) = delete;

  // Makes History/ (readable by its owner alone) when missing and the entry's directory
  // with its header. False with the reason in `error`.
  bool Begin(const Author& author, std::string& error);
  // Writes the item; `index` receives its number, for Drop().
  bool Add(const Item& item, int& index, std::string& error);
  // Takes back an item whose change was not made after all.
  void Drop(int index);
  bool Finish(std::string& error);

  bool begun() const { return !id_.empty(); }
  const std::string& id() const { return id_; }

 private:
  bool Append(const std::string& bytes);

  const Store& store_;
  std::string id_, path_;
  int items_ = 0;
  int fd_ = -1;           // the items file, once the first item is written
  std::size_t written_ = 0;  // its length
};

}  // namespace tovik::history
