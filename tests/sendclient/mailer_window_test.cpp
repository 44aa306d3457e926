// "Flink Mailer" through the dialog model: the start-up question and warning, the
// options window and its store, sends that fail and the send that ends the program,
// Cancel, the socket layer of each build and Flink32's About box.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "sendclient/about_dialog.h"
#include "sendclient/client_settings.h"
#include "sendclient/flink_program.h"
#include "sendclient/mailer_dialog.h"
#include "sendclient/options_dialog.h"
#include "tests/sendclient/flink_window_fixture.h"
#include "tests/sendclient/scripted_smtp_server.h"
#include "tests/support/temp_dir.h"
#include "ui/scripted_ui.h"

namespace tovik {
namespace {

using sendclient_testing::FlinkWindowTest;
using sendclient_testing::ScriptedSmtpServer;
using testing_support::ReadFile;
using M = MailerDialog;

const BuildProfile* const kBuilds[] = {&Flink32Profile(), &Flink16Profile()};

constexpr const char* kFirstRunTitle = "Flink Configuration";
constexpr const char* kWarningText =
    "Not all of your options have been configured, mail sending will be disabled until these "
    "have been set.";

// Each test sets up the store, queues the answers and scripts it needs, and then calls Open, which
// runs the whole program from start-up to the end of its window. Everything a user would do
// happens inside the callbacks.
class MailerWindowTest : public FlinkWindowTest {
 protected:
  // Opens the main window; `act` plays the user while it is open.
  int Open(const BuildProfile& profile, const std::function<void(M&)>& act = {}) {
    // The script has to be in place before RunFlink, which does not return until the window has
    // closed. Without an `act` the window merely opens and closes.
    ui.OnModal(M::kDialogId, [&](ui::Dialog& d) {
      if (act) act(static_cast<M&>(d));
    });
    return RunFlink(ui, Context(profile));
  }
  // Titles come in the order shown and pile up over several runs until ClearMessages, so an exact
  // comparison also proves that no other message appeared.
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const auto& m : ui.messages()) out.push_back(m.request.title);
    return out;
  }

  ui::ScriptedUi ui;
};

// Only SMTPHost, RealName and EMail decide: none of them set brings the question, one or two the
// warning, all three silence. A stored domain and port alone therefore still count as a first run.
TEST_F(MailerWindowTest, StartUpAsksWarnsOrSaysNothingByHowManyAreSet) {
  struct Case {
    std::vector<const char*> stored;  // of SMTPHost, RealName, EMail (and others)
    std::vector<std::string> titles;
    ui::Icon icon;
    const char* port_in_memory;
  };
  // Every stored setting gets the value "v", which is why the port reads "v" in the second case;
  // where no port is stored, memory holds the default 25.
  const Case cases[] = {
      {{}, {kFirstRunTitle}, ui::Icon::Question, "25"},
      {{"DefaultDomain", "SMTPPort"}, {kFirstRunTitle}, ui::Icon::Question, "v"},
      {{"EMail"}, {"Incomplete Configuration"}, ui::Icon::Warning, "25"},
      {{"SMTPHost", "RealName"}, {"Incomplete Configuration"}, ui::Icon::Warning, "25"},
      {{"SMTPHost", "RealName", "EMail"}, {}, ui::Icon::None, "25"},
  };
  for (const BuildProfile* build : kBuilds) {
    for (const Case& c : cases) {
      // A new settings home for each case, since settings stored by an earlier one would change
      // how many are set.
      testing_support::TempDir home;
      ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
      for (const char* name : c.stored) StoreValues(*build, {{name, "v"}});
      ui.ClearMessages();
      bool options_shown = false;
      ui.OnEveryModal(OptionsDialog::kDialogId, [&](ui::Dialog&) { options_shown = true; });
      ClientSettings in_memory;
      Open(*build, [&](M& m) { in_memory = m.settings; });
      SCOPED_TRACE(std::string(build->program_name) + " with " + std::to_string(c.stored.size()));
      EXPECT_EQ(Titles(), c.titles);
      if (!c.titles.empty()) {
        EXPECT_EQ(ui.messages()[0].request.icon, c.icon);
        if (c.icon == ui::Icon::Warning) {
          EXPECT_EQ(ui.messages()[0].request.text, kWarningText);
        }
      }
      EXPECT_FALSE(options_shown);  // the question was answered No
      EXPECT_EQ(in_memory.SMTPPort, c.port_in_memory);
    }
  }
}

