// Flink32 and Flink16 are one program built twice. Everything in which the 16-bit
// build differs lives in this one record; the engine and the windows read it.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovik {

enum class SettingsStoreKind { UserStore, ProfileFile };

struct MainWindowIds {
  int to, subject, message, send, attach, cancel, options;
};
struct OptionsWindowIds {
  int real_name, email, smtp_host, port, default_domain, ok, cancel;
  int security_group, security, auth_user, auth_password;
};
struct AttachedFilesIds {
  int file_list, add, remove, ok, cancel;
};

struct BuildProfile {
  std::string_view program_name;  // "Flink32" or "Flink16"

  // Settings store: the per-user store named after the program, or the
  // initialisation file with values read up to profile_value_limit characters.
  SettingsStoreKind store_kind;
  std::string_view profile_file_name;
  std::size_t profile_value_limit;

  // The one composition buffer, and the fill above which encoded text is sent.
  std::size_t compose_buffer_size;
  std::size_t flush_threshold;

  std::string_view out_of_memory_title;
  std::string_view out_of_memory_text;

  char day_padding;                 // before a day of the month below 10
  std::size_t to_line_limit;        // 0: the To field is read whole
  std::size_t subject_limit;        // 0: no limit of the Subject field
  std::size_t options_field_limit;  // 0: option fields are taken whole

  // Windows.
  MainWindowIds main_ids;
  OptionsWindowIds options_ids;
  AttachedFilesIds attached_ids;
  std::string_view to_label;
  std::string_view subject_label;
  std::string_view hint_text;
  bool has_about_item;
  bool send_is_default_button;
  bool attached_list_is_report;         // report list with a "File Name" column, else a list box
  std::string_view file_dialog_filter;  // empty: no file type list
  std::string_view file_dialog_start_name;
  bool message_wraps_lines;  // the Message field wraps long lines on screen
  // The socket layer is started by the main window (a failure is silent and leaves the
  // settings unread), else at program start (a failure is shown and ends the program).
  bool sockets_started_by_window;
};

const BuildProfile& Flink32Profile();
const BuildProfile& Flink16Profile();

// "flink32" or "flink16" in any case; nullptr for anything else.
const BuildProfile* FindBuildProfile(std::string_view name);

}  // namespace tovik
