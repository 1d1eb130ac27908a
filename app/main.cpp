// salon: the game's command line. `salon sim` runs headless.

#include <CLI/CLI.hpp>

#include "app/Headless.h"

int main(int argc, char** argv) {
  CLI::App app{"Salon: a casual 3D hair-salon game"};
  app.require_subcommand(1);

  salon::app::SimOptions sim;
  CLI::App* simCmd = app.add_subcommand("sim", "Run the game headless and write the event log as JSON lines");
  simCmd->add_option("--fps", sim.fps, "Fixed frames per second (frame delta 1/fps)")->capture_default_str();
  auto* secs = simCmd->add_option("--seconds", sim.seconds, "Game seconds to run (default 10)");
  simCmd->add_option("--frames", sim.frames, "Frames to run")->excludes(secs);
  simCmd->add_option("--seed", sim.session.seed, "Seed of the random generator")->capture_default_str();
  simCmd->add_option("--events", sim.events, "Event log file ('-' for standard output)")->capture_default_str();
  simCmd->add_option("--scene", sim.session.scene, "Scene to start in: a name or a build index (default: index 0)");
  simCmd->add_option("--content", sim.session.content, "Content root (default: the project's content/ folder)");
  simCmd->add_option("--prefs", sim.session.prefs, "Settings store file (default: the per-user prefs file)");
  simCmd->add_option("--input", sim.session.input, "Input script: timed press, move and release lines");
  simCmd->add_flag("--autoplay", sim.session.autoplay, "Let the bot play: it taps yes on the bubble and stops at the first transition panel");
  simCmd->add_flag("--decline", sim.session.decline, "With --autoplay: tap no, and stop when the next customer has come in");

  CLI11_PARSE(app, argc, argv);
  if (*simCmd) return salon::app::RunSim(sim);
  return 0;
}