// The domain and port stored beforehand do not reach the options window on a first run: it shows
// empty fields and port 25, not old.org and 2525. OK then replaces both in the store.
TEST_F(MailerWindowTest, FirstRunYesShowsEmptyFieldsAndStoresWhatOkTakes) {
  for (const BuildProfile* build : kBuilds) {
    SCOPED_TRACE(build->program_name);
    StoreValues(*build, {{"DefaultDomain", "old.org"}, {"SMTPPort", "2525"}});
    ui.QueueAnswer(ui::Answer::Yes);
    ClientSettings shown;
    ui.OnModal(OptionsDialog::kDialogId, [&](ui::Dialog& d) {
      auto& options = static_cast<OptionsDialog&>(d);
      const OptionsWindowIds& id = options.ids();
      // Read before any typing, so this is what the window itself put into its fields.
      shown = {d.GetDlgItemText(id.smtp_host), d.GetDlgItemText(id.real_name),
               d.GetDlgItemText(id.email), d.GetDlgItemText(id.default_domain),
               d.GetDlgItemText(id.port)};
      d.UserTypeText(id.real_name, "Ann Lee");
      d.UserTypeText(id.email, "ann@x.org");
      d.UserTypeText(id.smtp_host, "mail.x.org");
      d.UserTypeText(id.default_domain, "new.org");
      d.UserClick(id.ok);
    });
    ClientSettings in_memory;
    Open(*build, [&](M& m) { in_memory = m.settings; });
    const ClientSettings expected{"mail.x.org", "Ann Lee", "ann@x.org", "new.org", "25"};
    EXPECT_EQ(shown, (ClientSettings{"", "", "", "", "25"}));
    EXPECT_EQ(in_memory, expected);
    EXPECT_EQ(Stored(*build), expected);
    // The file is read as text as well, because Stored goes through the same store code and would
    // not notice a wrong section or key name.
    std::string file = ReadFile(StoreFile(*build));
    EXPECT_NE(file.find("[Flink]"), std::string::npos);
    EXPECT_NE(file.find("DefaultDomain=new.org"), std::string::npos);
    EXPECT_EQ(ui.messages().size(), 1u);  // the question only
    // Messages would otherwise add up, and the second build would count two.
    ui.ClearMessages();
  }
}

TEST_F(MailerWindowTest, FirstRunCancelInOptionsLeavesEverything) {
  ui.QueueAnswer(ui::Answer::Yes);
  ui.OnModal(OptionsDialog::kDialogId, [](ui::Dialog& d) {
    d.UserTypeText(1007, "Someone");
    d.UserClick(ui::IDCANCEL);
  });
  ClientSettings in_memory;
  Open(Flink32Profile(), [&](M& m) { in_memory = m.settings; });
  EXPECT_EQ(in_memory, (ClientSettings{"", "", "", "", "25"}));
  // Neither the start nor the cancelled window may create the store's file, so its absence shows
  // that nothing at all was written.
  EXPECT_FALSE(testing_support::PathExists(StoreFile(Flink32Profile())));
  EXPECT_EQ(ui.messages().size(), 1u);
}

