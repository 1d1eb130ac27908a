#include "app/viewer/Play.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/viewer/Framebuffer.h"
#include "app/viewer/FrameStats.h"
#include "app/viewer/Inspector.h"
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
  Game(Session& session, Renderer& renderer) : session_(session), draw_(renderer), renderer_(renderer) {}

  void Frame(double dt, const PointerState* pointer) {
    if (pointer) FeedPointer(session_.World(), *pointer);
    session_.Frame(dt);
  }
  void Draw(glm::ivec2 size) {
    engine::Screen::SetSize(size.x, size.y);
    renderer_.BeginFrame(size);
    draw_.Draw(session_.World().ActiveScene(), size);
    renderer_.EndFrame();
  }
  Session& session() { return session_; }

 private:
  Session& session_;
  SceneDraw draw_;
  Renderer& renderer_;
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

int Measure(const ViewerOptions& o, Window& window, Game& game) {
  window.SetVsync(false);
  std::unique_ptr<Framebuffer> target;
  if (window.Hidden()) target = std::make_unique<Framebuffer>(o.width, o.height);
  FrameStats stats(0);
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < o.measureFrames && !window.QuitRequested(); ++i) {
    const auto start = Clock::now();
    window.PollEvents();
    game.Frame(o.fixedDelta, nullptr);
    if (target) target->Bind();
    game.Draw(target ? target->Size() : window.DrawableSize());
    if (!target) window.Swap();
    glFinish();
    stats.Add(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::printf("salon play: %zu frames of the game at %d x %d on %s (%s, %s): average %.2f ms, p95 %.2f ms, max %.2f ms\n",
              stats.Count(), o.width, o.height, window.Gl().renderer.c_str(), window.VideoDriver().c_str(),
              target ? "offscreen" : "window", stats.Average() * 1e3, stats.Percentile(0.95) * 1e3, stats.Max() * 1e3);
  return kViewerOk;
}

int Interactive(Window& window, Game& game, Overlay* overlay) {
  FrameStats stats;
  TimeControls time;
  Inspector inspector;
  if (overlay) {
    overlay->AddPanel("Scene", [&inspector] { inspector.Draw(); });
    window.SetEventHook([overlay](const SDL_Event& e) { return overlay->HandleEvent(e); });
  }
  while (true) {
    window.PollEvents();
    if (window.QuitRequested()) break;
    const double dt = window.MeasureFrameDelta();
    stats.Add(dt);
    const double gameDt = time.NextDelta(dt);
    if (gameDt >= 0) game.Frame(gameDt, &window.Pointer());
    Framebuffer::BindDefault();
    game.Draw(window.DrawableSize());
    if (overlay) overlay->Draw(stats, time);
    window.Swap();
    window.PaceFrame(1.0 / 60);
  }
  window.SetEventHook(nullptr);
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

  try {
    int status = kViewerOk;
    std::unique_ptr<Window> window = OpenViewerWindow(o, status);
    if (!window) return status;
    engine::Screen::SetSize(o.width, o.height);
    std::string error;
    auto session = Session::Open(options.session, error);
    if (!session) {
      std::cerr << "salon play: " << error << "\n";
      return kViewerFailed;
    }
    {
      Renderer renderer;
      renderer.SetDefaultFont(&renderer.LoadFont("default", std::string(SALON_CONTENT_DIR) + "/Fonts/DejaVuSans.ttf"));
      Game game(*session, renderer);
      if (!o.screenshot.empty()) {
        status = Screenshot(o, game);
      } else if (o.measureFrames > 0) {
        status = Measure(o, *window, game);
      } else {
        std::unique_ptr<Overlay> overlay;
        try {
          overlay = std::make_unique<Overlay>(*window);
          overlay->SetVisible(o.overlay);
        } catch (const ViewerError& e) {
          std::cerr << "salon play: no overlay: " << e.what() << "\n";
        }
        status = Interactive(*window, game, overlay.get());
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
