// salon: the game's command line. `salon play` opens the game in a window;
// `salon sim` runs it headless and writes the event log; `salon check` loads
// all the content and lets the bot play each scene's visits, listing every
// problem. Built twice: as `salon`, which links no window, GL or audio library
// and hands `play` to the viewer executable, and as that viewer executable, `salon-play`.

#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>
#include <sstream>

#include <fmt/format.h>

#include "app/Check.h"
#include "app/Headless.h"
#include "app/Printable.h"
#include "app/Session.h"
#include "app/PlayCommand.h"
#include "app/Soak.h"

namespace {

// An option that takes a value refuses an empty one (it would read as "not given").
const CLI::Validator kNotEmpty(
    [](std::string& v) {
      // CLI11 takes an empty string from a validator as acceptance and other text as the reason
      // for refusal; the validators below follow the same rule.
      return v.empty() ? std::string("expected a value (an empty one is not; leave the option out for its default)")
                       : std::string();
    },
    "");

// A seed: a whole number from 0 to 2^64-1 in decimal digits only (no sign, space, prefix or exponent).
const CLI::Validator kSeed(
    [](std::string& v) {
      // This only judges the text; the option converts it to a number afterwards. The range named
      // in the message is that of uint64_t.
      return salon::app::ParseSeed(v) ? std::string()
                                      : "expected a whole number from 0 to 18446744073709551615 in decimal digits (\"" +
                                            salon::app::Printable(v, 40) + "\" is not one)";
    },
    "");

// A finite number from `lo` to `hi` (what the option measures: `what`).
CLI::Validator FiniteIn(double lo, double hi, bool loOpen, const std::string& what) {
  // The lambda lives on in the option after this function has returned, so it captures the bounds
  // and the text by copy. `loOpen` leaves out the lower bound itself: with 0 to 86400 and loOpen
  // set, 0 is refused and 86400 accepted.
  return CLI::Validator(
      [=](std::string& v) {
        double d = 0;
        std::istringstream in(v);
        in >> d;
        // Reaching the end of the text shows that the whole of it was a number: "5s" reads as 5
        // but stops before the s, so it is refused.
        const bool number = !in.fail() && in.eof() && !v.empty();
        if (number && std::isfinite(d) && (loOpen ? d > lo : d >= lo) && d <= hi) return std::string();
        return "expected " + what + ": a finite number " + (loOpen ? "above " : "from ") + fmt::format("{}", lo) +
               (loOpen ? " and at most " : " to ") + fmt::format("{}", hi) + " (\"" + salon::app::Printable(v, 40) +
               "\" is not one)";
      },
      "");
}

// The bot's level: perfect, human (the default) or novice.
void AddSkillOption(CLI::App& cmd, salon::app::Skill& skill) {
  // The result of ParseSkill is dereferenced unchecked because the membership check runs before
  // this callback. A new level therefore has to be added both to that list and to ParseSkill.
  cmd.add_option_function<std::string>(
         "--skill", [&skill](const std::string& v) { skill = *salon::app::ParseSkill(v); },
         "With --autoplay: how well the bot plays: perfect, human (default) or novice")
      ->check(CLI::IsMember({"perfect", "human", "novice"}));
}

// The options both front ends share: where the game comes from and who plays it.
void AddSessionOptions(CLI::App& cmd, salon::app::SessionOptions& s) {
  // The parser keeps references to the fields of `s` and writes them during the parse, so `s` must
  // outlive it. Options not given leave the fields at their defaults.
  cmd.add_option("--scene", s.scene, "Scene to start in: a name or a build index (default: index 0)")->check(kNotEmpty);
  cmd.add_option("--content", s.content, "Content root (default: the project's content/ folder)")->check(kNotEmpty);
  cmd.add_option("--prefs", s.prefs, "Settings store file (default: the per-user prefs file)")->check(kNotEmpty);
  cmd.add_option("--input", s.input, "Input script: timed press, move and release lines")->check(kNotEmpty);
  cmd.add_flag("--autoplay", s.autoplay, "Let the bot play a whole visit through the pointer, to the filled end menu");
  cmd.add_flag("--decline", s.decline, "With --autoplay: tap no, and stop when the next customer has come in");
  cmd.add_flag("--mute", s.mute, "No sound this run (the interface's mute choice stays as it is)");
  cmd.add_option("--visits", s.visits, "With --autoplay: visits to play in a row through the end menu's button")
      ->check(CLI::Range(1, 100000));
  AddSkillOption(cmd, s.skill);
  cmd.add_flag("--sighted", s.sighted, "With --autoplay: the bot plays the stages from what is drawn alone");
  cmd.add_option("--record", s.record, "Write every pointer action of the run to this input script (replay: salon sim --input)")
      ->check(kNotEmpty);
}

}  // namespace