// An emptied port is accepted and stays empty in memory until the next start. A name of 300
// characters is kept whole by Flink32 and cut to 255 by Flink16, in memory as well as in the
// store.
TEST_F(MailerWindowTest, OptionsOkStoresAllFiveAndCancelChangesNothing) {
  struct Case {
    const BuildProfile* build;
    bool ok;
    std::string port_typed;
    std::string name_typed;
    ClientSettings in_memory;  // after the window closed
  };
  const std::string long_name(300, 'n');
  const Case cases[] = {
      {&Flink32Profile(), true, "", "Bo", {"127.0.0.1", "Bo", "ann@x.org", "x.org", ""}},
      {&Flink16Profile(), true, "", "Bo", {"127.0.0.1", "Bo", "ann@x.org", "x.org", ""}},
      {&Flink32Profile(),
       true,
       "26",
       long_name,
       {"127.0.0.1", long_name, "ann@x.org", "x.org", "26"}},
      {&Flink16Profile(),
       true,
       "26",
       long_name,
       {"127.0.0.1", std::string(255, 'n'), "ann@x.org", "x.org", "26"}},
      {&Flink16Profile(), false, "", "Bo", {"127.0.0.1", "Ann Lee", "ann@x.org", "x.org", "25"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.build->program_name) + (c.ok ? " OK " : " Cancel ") +
                 std::to_string(c.name_typed.size()));
    // The cases share one settings home, so all five values are written again to undo what the
    // case before stored.
    StoreComplete(*c.build, 25);
    std::string before = ReadFile(StoreFile(*c.build));
    ui.OnModal(OptionsDialog::kDialogId, [&](ui::Dialog& d) {
      const OptionsWindowIds& id = static_cast<OptionsDialog&>(d).ids();
      EXPECT_EQ(d.GetDlgItemText(id.real_name), "Ann Lee");
      d.UserTypeText(id.port, c.port_typed);
      d.UserTypeText(id.real_name, c.name_typed);
      d.UserClick(c.ok ? id.ok : id.cancel);
    });
    ClientSettings in_memory;
    Open(*c.build, [&](M& m) {
      // The click runs the options window to its end before it returns, so the next line already
      // sees the values that OK took over.
      m.UserClick(m.ids().options);
      in_memory = m.settings;
    });
    EXPECT_EQ(in_memory, c.in_memory);
    if (c.ok) {
      // The store holds the empty port; the next start puts "25" back in memory.
      ClientSettings next = c.in_memory;
      if (next.SMTPPort.empty()) next.SMTPPort = "25";
      // A limit of zero means none. Otherwise the store gives back no more than that many
      // characters of the name.
      if (c.build->profile_value_limit)
        next.RealName.resize(std::min(next.RealName.size(), c.build->profile_value_limit));
      EXPECT_EQ(Stored(*c.build), next);
      if (c.port_typed.empty()) {
        // Loading turns an empty port into 25, just as it does a missing one; only the file shows
        // that the key was written with an empty value.
        EXPECT_NE(ReadFile(StoreFile(*c.build)).find("SMTPPort=\n"), std::string::npos);
      }
    } else {
      // The whole file is compared, so Cancel may not even rewrite it in another form.
      EXPECT_EQ(ReadFile(StoreFile(*c.build)), before);
    }
    EXPECT_TRUE(ui.messages().empty());
  }
}

