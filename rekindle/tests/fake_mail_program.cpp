// A stand-in for the mail program in tests.
//
//   fake_mail_program serve --home DIR --binlog FILE [--pid-max N --pid N] [--omit NAME] [--silent]
//                           [--linger SECONDS]
//     writes the four registry values (its own pid unless given; --omit leaves one out),
//     owns the "QORFormIdent" window, prints "ready" and serves it until killed. Each
//     message it handles is appended to $FAKE_MAIL_DIR/notifications as "MSG W L";
//     with --silent its window procedure never returns; with --linger a helper process
//     keeps the window's endpoint open for that long, so the window outlives its owner.
//   anything else (as the restarter starts it: "veduvur.exe NO")
//     writes its pid and arguments, one a line, to $FAKE_MAIL_DIR/started and exits.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "platform/win32/message_window.h"
#include "platform/win32/registry_store.h"

namespace {

std::string fakeDir() {
  const char* dir = std::getenv("FAKE_MAIL_DIR");
  return dir ? dir : ".";
}

// Written aside and renamed, so that a reader never sees half a record.
int recordStart(int argc, char** argv) {
  std::string partial = fakeDir() + "/started." + std::to_string(::getpid());
  {
    std::ofstream out(partial);
    out << ::getpid() << '\n';
    for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
  }
  return std::rename(partial.c_str(), (fakeDir() + "/started").c_str()) == 0 ? 0 : 1;
}

int serve(int argc, char** argv) {
  std::map<std::string, std::string> options;
  bool silent = false;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--silent") {
      silent = true;
    } else if (i + 1 < argc) {
      options[arg] = argv[++i];
    }
  }
  auto number = [&](const std::string& name, uint32_t fallback) {
    return options.count(name) ? static_cast<uint32_t>(std::stoul(options[name], nullptr, 0)) : fallback;
  };
  uint32_t pid = static_cast<uint32_t>(::getpid());
  std::map<std::string, win32::RegValue> values = {
      {"ProcessID_max", win32::RegValue::dword(number("--pid-max", pid >> 16))},
      {"ProcessID", win32::RegValue::dword(number("--pid", pid & 0xFFFF))},
      {"HomeDir", win32::RegValue::string(options["--home"])},
      {"BinLog", win32::RegValue::string(options["--binlog"])},
  };
  win32::RegistryStore registry;
  for (const auto& [name, value] : values)
    if (options["--omit"] != name)
      registry.setValue(win32::RootKey::LocalMachine, "SOFTWARE\\QOR-soft\\VEDuvur", name, value);

  std::string log = fakeDir() + "/notifications";
  win32::MessageWindow window("QORFormIdent", [&](uint32_t message, uint64_t wParam, int64_t lParam) {
    std::ofstream(log, std::ios::app) << message << ' ' << wParam << ' ' << lParam << std::endl;
    while (silent) ::pause();
    return int64_t{0};
  });
  if (options.count("--linger") && ::fork() == 0) {
    // Holds the inherited endpoint without serving it: connections still queue there.
    ::alarm(static_cast<unsigned>(std::stoul(options["--linger"])));
    while (true) ::pause();
  }
  std::cout << "ready" << std::endl;
  while (true) window.processMessage(std::chrono::milliseconds(-1));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "serve") return serve(argc, argv);
  return recordStart(argc, argv);
}
