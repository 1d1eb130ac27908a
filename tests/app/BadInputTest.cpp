// Bad input never slips through: every refused command line and script
// directive exits 64 naming the option (or the file and line); devices and
// pipes are refused as input at once; failed writes (to /dev/full, to a full
// file system) exit 1 naming the file; a symlink loop, a file of NUL bytes and
// textures the renderer cannot take are reported for what they are.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/viewer/Gl.h"
#include "app/viewer/RgbaImage.h"
#include "app/viewer/Viewer.h"
#include "tests/support/ContentTree.h"

namespace {

namespace fs = std::filesystem;

struct SalonRun {
  int status = -1;
  std::string out, err;
  double seconds = 0;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Run `salon ARGS` (with no standard input) and keep its status, output and messages.
SalonRun Salon(const std::string& args, const std::string& prefix = "") {
  const fs::path base = fs::temp_directory_path() / ("salon-bad-" + std::to_string(::getpid()));
  const std::string cmd = prefix + Quote(SALON_BINARY) + " " + args + " </dev/null >" + Quote(base.string() + ".out") +
                          " 2>" + Quote(base.string() + ".err");
  const auto start = std::chrono::steady_clock::now();
  const int raw = std::system(cmd.c_str());
  SalonRun r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadAll(base.string() + ".out");
  r.err = ReadAll(base.string() + ".err");
  fs::remove(base.string() + ".out");
  fs::remove(base.string() + ".err");
  return r;
}

const std::string kExit = std::string(SALON_FIXTURES_DIR) + "/content-exit";
// A short clean run: its scene, its length, its log thrown away.
const std::string kFine = " --content " + Quote(kExit) + " --scene Fine --frames 5";

// One row: the command line, the status it must end with, what the message must name.
struct Row {
  const char* what;
  std::string args;
  int status;
  std::string says;
};

class BadInput : public ::testing::Test {
 protected:
  // Write an input script of the test's own and return its path.
  std::string Script(const std::string& name, const std::string& text) {
    const fs::path p = temp_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  salon::test::TempDir temp_;
};

TEST_F(BadInput, EveryRefusedCommandLineOrDirectiveExits64NamingTheOptionOrFile) {
  const std::string sim = "sim --events /dev/null" + kFine;
  auto directive = [&](const std::string& name, const std::string& line) {
    return "sim --events /dev/null" + kFine + " --input " + Quote(Script(name, line + "\n"));
  };
  const std::vector<Row> rows = {
      // Seeds: 0 to 2^64-1, in decimal digits only.
      {"a negative seed", sim + " --seed -1", 64, "--seed"},
      {"a seed of 2^64", sim + " --seed 18446744073709551616", 64, "--seed"},
      {"a 23-digit seed", sim + " --seed 12345678901234567890123", 64, "--seed"},
      {"a seed with a plus", sim + " --seed +1", 64, "--seed"},
      {"a hexadecimal seed", sim + " --seed 0x10", 64, "--seed"},
      {"a seed with an exponent", sim + " --seed 1e3", 64, "--seed"},
      {"a seed with a space", sim + " --seed ' 1'", 64, "--seed"},
      {"an empty seed", sim + " --seed ''", 64, "--seed"},
      {"a soak's negative seed", "soak --visits 1 --seed -1", 64, "--seed"},
      {"a soak's seeds past 2^64-1", "soak --visits 2 --seed 18446744073709551615", 64, "--seed"},
      {"a game's negative seed", "play --seed -1", 64, "--seed"},
      // Frame rates and times in their ranges.
      {"a frame rate of 1e-300", "sim --events /dev/null --fps 1e-300", 64, "--fps"},
      {"a frame rate below one", "sim --events /dev/null --fps 0.5 --frames 1", 64, "--fps"},
      {"a frame rate of nan", "sim --events /dev/null --fps nan --frames 1", 64, "--fps"},
      {"an infinite frame rate", "sim --events /dev/null --fps inf --frames 1", 64, "--fps"},
      {"a frame rate past the limit", "sim --events /dev/null --fps 20000 --frames 1", 64, "--fps"},
      {"a run of less than a frame", "sim --events /dev/null --seconds 0.001", 64, "--seconds"},
      {"seconds of nan", "sim --events /dev/null --seconds nan", 64, "--seconds"},
      {"negative seconds", "sim --events /dev/null --seconds -1", 64, "--seconds"},
      {"zero frames", "sim --events /dev/null --frames 0", 64, "--frames"},
      {"a soak timeout of nan", "soak --visits 1 --timeout nan", 64, "--timeout"},
      {"an infinite soak timeout", "soak --visits 1 --timeout inf", 64, "--timeout"},
      {"a zero soak timeout", "soak --visits 1 --timeout 0", 64, "--timeout"},
      {"a screen time of nan", sim + " --screen-at nan", 64, "--screen-at"},
      {"a negative screen time", sim + " --screen-at -1", 64, "--screen-at"},
      {"an empty screen time", sim + " --screen-at 1,,2", 64, "--screen-at"},
      {"a screenshot time of inf", "play --seconds inf", 64, "--seconds"},
      {"a screenshot time of nan", "play --seconds nan", 64, "--seconds"},
      {"negative frames to measure", "play --measure-frames -1", 64, "--measure-frames"},
      // Screen sizes: both or neither, each 1..8192.
      {"a zero screen", sim + " --width 0 --height 0", 64, "--width"},
      {"a width alone", sim + " --width 100", 64, "--height"},
      {"a screen too wide", sim + " --width 9000 --height 100", 64, "--width"},
      {"a zero window", "play --width 0", 64, "--width"},
      // An empty value is refused, not read as "not given".
      {"an empty scene", sim + " --scene ''", 64, "--scene"},
      {"an empty content root", sim + " --content ''", 64, "--content"},
      {"an empty input script", sim + " --input ''", 64, "--input"},
      {"an empty settings store", sim + " --prefs ''", 64, "--prefs"},
      {"an empty recording", sim + " --record ''", 64, "--record"},
      {"an empty event log", "sim --events ''" + kFine, 64, "--events"},
      {"a soak's empty scene", "soak --visits 1 --scene ''", 64, "--scene"},
      {"a soak's empty content root", "soak --visits 1 --content ''", 64, "--content"},
      {"a soak's empty summary file", "soak --visits 1 --json ''", 64, "--json"},
      {"a soak's empty results folder", "soak --visits 1 --results ''", 64, "--results"},
      {"an empty screenshot", "play --screenshot ''", 64, "--screenshot"},
      {"a check's empty content root", "check --content ''", 64, "--content"},
      // A soak's scene exists, checked before any visit.
      {"a soak of a scene that is not there", "soak --visits 3 --scene NoSuch", 64, "--scene"},
      {"a soak of a build index past the list", "soak --visits 3 --scene 99", 64, "--scene"},
      // Script directives and lines: in range, finite, each naming the file and line.
      {"a directive seed of -1", directive("seed-neg.txt", "#! seed -1"), 64, "seed-neg.txt:1: directive seed"},
      {"a directive seed of 2^64", directive("seed-big.txt", "#! seed 18446744073709551616"), 64, "seed-big.txt:1: directive seed"},
      {"a directive frame rate of 1e-300", directive("fps-tiny.txt", "#! fps 1e-300"), 64, "fps-tiny.txt:1: directive fps"},
      {"a directive frame rate of nan", directive("fps-nan.txt", "#! fps nan"), 64, "fps-nan.txt:1: directive fps"},
      {"a directive frame rate of 0", directive("fps-zero.txt", "#! fps 0"), 64, "fps-zero.txt:1: directive fps"},
      {"a directive of zero frames", directive("frames.txt", "#! frames 0"), 64, "frames.txt:1: directive frames"},
      {"a directive screen of 0 x 0", directive("screen.txt", "#! screen 0 0"), 64, "screen.txt:1: directive screen"},
      {"a position past the float range", directive("far.txt", "0.1 press 1e39 -1e39"), 64, "far.txt:1: expected a position of finite pixels"},
      {"a position of nan", directive("nanpos.txt", "0.1 press nan 1"), 64, "nanpos.txt:1: expected a position"},
      {"a time of nan", directive("nantime.txt", "nan press 1 1"), 64, "nantime.txt:1: expected a time"},
      {"a time past the double range", directive("bigtime.txt", "1e400 press 1 1"), 64, "bigtime.txt:1: expected a time"},
      {"a negative time", directive("negtime.txt", "-1 press 1 1"), 64, "negtime.txt:1: expected a time"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.what) + ": salon " + r.args);
    const SalonRun run = Salon(r.args);
    EXPECT_EQ(run.status, r.status) << run.err;
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
  }
}

TEST_F(BadInput, TheLargestSeedAndAnExactFrameRateAreTaken) {
  EXPECT_EQ(Salon("sim --events /dev/null" + kFine + " --seed 18446744073709551615").status, 0);
  EXPECT_EQ(Salon("sim --events /dev/null" + kFine + " --seed 0 --fps 1").status, 0);
  EXPECT_EQ(Salon("sim --events /dev/null --content " + Quote(kExit) + " --scene Fine --seconds 0.02 --fps 50").status, 0);
  EXPECT_EQ(Salon("sim --events /dev/null" + kFine + " --screen-at 0,0.05 --width 1080 --height 1920").status, 0);
}

// A device or a pipe given as an input script is refused at once: no read without end, no wait for a writer.
TEST_F(BadInput, DevicesAndPipesAsInputAreRefusedAtOnce) {
  const fs::path fifo = temp_ / "no-writer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"/dev/zero", "a character device"}, {"/dev/full", "a character device"}, {"/dev/null", "a character device"},
      {fifo.string(), "a pipe (FIFO)"}, {temp_.Root().string(), "a folder"}};
  for (const auto& [input, kind] : inputs) {
    SCOPED_TRACE(input);
    if (!fs::exists(input)) continue;
    const SalonRun r = Salon("sim --events /dev/null" + kFine + " --input " + Quote(input), "timeout 20 ");
    EXPECT_EQ(r.status, 64) << r.err;
    EXPECT_NE(r.err.find("cannot read the input script " + input), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(kind), std::string::npos) << r.err;
    EXPECT_LT(r.seconds, 10) << "refused at once";
  }
  // A pipe on standard input is no file either.
  const SalonRun piped = Salon("sim --events /dev/null" + kFine + " --input /dev/stdin", "yes | timeout 20 ");
  EXPECT_EQ(piped.status, 64) << piped.err;
  EXPECT_NE(piped.err.find("not a regular file"), std::string::npos) << piped.err;
}

// A symlink loop and a file of NUL bytes are named for what they are.
TEST_F(BadInput, ASymlinkLoopAndAFileOfNulBytesAreReportedForWhatTheyAre) {
  fs::create_symlink(temp_ / "b", temp_ / "a");
  fs::create_symlink(temp_ / "a", temp_ / "b");
  SalonRun loop = Salon("sim --events /dev/null" + kFine + " --input " + Quote((temp_ / "a").string()));
  EXPECT_EQ(loop.status, 64);
  EXPECT_NE(loop.err.find("loop of symbolic links"), std::string::npos) << loop.err;

  const std::string zeros = Script("zeros.txt", std::string(1 << 20, '\0'));
  SalonRun nul = Salon("sim --events /dev/null" + kFine + " --input " + Quote(zeros));
  EXPECT_EQ(nul.status, 64);
  EXPECT_NE(nul.err.find("zeros.txt:1: byte 0 is a NUL byte"), std::string::npos) << nul.err;

  // In content: a scene file that is a symlink loop (the project names it), a template of NUL bytes.
  salon::test::ContentTree tree;
  tree.Write("project.json", R"({"scenes": [{"index": 0, "name": "Loop", "file": "Scenes/Loop.scene.json"}]})");
  fs::create_directories(tree / "Scenes");
  fs::create_symlink(tree / "Scenes/Other.scene.json", tree / "Scenes/Loop.scene.json");
  fs::create_symlink(tree / "Scenes/Loop.scene.json", tree / "Scenes/Other.scene.json");
  const SalonRun check = Salon("check --content " + Quote(tree.Root().string()));
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("Scenes/Loop.scene.json is a loop of symbolic links"), std::string::npos) << check.out;
  tree.Write("project.json", R"({"scenes": []})");
  tree.Write("Templates/Zeros.template.json", std::string(4096, '\0'));
  const SalonRun zeroCheck = Salon("check --content " + Quote(tree.Root().string()));
  EXPECT_EQ(zeroCheck.status, 1);
  EXPECT_NE(zeroCheck.out.find("Templates/Zeros.template.json: expected a text file of JSON (byte 0 is a NUL byte"),
            std::string::npos)
      << zeroCheck.out;
  // A content root that is a loop.
  fs::create_symlink(temp_ / "rootb", temp_ / "roota");
  fs::create_symlink(temp_ / "roota", temp_ / "rootb");
  const SalonRun root = Salon("sim --events /dev/null --frames 1 --content " + Quote((temp_ / "roota").string()));
  EXPECT_EQ(root.status, 1);
  EXPECT_NE(root.err.find("is a loop of symbolic links"), std::string::npos) << root.err;
}