// Choosing an entry changes the port only while it holds one of the usual ones. From 25, STARTTLS
// proposes 587 and then TLS 465, so a proposal is itself replaced by the next; 2525 stays through
// both choices.
TEST_F(MailerWindowTest, OptionsSecurityGroupProposesPortsAndStoresTheLogin) {
  struct Case {
    const char* name;
    const char* stored_port;
    std::vector<int> chosen;  // entries chosen in turn: 0 None, 1 STARTTLS, 2 TLS
    const char* port_after;
    const char* security_stored;
  };
  const Case cases[] = {
      {"STARTTLS on 25", "25", {1}, "587", "STARTTLS"},
      {"TLS on 25", "25", {2}, "465", "TLS"},
      {"STARTTLS then TLS", "25", {1, 2}, "465", "TLS"},
      {"TLS then None", "25", {2, 0}, "25", ""},  // the default, as it was stored
      {"a port of the user's own", "2525", {1, 2}, "2525", "TLS"},
  };
  for (const BuildProfile* build : kBuilds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(build->program_name) + ": " + c.name);
      // The previous case left a security setting and a login behind; in the same home the list
      // would not start at None.
      testing_support::TempDir home;
      ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
      StoreComplete(*build, std::stoi(c.stored_port));
      std::vector<std::string> ports_seen;
      ui.OnModal(OptionsDialog::kDialogId, [&](ui::Dialog& d) {
        const OptionsWindowIds& id = static_cast<OptionsDialog&>(d).ids();
        EXPECT_EQ(d.GetCurSel(id.security), 0);  // nothing stored: None
        EXPECT_EQ(d.GetCount(id.security), 3);
        for (int entry : c.chosen) {
          d.UserSelectEntry(id.security, entry);
          ports_seen.push_back(d.GetDlgItemText(id.port));
        }
        d.UserTypeText(id.auth_user, "ann");
        d.UserTypeText(id.auth_password, "s3cret");
        d.UserClick(id.ok);
      });
      ClientSettings in_memory;
      Open(*build, [&](M& m) {
        m.UserClick(m.ids().options);
        in_memory = m.settings;
      });
      // Only the port after the last choice is compared; those in between show through it, since
      // each choice starts from the port the one before left.
      EXPECT_EQ(ports_seen.back(), c.port_after);
      EXPECT_EQ(in_memory.SMTPPort, c.port_after);
      EXPECT_EQ(in_memory.Security, c.security_stored);
      ClientSettings stored = Stored(*build);
      EXPECT_EQ(stored.Security, c.security_stored);
      EXPECT_EQ(stored.AuthUser, "ann");
      EXPECT_EQ(stored.AuthPassword, "s3cret");
      struct stat st {};
      // Spelled out because StoreFile looks below the fixture's own home, not the one made for
      // this case.
      std::string file = build->store_kind == SettingsStoreKind::ProfileFile
                             ? home / "FLINK16.INI"
                             : home / "Vantre/Tovik/Flink32.ini";
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      // The file holds the password, so no one but its owner may read or write it.
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_TRUE(ui.messages().empty());
    }
  }
}

TEST_F(MailerWindowTest, OptionsKeepWhatTheWindowDoesNotShow) {
  // Settings only the file holds, and a security text written in another case, stay as
  // they were; without security settings the file gets no new lines.
  StoreComplete(Flink32Profile(), 465);
  // Lower case on purpose: the window must recognise it as TLS, yet OK must not write it back as
  // its own spelling.
  StoreValues(Flink32Profile(), {{"Security", "tls"},
                                 {"CAFile", "/etc/ca.pem"},
                                 {"TLSCertificateCheck", "No"},
                                 {"PasswordCommand", "pass mail"}});
  StoreComplete(Flink16Profile(), 25);
  // Taken before the window opens, as the text that OK has to leave unchanged.
  std::string flink16_before = ReadFile(StoreFile(Flink16Profile()));
  for (const BuildProfile* build : kBuilds) {
    ui.OnModal(OptionsDialog::kDialogId, [&](ui::Dialog& d) {
      const OptionsWindowIds& id = static_cast<OptionsDialog&>(d).ids();
      EXPECT_EQ(d.GetCurSel(id.security), build == &Flink32Profile() ? 2 : 0);
      d.UserClick(id.ok);
    });
    Open(*build, [&](M& m) { m.UserClick(m.ids().options); });
  }
  ClientSettings stored = Stored(Flink32Profile());
  EXPECT_EQ(stored.Security, "tls");
  EXPECT_EQ(stored.CAFile, "/etc/ca.pem");
  EXPECT_EQ(stored.TLSCertificateCheck, "No");
  EXPECT_EQ(stored.PasswordCommand, "pass mail");
  // Equal to the last byte: OK with None chosen and no login adds no empty security or login lines
  // to the file.
  EXPECT_EQ(ReadFile(StoreFile(Flink16Profile())), flink16_before);
}

// A failed send leaves the window open, which allows the second click. Both attempts report the
// failed connection, but the warning about the certificate check comes only ahead of the first.
TEST_F(MailerWindowTest, CertificateCheckOffIsWarnedOnceBeforeTheFirstSend) {
  StoreComplete(Flink32Profile(), 1);  // nothing listens there
  StoreValues(Flink32Profile(), {{"Security", "STARTTLS"}, {"TLSCertificateCheck", "No"}});
  Open(Flink32Profile(), [&](M& m) {
    m.UserTypeText(m.ids().to, "c@y.org");
    m.UserClick(m.ids().send);
    m.UserClick(m.ids().send);
  });
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Certificate Check Off", "Failed Connection",
                                                "Failed Connection"}));
}