// Declares the options of the four subcommands first, bound to structs local to main, then parses
// once and hands the filled struct to the function of the subcommand chosen. That function's
// return value becomes the exit status.
int main(int argc, char** argv) {
  CLI::App app{"Salon: a casual 3D hair-salon game"};
  // Exactly one subcommand must be given, or the parse fails.
  app.require_subcommand(1);

  salon::app::SimOptions sim;
  CLI::App* simCmd = app.add_subcommand("sim", "Run the game headless and write the event log as JSON lines");
  auto* fps = simCmd->add_option("--fps", sim.fps, "Fixed frames per second (frame delta 1/fps)")->capture_default_str()->check(kNotEmpty);
  // These two are read into locals and copied into `sim` only when their option was given, so that
  // RunSim can tell an absent limit from a typed one.
  double seconds = 0;
  long long frames = 0;
  auto* secs = simCmd->add_option("--seconds", seconds, "Game seconds to run (default 10; with --autoplay until the bot is done)")
                   ->check(kNotEmpty);
  // Time and frame count are two ways to set the length of the run, so giving both is refused.
  auto* frms = simCmd->add_option("--frames", frames, "Frames to run")->excludes(secs)->check(kNotEmpty);
  auto* simSeed = simCmd->add_option("--seed", sim.session.seed, "Seed of the random generator")->capture_default_str()->check(kSeed);
  simCmd->add_option("--events", sim.events, "Event log file ('-' for standard output)")->capture_default_str()->check(kNotEmpty);
  // Split here, not by the parser: it would drop the empty item of "1,,2".
  simCmd->add_option_function<std::vector<std::string>>(
            "--screen-at",
            [&sim](const std::vector<std::string>& lists) {
              for (const std::string& list : lists)
                for (size_t start = 0;;) {
                  const size_t comma = list.find(',', start);
                  // The check below has passed each item before this runs, so stod sees plain
                  // finite numbers. For "1,2.5" the first pass takes "1" and moves on to index 2;
                  // the second finds no comma and takes the rest, "2.5".
                  sim.screenAt.push_back(std::stod(list.substr(start, comma - start)));
                  if (comma == std::string::npos) break;
                  start = comma + 1;
                }
            },
            "Game times (comma-separated) at which to write a screen event")
      ->check(CLI::Validator(
          [](std::string& list) {
            // Each item is held to the same rule as a single number, so "1,x" is refused for its
            // second item.
            const CLI::Validator time = FiniteIn(0, 1e9, false, "game times in seconds, comma-separated");
            for (size_t start = 0;;) {
              const size_t comma = list.find(',', start);
              std::string item = list.substr(start, comma - start);
              if (item.empty()) return "expected game times in seconds, comma-separated (\"" + salon::app::Printable(list, 60) +
                                       "\" has an empty one)";
              if (std::string why = time(item); !why.empty()) return why;
              if (comma == std::string::npos) return std::string();
              start = comma + 1;
            }
          },
          ""));
  auto* simWidth = simCmd->add_option("--width", sim.width, "Screen width in pixels to lay the interface out for (with --height)")
                       ->check(CLI::Range(1, 8192));
  auto* simHeight = simCmd->add_option("--height", sim.height, "Screen height in pixels (with --width)")->check(CLI::Range(1, 8192));
  // The two options need each other: a width without a height is refused, and the reverse as well.
  simWidth->needs(simHeight);
  simHeight->needs(simWidth);
  AddSessionOptions(*simCmd, sim.session);

  salon::app::viewer::PlayOptions play;
  CLI::App* playCmd = app.add_subcommand("play", "Play the game in a window with mouse or touch");
  playCmd->add_option("--width", play.view.width, "Window width in pixels")->capture_default_str()->check(CLI::Range(1, 8192));
  playCmd->add_option("--height", play.view.height, "Window height in pixels")->capture_default_str()->check(CLI::Range(1, 8192));
  playCmd->add_option("--screenshot", play.view.screenshot, "Write the frame at game time --seconds to this PNG and exit")
      ->check(kNotEmpty);
  playCmd->add_option("--seconds", play.view.seconds, "Game time of the screenshot")
      ->capture_default_str()
      ->check(FiniteIn(0, 86400, false, "a game time in seconds"));
  playCmd->add_option("--measure-frames", play.view.measureFrames, "Run this many frames and print the frame times")
      ->check(CLI::Range(0, 10000000));
  playCmd->add_flag("--overlay", play.view.overlay, "Start with the developer overlay shown (F1 toggles it)");
  auto* seed = playCmd->add_option("--seed", play.session.seed, "Seed of the random generator (default: fresh each game, 1 for screenshots)")
                   ->check(kSeed);
  AddSessionOptions(*playCmd, play.session);
  bool demo = false;
  playCmd->add_flag("--demo", demo, "Show the renderer's demo instead of the game");

  salon::app::SoakOptions soak;
  CLI::App* soakCmd = app.add_subcommand("soak", "Play many independent bot visits in worker processes and summarise them");
  // The upper limit also keeps the progress bar's product of 30 and the visits done within an int.
  soakCmd->add_option("--visits", soak.visits, "Visits to play (seeds S, S+1, ...)")->required()->check(CLI::Range(1, 10000000));
  // 0 cannot be typed: it is the default's own mark, which RunSoak replaces with the number of
  // cores.
  soakCmd->add_option("--jobs", soak.jobs, "Worker processes at once (default: the number of cores)")->check(CLI::Range(1, 1024));
  AddSkillOption(*soakCmd, soak.skill);
  soakCmd->add_flag("--sighted", soak.sighted, "The bot plays the stages from what is drawn alone");
  soakCmd->add_option("--scene", soak.scene, "Scene to start in: a name or a build index (default: index 0)")->check(kNotEmpty);
  soakCmd->add_option("--content", soak.content, "Content root (default: the project's content/ folder)")->check(kNotEmpty);
  soakCmd->add_option("--seed", soak.seed, "Seed of the first visit")->capture_default_str()->check(kSeed);
  soakCmd->add_option("--json", soak.json, "Also write the summary to this file as JSON")->check(kNotEmpty);
  soakCmd->add_option("--results", soak.results, "Folder for the files of crashed, hung and error visits")
      ->capture_default_str()
      ->check(kNotEmpty);
  // The lower bound is open because RunSoak stops a worker once its time exceeds this value, and a
  // limit of 0 would leave it no time to play.
  soakCmd->add_option("--timeout", soak.timeoutSeconds, "Wall seconds a visit may take before it counts as hung")
      ->check(FiniteIn(0, 86400, true, "a wall time in seconds"))
      ->capture_default_str();

  salon::app::CheckOptions check;
  CLI::App* checkCmd = app.add_subcommand("check", "Load all the content and let the bot play each scene's visit; list every problem");
  checkCmd->add_option("--content", check.content, "Content root (default: the project's content/ folder)")->check(kNotEmpty);

  // Catches an unknown first word before the parser does, so that the message can name it and list
  // the choices. Words starting with '-' are left to the parser. A new subcommand must be added to
  // this condition too, or it is refused here.
  if (argc > 1 && argv[1][0] != '-' && std::string(argv[1]) != "sim" && std::string(argv[1]) != "play" &&
      std::string(argv[1]) != "soak" && std::string(argv[1]) != "check") {
    std::cerr << "salon: unknown subcommand '" << salon::app::Printable(argv[1])
              << "' (the subcommands are sim, play, soak and check)\n";
    return salon::app::kSimBadOptions;
  }
  try {
    // Validators and option callbacks run inside this call, so the structs above are filled once
    // it returns.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // The two help requests are themselves kinds of ParseError, so they must be caught ahead of
    // it; otherwise asking for help would end as a refused command line. app.exit prints the help
    // and gives the status for it.
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // A refused command line names what it refused, printably.
    std::cerr << "salon: " << salon::app::Printable(e.what(), 300) << "\n";
    return salon::app::kSimBadOptions;
  }
  // A subcommand converts to true when it was given on the command line.
  if (*simCmd) {
    if (secs->count() > 0) sim.seconds = seconds;
    if (frms->count() > 0) sim.frames = frames;
    // The value alone cannot show whether a seed was typed, since the default may be typed too;
    // the option's count can.
    sim.seedGiven = simSeed->count() > 0;
    sim.fpsGiven = fps->count() > 0;
    sim.session.madeBy = salon::app::CommandLine(argc, argv);
    return salon::app::RunSim(sim);
  }
  if (*soakCmd) {
    // The replay commands then name the program as this run was started. If that was a relative
    // path, they work from the same directory.
    soak.salon = argv[0];
    return salon::app::RunSoak(soak);
  }
  if (*checkCmd) return salon::app::RunCheck(check, std::cout);
  if (*playCmd) {
    play.seedGiven = seed->count() > 0;
    play.session.madeBy = salon::app::CommandLine(argc, argv);
    // The original arguments go along with the parsed options.
    return salon::app::RunPlayCommand(play, demo, argc, argv);
  }
  // A successful parse has chosen one of the four subcommands, so one of the branches above has
  // already returned.
  return 0;
}
