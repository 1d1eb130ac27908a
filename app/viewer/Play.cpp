#include "app/viewer/Play.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

#include "app/viewer/FrameLoop.h"
#include "app/viewer/Framebuffer.h"
#include "app/viewer/FrameStats.h"
#include "app/viewer/Inspector.h"
#include "app/viewer/Mixer.h"
#include "app/viewer/Overlay.h"
#include "app/viewer/Renderer.h"
#include "app/viewer/SceneDraw.h"
#include "app/viewer/Window.h"
#include "engine/input/Input.h"
#include "engine/runtime/Screen.h"

namespace salon::app::viewer {

namespace {

class Game {
 public:
  // With `fixedDelta` every frame runs that long, whatever the clock says (a recorded game replays exactly).
  Game(Session& session, Renderer& renderer, std::optional<double> fixedDelta = std::nullopt)
      : session_(session), draw_(renderer), renderer_(renderer), fixedDelta_(fixedDelta) {}

  void Frame(double dt, const PointerState* pointer) {
    if (pointer) FeedPointer(session_.World(), *pointer);
    session_.Frame(fixedDelta_ ? *fixedDelta_ : dt);
  }
  void Draw(glm::ivec2 size) {
    engine::Screen::SetSize(size.x, size.y);
    renderer_.BeginFrame(size);
    draw_.Draw(session_.World().ActiveScene(), size);
    renderer_.EndFrame();
  }
  // Return the game as the frame loops see it.
  Shown AsShown() {
    return {[this](double dt, const PointerState* pointer) { Frame(dt, pointer); },
            [this](glm::ivec2 size, double) { Draw(size); }};
  }

 private:
  Session& session_;
  SceneDraw draw_;
  Renderer& renderer_;
  std::optional<double> fixedDelta_;
};

int Screenshot(const ViewerOptions& o, Game& game) {
  // The headless runner's determinism: fixed delta, the session's seed.
  engine::Screen::SetSize(o.width, o.height);
  const auto frames = static_cast<long long>(o.seconds / o.fixedDelta + 0.5);
  for (long long i = 0; i < frames; ++i) game.Frame(o.fixedDelta, nullptr);
  Framebuffer target(o.width, o.height);
  target.Bind();
  game.Draw(target.Size());
  WritePng(o.screenshot, target.Read());
  Framebuffer::BindDefault();
  std::cout << "salon play: wrote " << o.screenshot << " (" << o.width << " x " << o.height << ", t = " << o.seconds
            << " s)\n";
  return kViewerOk;
}

}  // namespace

void FeedPointer(engine::World& world, const PointerState& p) {
  auto& input = world.Service<engine::InputSystem>();
  if (p.pressed) input.PressAt(p.position);
  else if (p.held) input.MoveTo(p.position);
  if (p.released) input.Release();
}

int RunPlay(PlayOptions options) {
  ViewerOptions& o = options.view;
  if (auto bad = CheckViewerOptions(o)) {
    std::cerr << "salon play: " << *bad << "\n";
    return kViewerBadOptions;
  }
  const bool interactive = o.screenshot.empty() && o.measureFrames == 0;
  if (interactive && !options.seedGiven)
    options.session.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  if (!o.screenshot.empty() || o.measureFrames > 0) o.hidden = true;
  // A recorded game runs on the fixed step, on a screen that keeps its size, so that it replays headless exactly.
  const bool recording = !options.session.record.empty();
  if (recording) {
    o.resizable = false;
    options.session.fps = 1.0 / o.fixedDelta;
  }
  // Screenshots and measurements are tool runs: they keep the settings in memory unless --prefs says where.
  options.session.prefsInMemory = !interactive;

  try {
    int status = kViewerOk;
    std::unique_ptr<Window> window = OpenViewerWindow(o, status);
    if (!window) return status;
    engine::Screen::SetSize(o.width, o.height);
    if (recording) engine::Screen::SetSize(window->DrawableSize().x, window->DrawableSize().y);
    std::string error;
    // Sound only for a game played: screenshots and measurements stay silent.
    std::unique_ptr<Mixer> mixer;
    if (interactive) {
      const std::string root = options.session.content.empty() ? std::string(SALON_CONTENT_DIR) : options.session.content;
      mixer = Mixer::Open(root, error);
      if (!mixer) std::cerr << "salon play: no sound: " << error << "\n";
    }
    MixerScope sound(mixer.get());
    auto session = Session::Open(options.session, error);
    if (!session) {
      std::cerr << "salon play: " << error << "\n";
      return kViewerFailed;
    }
    {
      Renderer renderer;
      renderer.SetDefaultFont(&renderer.LoadFont("default", std::string(SALON_CONTENT_DIR) + "/Fonts/DejaVuSans.ttf"));
      Game game(*session, renderer, recording ? std::optional<double>(o.fixedDelta) : std::nullopt);
      if (!o.screenshot.empty()) {
        status = Screenshot(o, game);
      } else if (o.measureFrames > 0) {
        status = RunMeasure(o, *window, game.AsShown(), "the game");
      } else {
        std::unique_ptr<Overlay> overlay;
        try {
          overlay = std::make_unique<Overlay>(*window);
          overlay->SetVisible(o.overlay);
        } catch (const ViewerError& e) {
          std::cerr << "salon play: no overlay: " << e.what() << "\n";
        }
        Inspector inspector;
        if (overlay) overlay->AddPanel("Scene", [&inspector] { inspector.Draw(); });
        status = RunInteractive(*window, game.AsShown(), overlay.get());
      }
    }
    session.reset();
    engine::Screen::ResetSize();
    return status;
  } catch (const ViewerError& e) {
    std::cerr << "salon play: " << e.what() << "\n";
    return kViewerFailed;
  } catch (const engine::Error& e) {
    std::cerr << "salon play: " << e.what() << "\n";
    return kViewerFailed;
  }
}

}  // namespace salon::app::viewer