TEST_F(MailerWindowTest, AStoreThatCannotBeWrittenIsSaidOnceAndTheValuesStayInUse) {
  // A directory where the store's file would go.
  testing_support::MakeDirs(StoreFile(Flink16Profile()));
  ui.QueueAnswer(ui::Answer::Yes);
  // The values go to memory even though the write fails, so the host typed here must still be in
  // use when the main window opens.
  ui.OnModal(OptionsDialog::kDialogId, [](ui::Dialog& d) {
    d.UserTypeText(107, "mail.x.org");
    d.UserClick(ui::IDOK);
  });
  ClientSettings in_memory;
  Open(Flink16Profile(), [&](M& m) { in_memory = m.settings; });
  EXPECT_EQ(in_memory.SMTPHost, "mail.x.org");
  // Several settings are written on OK, yet one message covers them all.
  EXPECT_EQ(Titles(), (std::vector<std::string>{kFirstRunTitle, M::kTitleNotSaved}));
}

// Both builds share one dialog class, so the table pins where they differ: control ids, labels,
// the hint's spacing, the default button, line wrapping and the system menu.
TEST_F(MailerWindowTest, MainWindowHasEachBuildsIdsLabelsAndLimits) {
  struct Case {
    const BuildProfile* build;
    int to, subject, message, attach, options;
    const char* to_label;
    const char* subject_label;
    const char* hint;
    size_t subject_kept;  // of 200 typed
    bool send_default, wraps, about;
  };
  const Case cases[] = {
      {&Flink32Profile(), 1000, 1001, 1002, 1012, 1003, "&To:", "S&ubject:",
       "(Hint:  Separate multiple names with a comma)", 128, false, false, true},
      {&Flink16Profile(), 10001, 10002, 10003, 109, 100, "&To", "&Subject",
       "(Hint: Separate multiple names with a comma)", 200, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build->program_name);
    StoreComplete(*c.build, 25);
    Open(*c.build, [&](M& m) {
      const ui::DialogTemplate& t = m.Template();
      EXPECT_EQ(t.caption, "Flink Mailer");
      EXPECT_EQ(t.Find(c.to)->label, c.to_label);
      EXPECT_EQ(t.Find(c.subject)->label, c.subject_label);
      EXPECT_EQ(t.Find(M::kIdHint)->text, c.hint);
      EXPECT_EQ(t.Find(c.message)->label, "&Message");
      EXPECT_TRUE(t.Find(c.message)->style & ui::kWantReturn);
      EXPECT_EQ((t.Find(c.message)->style & ui::kWrapLines) != 0, c.wraps);
      EXPECT_EQ((t.Find(ui::IDOK)->style & ui::kDefaultButton) != 0, c.send_default);
      const std::pair<int, const char*> buttons[] = {{ui::IDOK, "&Send"},
                                                     {c.attach, "&Attach"},
                                                     {ui::IDCANCEL, "&Cancel"},
                                                     {c.options, "&Options"}};
      for (const auto& [id, text] : buttons) EXPECT_EQ(t.Find(id)->text, text);
      EXPECT_EQ(t.system_menu.size(), c.about ? 1u : 0u);
      // Typing obeys the field's limit: Flink32 keeps 128 of the 200 characters, Flink16 keeps
      // them all.
      m.UserTypeText(c.subject, std::string(200, 's'));
      EXPECT_EQ(m.GetDlgItemText(c.subject).size(), c.subject_kept);
    });
  }
}