// Every write of a run checked to its end: /dev/full fails with the file named and exit 1.
TEST_F(BadInput, WritesToDevFullExit1NamingTheFile) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  const SalonRun events = Salon("sim --events /dev/full" + kFine);
  EXPECT_EQ(events.status, 1) << events.err;
  EXPECT_NE(events.err.find("cannot write the event log /dev/full"), std::string::npos) << events.err;
  const SalonRun record = Salon("sim --events /dev/null --record /dev/full" + kFine);
  EXPECT_EQ(record.status, 1) << record.err;
  EXPECT_NE(record.err.find("cannot write the input recording /dev/full"), std::string::npos) << record.err;
  const SalonRun json = Salon("soak --visits 1 --jobs 1 --results " + Quote((temp_ / "r").string()) + " --json /dev/full");
  EXPECT_EQ(json.status, 1) << json.err;
  EXPECT_NE(json.err.find("cannot write the summary file /dev/full"), std::string::npos) << json.err;
  const SalonRun nodir = Salon("soak --visits 1 --jobs 1 --results " + Quote((temp_ / "r").string()) + " --json /nonexistent/d/s.json");
  EXPECT_EQ(nodir.status, 1) << nodir.err;
  EXPECT_NE(nodir.err.find("/nonexistent/d/s.json"), std::string::npos) << nodir.err;
  // The event log on standard output.
  const int sim = std::system((Quote(SALON_BINARY) + " sim --events -" + kFine + " >/dev/full 2>/dev/null </dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(sim));
  EXPECT_EQ(WEXITSTATUS(sim), 1);
  // The summary on standard output.
  const int raw = std::system((Quote(SALON_BINARY) + " soak --visits 1 --jobs 1 --results " + Quote((temp_ / "r2").string()) +
                               " >/dev/full 2>/dev/null </dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  // A screenshot: the PNG writer.
  try {
    salon::app::viewer::WritePng("/dev/full", salon::app::viewer::RgbaImage::Filled(64, 64, {1, 2, 3, 255}));
    ADD_FAILURE() << "a PNG written to /dev/full";
  } catch (const salon::app::viewer::ViewerError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot write the PNG file /dev/full"), std::string::npos) << e.what();
  }
}

// Run `body` in a child process with a small tmpfs of its own, filled up, at
// `dir`; return its exit status, or -1 with `why` when no tmpfs can be made here.
int WithFullFileSystem(const fs::path& dir, const std::function<int(const fs::path&)>& body, std::string& why) {
  fs::create_directories(dir);
  int report[2];
  if (::pipe(report) != 0) {
    why = "no pipe";
    return -1;
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    auto refuse = [&](const std::string& what) {
      const std::string text = what + ": " + std::strerror(errno);
      (void)!::write(report[1], text.data(), text.size());
      ::_exit(77);
    };
    if (::unshare(CLONE_NEWNS) != 0) refuse("no mount namespace of the test's own (unshare)");
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) refuse("mounts cannot be made private");
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k,nr_inodes=64") != 0) refuse("no tmpfs can be mounted");
    {
      // Fill it: every block taken.
      std::ofstream fill(dir / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      for (int i = 0; i < 1000 && fill; ++i) fill.write(block.data(), block.size());
    }
    ::close(report[1]);
    ::_exit(body(dir));
  }
  ::close(report[1]);
  char buf[512];
  const ssize_t n = ::read(report[0], buf, sizeof buf);
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    why = n > 0 ? std::string(buf, static_cast<size_t>(n)) : "no tmpfs here";
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The same writes on a full file system (a small tmpfs, where the test can make one).
TEST_F(BadInput, WritesToAFullFileSystemExit1NamingTheFile) {
  struct Case {
    const char* what;
    std::function<std::string(const fs::path&)> args;  // the command line, given the full folder
    std::string says;
  };
  const std::string exe = Quote(SALON_BINARY);
  const std::vector<Case> cases = {
      {"the event log", [&](const fs::path& d) { return "sim --events " + Quote((d / "run.jsonl").string()) + kFine; },
       "cannot write the event log"},
      {"the recording", [&](const fs::path& d) { return "sim --events /dev/null --record " + Quote((d / "run.input").string()) + kFine; },
       "cannot write the input recording"},
      {"the soak summary",
       [&](const fs::path& d) { return "soak --visits 1 --jobs 1 --results " + Quote((temp_ / "r").string()) + " --json " + Quote((d / "s.json").string()); },
       "cannot write the summary file"},
      {"the soak results", [&](const fs::path& d) { return "soak --visits 1 --jobs 1 --results " + Quote((d / "results").string()); },
       "could not write their files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = temp_ / "full";
    const fs::path err = temp_ / "err.txt";
    std::string why;
    const int status = WithFullFileSystem(dir, [&](const fs::path& d) {
      const std::string cmd = exe + " " + c.args(d) + " </dev/null >/dev/null 2>" + Quote(err.string());
      const int raw = std::system(cmd.c_str());
      return WIFEXITED(raw) ? WEXITSTATUS(raw) : 100;
    }, why);
    if (status < 0) GTEST_SKIP() << "no full file system can be made here (" << why << ")";
    EXPECT_EQ(status, 1);
    const std::string text = ReadAll(err);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_NE(text.find((dir).string()), std::string::npos) << "the file is named: " << text;
  }
  // A screenshot on the full file system: the PNG writer's own check.
  const fs::path dir = temp_ / "full";
  std::string why;
  const int png = WithFullFileSystem(dir, [](const fs::path& d) {
    try {
      salon::app::viewer::WritePng(d / "shot.png", salon::app::viewer::RgbaImage::Filled(256, 256, {9, 8, 7, 255}));
    } catch (const salon::app::viewer::ViewerError& e) {
      return std::string(e.what()).find("cannot write the PNG file " + (d / "shot.png").string()) != std::string::npos ? 1 : 2;
    }
    return 0;
  }, why);
  if (png < 0) GTEST_SKIP() << "no full file system can be made here (" << why << ")";
  EXPECT_EQ(png, 1);
}

// A tiny PNG encoder for images of one colour: zero rows as one deflate block of
// length-258 matches, so a valid 20000 x 20000 image takes a few megabytes.
class PngWriter {
 public:
  static std::string Zeros(uint32_t width, uint32_t height) {
    PngWriter w;
    std::string ihdr;
    Be32(ihdr, width);
    Be32(ihdr, height);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter choice, no interlace
    const uint64_t raw = static_cast<uint64_t>(height) * (1 + 4ull * width);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", w.Deflate(raw));
    Chunk(png, "IEND", "");
    return png;
  }

 private:
  static void Be32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s & 0xFF);
  }
  static uint32_t Crc(const std::string& data) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
  }
  static void Chunk(std::string& png, const char* type, const std::string& data) {
    Be32(png, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type) + data;
    png += body;
    Be32(png, Crc(body));
  }
  // Put `n` bits of `v`, least significant first (deflate's order for values).
  void Bits(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) {
      acc_ |= ((v >> i) & 1u) << used_;
      if (++used_ == 8) {
        out_ += static_cast<char>(acc_);
        acc_ = 0;
        used_ = 0;
      }
    }
  }
  // Put a Huffman code of `n` bits, most significant first.
  void Code(uint32_t code, int n) {
    for (int i = n - 1; i >= 0; --i) Bits(code >> i & 1u, 1);
  }
  std::string Deflate(uint64_t zeros) {
    out_ = std::string("\x78\x01", 2);
    Bits(1, 1);  // the last block
    Bits(1, 2);  // fixed Huffman codes
    Code(0x30, 8);  // the literal 0
    uint64_t left = zeros - 1;
    for (; left >= 258; left -= 258) {
      Code(0xC5, 8);  // length 258 (code 285)
      Code(0, 5);     // distance 1
    }
    for (; left > 0; --left) Code(0x30, 8);
    Code(0, 7);  // end of block
    if (used_) out_ += static_cast<char>(acc_);
    const uint32_t a = 1, b = static_cast<uint32_t>(zeros % 65521);
    Be32(out_, b << 16 | a);
    return out_;
  }
  std::string out_;
  uint32_t acc_ = 0;
  int used_ = 0;
};

// `salon check` decodes every texture: a PNG cut short and one too large for the renderer fail it, each named.
TEST_F(BadInput, TheCheckRefusesACutShortPngAndOneLargerThanTheRendererTakes) {
  salon::test::ContentTree tree;
  tree.Write("project.json", R"({"scenes": []})");
  // A real texture of the game, cut to 30 % of its bytes.
  const std::string whole = ReadAll(salon::test::GameContentDir() / "Textures/Tools/PlankGrain.png");
  ASSERT_GT(whole.size(), 1000u);
  tree.Write("Textures/Cut.png", whole.substr(0, whole.size() * 3 / 10));
  // A valid 20000 x 20000 RGBA image.
  const std::string huge = PngWriter::Zeros(20000, 20000);
  tree.Write("Textures/Huge.png", huge);
  // The encoder makes images the reader takes: a small one decodes.
  tree.Write("Textures/Small.png", PngWriter::Zeros(300, 200));
  const SalonRun r = Salon("check --content " + Quote(tree.Root().string()));
  EXPECT_EQ(r.status, 1) << r.out;
  const std::string cut = "load error: Textures/Cut.png: expected a decodable PNG image (";
  const size_t at = r.out.find(cut);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NE(r.out[at + cut.size()], ')') << "the reason is never empty: " << r.out;
  EXPECT_NE(r.out.find("load error: Textures/Huge.png: expected an image of at most 4096 x 4096 pixels, the largest texture "
                       "the renderer takes (this one is 20000 x 20000)"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Small.png"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 load error(s)"), std::string::npos) << r.out;
  EXPECT_LT(r.seconds, 60);
}

}  // namespace
