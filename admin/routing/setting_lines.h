// What the list readers share: the reading loop with texts that stay valid for the
// whole reading, indexed-key matching, and a table from index texts to what their lines
// say, so that indexed keys are paired in one pass without copying any text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "admin/core/config_syntax.h"
#include "platform/file_system.h"
#include "admin/core/config_writer.h"
#include "platform/ascii_case.h"
#include "platform/file_bytes.h"

namespace tovik {

// Runs the standard reading loop over a file's bytes (which must outlive the reader)
// and hands on trimmed texts that stay valid as long as the reader: views into the
// bytes, or copies kept here for the rare lines that had to be read byte by byte.
class SettingReader {
 public:
  explicit SettingReader(std::string_view bytes) : bytes_(bytes) {}
  SettingReader(const SettingReader&) = delete;
  SettingReader& operator=(const SettingReader&) = delete;

  // Calls `apply(std::string_view key, std::string_view value)` for every setting line
  // in file order; `status.cut_short` tells of a reading that did not get through the
  // file's lines (an over-long line, or lines ended by CR alone).
  template <class Apply>
  void ForEach(ReadStatus& status, Apply&& apply) {
    ForEachSettingView(bytes_, status, [&](std::string_view key, std::string_view value) {
      apply(Keep(key), Keep(value));
    });
  }

 private:
  std::string_view Keep(std::string_view text) {
    if (text.empty()) return {};
    if (text.data() >= bytes_.data() && text.data() < bytes_.data() + bytes_.size()) return text;
    return kept_.emplace_back(text);
  }

  std::string_view bytes_;
  std::deque<std::string> kept_;  // a deque never moves what it holds
};

// The first character of `text` folded to lower case (0 for an empty text), for sending
// a key to the stems it can begin with.
inline char FirstLetter(std::string_view text) {
  return text.empty() ? '\0'
                      : static_cast<char>(platform::FoldAscii(static_cast<unsigned char>(text[0])));
}

// True when `key` begins with `stem` (compared without regard to case) and has at least
// one more character; `index` then views the rest of the key.
inline bool MatchIndexedKey(std::string_view key, std::string_view stem, std::string_view& index) {
  if (key.size() <= stem.size()) return false;
  // Files mostly spell keys as they are written: compare eight bytes at a time while
  // they agree exactly, and fold only where they differ.
  size_t i = 0;
  for (; i + 8 <= stem.size(); i += 8) {
    std::uint64_t k, s;
    std::memcpy(&k, key.data() + i, 8);
    std::memcpy(&s, stem.data() + i, 8);
    if (k != s) break;
  }
  for (; i < stem.size(); ++i) {
    unsigned char k = static_cast<unsigned char>(key[i]), s = static_cast<unsigned char>(stem[i]);
    if (k != s && platform::FoldAscii(k) != platform::FoldAscii(s)) return false;
  }
  index = key.substr(stem.size());
  return true;
}

// No file has more settings than lines: room for a list of rows is made from this.
size_t LineCountBound(std::string_view bytes);

// A list that grows in chunks of its own, so that growing never moves or copies what it
// holds and never makes room far beyond what it holds.
template <class T>
class ChunkedList {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return chunks_[i >> kShift][i & kMask]; }
  const T& operator[](size_t i) const { return chunks_[i >> kShift][i & kMask]; }
  void push_back(T value) {
    if ((size_ & kMask) == 0) chunks_.emplace_back().reserve(kChunk);
    chunks_.back().push_back(std::move(value));
    ++size_;
  }
  void emplace_back(auto&&... args) { push_back(T(std::forward<decltype(args)>(args)...)); }

  // In order, for range loops.
  class const_iterator {
   public:
    const_iterator(const ChunkedList* list, size_t i) : list_(list), i_(i) {}
    const T& operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const const_iterator& other) const { return i_ != other.i_; }

   private:
    const ChunkedList* list_;
    size_t i_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  static constexpr size_t kShift = 10, kChunk = size_t{1} << kShift, kMask = kChunk - 1;
  std::vector<std::vector<T>> chunks_;
  size_t size_ = 0;
};

// Index texts, compared without regard to case ('A'..'Z' fold onto 'a'..'z'), each with
// a value of its own. The texts are viewed, not copied: they must outlive the table.
template <class T>
class IndexTable {
 public:
  // The number of `index`'s entry, added with a default value when it is new. Entry
  // numbers stay valid as the table grows.
  size_t Entry(std::string_view index) {
    // The keys of one entry mostly stand together: try the entry found last first.
    if (last_ < entries_.size() && platform::EqualsIgnoringCase(entries_[last_].index, index))
      return last_;
    last_ = Lookup(index);
    return last_;
  }
  T& operator[](std::string_view index) { return entries_[Entry(index)].value; }
  T& At(size_t entry) { return entries_[entry].value; }
  const T& At(size_t entry) const { return entries_[entry].value; }