TEST_F(MailerWindowTest, AFailedSendShowsItsMessageAndLeavesTheWindowAsItWas) {
  struct Case {
    const char* name;
    bool complete;  // all five stored before `changed`
    std::vector<std::pair<const char*, std::string>> changed;
    std::string to;
    const char* refused_verb;  // a server that refuses this command; nullptr: none
    const char* title;
  };
  const Case cases[] = {
      {"incomplete",
       false,
       {{"SMTPHost", "127.0.0.1"}},
       "bob",
       nullptr,
       "Incomplete Configuration"},
      {"empty to line", true, {}, "", nullptr, "No recipients specified"},
      {"separators only", true, {}, " ,;", nullptr, "No Recipients Found"},
      {"no default domain",
       true,
       {{"DefaultDomain", ""}},
       "bob c@y.org",
       nullptr,
       "No Default Domain"},
      {"port of letters", true, {{"SMTPPort", "abc"}}, "c@y.org", nullptr, "Failed Connection"},
      {"recipient refused", true, {}, "c@y.org", "RCPT", "Message Not Sent"},
  };
  testing_support::TempDir files;
  testing_support::WriteFile(files / "a.txt", "A");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir home;
    ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    std::unique_ptr<ScriptedSmtpServer> server;
    if (c.refused_verb) {
      ScriptedSmtpServer::Script script;
      std::string verb = c.refused_verb;
      // The verb is captured by value, as the server goes on using this function after the block
      // has ended. Commands other than the refused one get the usual reply, so the dialogue gets
      // as far as RCPT.
      script.reply = [verb](const std::string& line) {
        if (line.rfind(verb, 0) == 0) return std::vector<std::string>{"550 no such user\r\n"};
        return ScriptedSmtpServer::DefaultReply(line);
      };
      server = std::make_unique<ScriptedSmtpServer>(script);
    }
    if (c.complete) StoreComplete(Flink32Profile(), server ? server->port() : 25);
    // Must follow StoreComplete, which would overwrite the changed settings with its own.
    for (const auto& [name, value] : c.changed) StoreValues(Flink32Profile(), {{name, value}});
    int result = Open(Flink32Profile(), [&](M& m) {
      m.attachments = {files / "a.txt"};
      m.UserTypeText(m.ids().to, c.to);
      m.UserTypeText(m.ids().subject, "Hi");
      m.UserTypeText(m.ids().message, "one\r\ntwo");
      // The start-up warning has the same title as the one Send gives, so without this the
      // incomplete case would list it twice.
      ui.ClearMessages();  // the start-up warning of the incomplete case
      m.UserClick(m.ids().send);
      EXPECT_FALSE(m.Ended());
      EXPECT_EQ(m.GetDlgItemText(m.ids().to), c.to);
      EXPECT_EQ(m.GetDlgItemText(m.ids().subject), "Hi");
      EXPECT_EQ(m.GetDlgItemText(m.ids().message), "one\r\ntwo");
      EXPECT_EQ(m.attachments, (AttachmentList{files / "a.txt"}));
    });
    EXPECT_EQ(result, ui::IDCANCEL);  // closed by the script, not by a send
    EXPECT_EQ(Titles(), (std::vector<std::string>{c.title}));
    if (server) {
      // With its only recipient refused, the client must not go on to send the message text.
      EXPECT_EQ(server->Received().find("DATA"), std::string::npos);
    }
  }
}

TEST_F(MailerWindowTest, ASentMessageEndsTheProgram) {
  for (const BuildProfile* build : kBuilds) {
    SCOPED_TRACE(build->program_name);
    ScriptedSmtpServer server({});
    StoreComplete(*build, server.port());
    bool ended_by_send = false;
    int result = Open(*build, [&](M& m) {
      m.UserTypeText(m.ids().to, "bob, c@y.org");
      m.UserTypeText(m.ids().subject, "Hello");
      m.UserTypeText(m.ids().message, "line one\r\nline two");
      m.UserClick(m.ids().send);
      // Read inside the script, straight after the click: it shows that the send itself ended the
      // window, not the script running out.
      ended_by_send = m.Ended() && m.Result() == ui::IDOK;
      EXPECT_TRUE(m.attachments.empty());
    });
    EXPECT_TRUE(ended_by_send);
    EXPECT_EQ(result, ui::IDOK);
    std::string received = server.Received();
    EXPECT_NE(received.find("RCPT TO:<bob@x.org>\r\nRCPT TO:<c@y.org>\r\n"), std::string::npos);
    EXPECT_NE(received.find("Subject: Hello\r\n"), std::string::npos);
    // The empty line ends the headers. The last line of the text was typed without a line end and
    // gets one, so that the closing dot stands on a line of its own.
    EXPECT_NE(received.find("\r\n\r\nline one\r\nline two\r\n.\r\nQUIT\r\n"), std::string::npos);
    EXPECT_TRUE(ui.messages().empty());
  }
}

