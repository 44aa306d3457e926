// One entry of the history: who made a change, when, with which program, and for every
// file it wrote what it held before and after, with what is needed to go back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "admin/history/content.h"

namespace tovik::history {

// Who made a change and with what.
struct Author {
  std::string user;     // the operating-system user
  std::string admin;    // the web front end's administrator, when it made the change
  std::string program;  // program and command: "tovikctl user set", "admin"
};

struct Item {
  enum class Kind {
    kFile,       // a file replaced, created or removed
    kDirectory,  // a directory made (directory setup)
    kMailbox,    // a mailbox made, with its welcome message (which is not kept)
  };
  // How the change of a file is kept.
  enum class Form {
    kNone,   // a directory: nothing to keep
    kDiff,   // the unified diff hunks of before against after (text files)
    kWhole,  // the whole content before (files holding NUL), empty when there was none
    kAgainstAfter,  // a large rewrite: the content before, compressed against the content
                    // after (payload kept compressed); shown and undone while the file
                    // holds what the change wrote
  };
  Kind kind = Kind::kFile;
  std::string path;  // relative to the base directory, '/' between components
  ContentId before, after;
  Form form = Form::kNone;
  std::string payload;  // the hunks or the content, as Form says (not compressed, but for
                        // kAgainstAfter)
};

struct Entry {
  std::string id;    // sortable: "YYYYMMDD-HHMMSS-NNN", UTC
  std::string time;  // UTC, ISO 8601: "2026-12-21T12:00:00Z"
  Author author;
  bool complete = false;
  std::vector<Item> items;
  std::uint64_t bytes = 0;  // what the entry takes in the store

  // "user", or "user (web: admin)".
  std::string Who() const;
  // The distinct paths of its items, in the order first written.
  std::vector<std::string> Paths() const;
};

// Whether `path` may be named by an item: relative, plain components (no "", ".", ".."),
// no NUL, CR or LF, not inside History/ nor the lock file.
bool AcceptablePath(const std::string& path);

}  // namespace tovik::history
