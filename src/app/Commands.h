#pragma once

#include <CLI/CLI.hpp>

namespace app {

// Each command adds its subcommand to the app; when the subcommand runs, its exit code goes in `exitCode`.
void AddPlayCommand(CLI::App& app, int& exitCode);
void AddPrefsCommand(CLI::App& app, int& exitCode);
void AddConfigCommand(CLI::App& app, int& exitCode);
void AddEventsCommand(CLI::App& app, int& exitCode);
void AddFleetCommand(CLI::App& app, int& exitCode);
void AddRemoteCommand(CLI::App& app, int& exitCode);

// Reports a command line that cannot be parsed in one line, "howl play: ...", and gives exit code 2.
int OptionError(const CLI::App& app, const CLI::ParseError& error);
void AddAdsCommand(CLI::App& app, int& exitCode);
void AddViewCommand(CLI::App& app, int& exitCode);
void AddTuneCommand(CLI::App& app, int& exitCode);
void AddPopulationCommand(CLI::App& app, int& exitCode);

}  // namespace app
