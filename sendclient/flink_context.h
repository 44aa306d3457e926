// What the send client's windows run with: the build, its settings store, how a send
// connects, and the platform's socket layer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/settings_store.h"
#include "sendclient/build_profile.h"
#include "sendclient/send_mail.h"

namespace tovik {

struct FlinkContext {
  const BuildProfile* profile = &Flink32Profile();
  std::shared_ptr<platform::SettingsStore> store;  // the build's store (OpenClientStore)
  std::string program_name;  // the name the program runs under; empty: the build's name
  SendEnvironment send;      // its profile is always the build's
  // Starts the platform's socket layer; empty: the layer needs no start and never fails.
  std::function<bool()> start_sockets;

  bool StartSocketLayer() const { return !start_sockets || start_sockets(); }
  std::string ProgramName() const {
    return program_name.empty() ? std::string(profile->program_name) : program_name;
  }
};

}  // namespace tovik
