/*
 * Holds the two constant records that set the builds apart and finds one by name. Each record is a
 * function-local static, built on its first use and valid until the program ends, so callers may
 * keep references to it, as AttachedFilesDialog does.
 */
#include "sendclient/build_profile.h"

#include "platform/ascii_case.h"
#include "platform/ini_document.h"

namespace tovik {

const BuildProfile& Flink32Profile() {
  // The id lists are filled by position, in the order of the structs' fields: in main_ids, send is
  // 1 and cancel is 2. Reordering a struct would silently swap controls. The buffer exceeds the
  // threshold by 536, well above the 6 that StreamAttachment needs.
  static const BuildProfile profile{
      .program_name = "Flink32",
      .store_kind = SettingsStoreKind::UserStore,
      .profile_file_name = "",
      .profile_value_limit = 0,
      .compose_buffer_size = 65536,
      .flush_threshold = 65000,
      .out_of_memory_title = "Out Of Memory",
      .out_of_memory_text = "Failed to allocate memory for message",
      .day_padding = '0',
      .to_line_limit = 0,
      .subject_limit = 128,
      .options_field_limit = 0,
      .main_ids = {1000, 1001, 1002, 1, 1012, 2, 1003},
      .options_ids = {1007, 1008, 1009, 1011, 1010, 1, 2, 1016, 1017, 1018, 1019},
      .attached_ids = {1015, 1014, 1013, 1, 2},
      .to_label = "&To:",
      .subject_label = "S&ubject:",
      .hint_text = "(Hint:  Separate multiple names with a comma)",
      .has_about_item = true,
      .send_is_default_button = false,
      .attached_list_is_report = true,
      .file_dialog_filter = "",
      .file_dialog_start_name = "",
      .message_wraps_lines = false,
      .sockets_started_by_window = false,
  };
  return profile;
}

const BuildProfile& Flink16Profile() {
  // Limits of 0 mean no limit, so here the To line and option fields are cut and the Subject is
  // not, the reverse of the other record for To and Subject. The buffer leaves 384 beyond the
  // threshold; raising one value means checking the other.
  static const BuildProfile profile{
      .program_name = "Flink16",
      .store_kind = SettingsStoreKind::ProfileFile,
      .profile_file_name = "FLINK16.INI",
      .profile_value_limit = 143,
      .compose_buffer_size = 16384,
      .flush_threshold = 16000,
      .out_of_memory_title = "Low Memory",
      .out_of_memory_text = "Failed to allocate memory to send message",
      .day_padding = ' ',
      .to_line_limit = 383,
      .subject_limit = 0,
      .options_field_limit = 255,
      .main_ids = {10001, 10002, 10003, 1, 109, 2, 100},
      .options_ids = {105, 106, 107, 109, 108, 1, 2, 110, 111, 112, 113},
      .attached_ids = {102, 100, 101, 1, 2},
      .to_label = "&To",
      .subject_label = "&Subject",
      .hint_text = "(Hint: Separate multiple names with a comma)",
      .has_about_item = false,
      .send_is_default_button = true,
      .attached_list_is_report = false,
      .file_dialog_filter = "All Files|*.*||",
      .file_dialog_start_name = "*.*",
      .message_wraps_lines = true,
      .sockets_started_by_window = true,
  };
  return profile;
}

// The pointer refers to a static record, so the caller must not delete it, and must test for
// nullptr before use.
const BuildProfile* FindBuildProfile(std::string_view name) {
  if (platform::EqualsIgnoringCase(name, "flink32")) return &Flink32Profile();
  if (platform::EqualsIgnoringCase(name, "flink16")) return &Flink16Profile();
  return nullptr;
}

}  // namespace tovik