// The paths need not exist, as Cancel reads no file. The list is checked inside the script, so it
// must be emptied by the click and not merely when the window is destroyed.
TEST_F(MailerWindowTest, CancelEndsWithoutSendingAndReleasesTheAttachments) {
  StoreComplete(Flink32Profile(), 25);
  int result = Open(Flink32Profile(), [](M& m) {
    m.attachments = {"/a", "/b"};
    m.UserClick(m.ids().cancel);
    EXPECT_TRUE(m.attachments.empty());
    EXPECT_EQ(m.Result(), ui::IDCANCEL);
  });
  EXPECT_EQ(result, ui::IDCANCEL);
}

// Flink32 gives a warning and ends before any window opens. Flink16 says nothing at the start and
// opens its window with empty settings, so the trouble shows only when Send finds them incomplete.
// Both end with IDCANCEL.
TEST_F(MailerWindowTest, SocketLayerFailureEndsFlink32AndSilencesFlink16) {
  for (const BuildProfile* build : kBuilds) {
    SCOPED_TRACE(build->program_name);
    StoreComplete(*build, 25);
    ui.ClearMessages();
    // Built here because Open makes its own context and leaves no way to replace the socket start.
    FlinkContext context = Context(*build);
    context.start_sockets = [] { return false; };
    bool window_opened = false;
    // Filled with a value that the window cannot give, so that empty settings afterwards prove
    // they were copied from it.
    ClientSettings in_memory{"x", "x", "x", "x", "x"};
    ui.OnEveryModal(M::kDialogId, [&](ui::Dialog& d) {
      auto& m = static_cast<M&>(d);
      window_opened = true;
      in_memory = m.settings;
      m.UserTypeText(m.ids().to, "c@y.org");
      m.UserClick(m.ids().send);
    });
    EXPECT_EQ(RunFlink(ui, std::move(context)), ui::IDCANCEL);
    if (build == &Flink32Profile()) {
      EXPECT_FALSE(window_opened);
      ASSERT_EQ(ui.messages().size(), 1u);
      EXPECT_EQ(ui.messages()[0].request.title, "Flink32");
      EXPECT_EQ(ui.messages()[0].request.text, kMsgSocketsFailed);
      EXPECT_EQ(ui.messages()[0].request.icon, ui::Icon::Warning);
    } else {
      EXPECT_TRUE(window_opened);
      EXPECT_EQ(in_memory, ClientSettings{});  // nothing read, not even the port default
      EXPECT_EQ(Titles(), (std::vector<std::string>{"Incomplete Configuration"}));
    }
  }
}

TEST_F(MailerWindowTest, AboutComesFromFlink32sSystemMenuOnly) {
  for (const BuildProfile* build : kBuilds) {
    SCOPED_TRACE(build->program_name);
    StoreComplete(*build, 25);
    std::vector<std::string> about_texts;
    // Fills the list only if the box opens; for Flink16 the list staying empty is the proof that
    // it did not.
    ui.OnEveryModal(AboutDialog::kDialogId, [&](ui::Dialog& d) {
      about_texts = {d.Caption(), d.GetDlgItemText(AboutDialog::kIdVersion),
                     d.GetDlgItemText(ui::IDOK)};
      d.UserClick(ui::IDOK);
    });
    Open(*build, [&](M& m) {
      if (build->has_about_item) {
        EXPECT_EQ(m.Template().system_menu[0].text, "&About Flink32...");
      }
      // Sent to both builds, though only Flink32 has the menu item: Flink16 must ignore the
      // command. In neither does it end the main window.
      m.UserChooseMenuCommand(AboutDialog::kIdMenuAbout);
      EXPECT_FALSE(m.Ended());
    });
    if (build->has_about_item)
      EXPECT_EQ(about_texts,
                (std::vector<std::string>{"About Flink32", "Flink Version 1.0", "OK"}));
    else
      EXPECT_TRUE(about_texts.empty());
  }
}

}  // namespace
}  // namespace tovik