  // The value of `index`, or nullptr when the table has no such index.
  const T* Find(std::string_view index) const {
    if (slots_.empty()) return nullptr;
    std::uint64_t hash = Hash(index);
    for (size_t s = Home(hash);; s = (s + 1) & (slots_.size() - 1)) {
      std::uint32_t e = slots_[s];
      if (e == 0) return nullptr;
      const Item& item = entries_[e - 1];
      if (item.hash == hash && platform::EqualsIgnoringCase(item.index, index)) return &item.value;
    }
  }

 private:
  struct Item {
    std::string_view index;
    std::uint64_t hash;
    T value;
  };

  size_t Lookup(std::string_view index) {
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
    std::uint64_t hash = Hash(index);
    for (size_t s = Home(hash);; s = (s + 1) & (slots_.size() - 1)) {
      std::uint32_t e = slots_[s];
      if (e == 0) {
        entries_.push_back({index, hash, T()});
        slots_[s] = static_cast<std::uint32_t>(entries_.size());
        return entries_.size() - 1;
      }
      const Item& item = entries_[e - 1];
      if (item.hash == hash && platform::EqualsIgnoringCase(item.index, index)) return e - 1;
    }
  }

  static std::uint64_t Hash(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the folded bytes
    for (char c : text)
      h = (h ^ platform::FoldAscii(static_cast<unsigned char>(c))) * 1099511628211ull;
    return h;
  }
  size_t Home(std::uint64_t hash) const {
    return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<std::uint32_t> slots(slots_.empty() ? 64 : slots_.size() * 2, 0);
    slots_.swap(slots);
    for (size_t e = 0; e < entries_.size(); ++e) {
      size_t s = Home(entries_[e].hash);
      while (slots_[s] != 0) s = (s + 1) & (slots_.size() - 1);
      slots_[s] = static_cast<std::uint32_t>(e + 1);
    }
  }

  ChunkedList<Item> entries_;
  std::vector<std::uint32_t> slots_;       // entry number + 1; 0 marks a free slot
  size_t last_ = static_cast<size_t>(-1);  // the entry found last
};

// A writer's row, held as a record or as a pointer to one.
template <class Record>
const Record& RecordOf(const Record& row) {
  return row;
}
template <class Record>
const Record& RecordOf(const Record* row) {
  return *row;
}

// Builds "stem" + "index" keys for a writer in one buffer of its own.
class IndexedKey {
 public:
  std::string_view operator()(std::string_view stem, std::string_view index) {
    size_t n = stem.size() + index.size();
    if (n > sizeof short_) {  // too long for the buffer: built in the string instead
      key_.assign(stem);
      key_.append(index);
      return key_;
    }
    std::memcpy(short_, stem.data(), stem.size());
    std::memcpy(short_ + stem.size(), index.data(), index.size());
    return std::string_view(short_, n);
  }

 private:
  char short_[64];  // stems and index texts are short: built here without a string
  std::string key_;
};

// Reads `name` from the configuration directory (a text ending with the separator),
// found without regard to case. False, with `bytes` empty, when there is no such file.
bool ReadConfigDirFile(const std::string& config_dir, std::string_view name,
                       platform::FileBytes& bytes, platform::FileSystem& fs);

// Reads `name` as above and gives its bytes to `parse`, which returns the file's
// contents with a `status`; status.opened says whether there was a file.
template <class File, class Parse>
File ReadConfigDirFileWith(const std::string& config_dir, std::string_view name, Parse parse,
                           platform::FileSystem& fs = platform::RealDisk()) {
  platform::FileBytes bytes;
  if (!ReadConfigDirFile(config_dir, name, bytes, fs)) return File();
  File file = parse(bytes.view());
  file.status.opened = true;
  return file;
}

// Replaces `name` in the configuration directory atomically with what `write` puts into
// the writer it is given (handed on to the file in pieces as it is built): an existing
// file is found without regard to case and keeps its own name; a new one gets `name`.
// False, with the reason in `error`, when the file could not be written; the old file
// then stays.
bool WriteConfigDirFile(const std::string& config_dir, std::string_view name,
                        const std::function<void(ConfigWriter& out)>& write, std::string* error,
                        platform::FileSystem& fs);

}  // namespace tovik
