/*
 * Runs the program: unless the build leaves it to the window, the socket layer is started here
 * first, and a failure ends the run with a message before the window is made.
 */
#include "sendclient/flink_program.h"

#include "sendclient/mailer_dialog.h"
#include "ui/dialog.h"

namespace tovik {

int RunFlink(ui::Ui& ui, FlinkContext context) {
  if (!context.profile->sockets_started_by_window && !context.StartSocketLayer()) {
    ui.MessageBox({context.ProgramName(), kMsgSocketsFailed, ui::Icon::Warning, ui::Buttons::Ok});
    return ui::IDCANCEL;
  }
  MailerDialog main_window(std::move(context));
  return ui.RunModal(main_window);
}

}  // namespace tovik
