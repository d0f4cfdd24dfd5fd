#include <CLI/CLI.hpp>

#include "app/Commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Howl: the life of a wolf, and the ads that pay for it"};
  app.set_version_flag("--version", std::string("howl ") + HOWL_VERSION);
  app.require_subcommand(1);
  int exitCode = 0;
  app::AddPlayCommand(app, exitCode);
  app::AddPrefsCommand(app, exitCode);
  app::AddConfigCommand(app, exitCode);
  app::AddEventsCommand(app, exitCode);
  app::AddAdsCommand(app, exitCode);
  app::AddFleetCommand(app, exitCode);
  app::AddRemoteCommand(app, exitCode);
  app::AddViewCommand(app, exitCode);
  app::AddTuneCommand(app, exitCode);
  app::AddPopulationCommand(app, exitCode);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    return app::OptionError(app, e);
  }
  return exitCode;
}
